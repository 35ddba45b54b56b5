/*
 * Gives every object a slot in one table and an id of slot index and generation, which weak
 * handles look up. Freed slots form a linked list and are reused before the table grows.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

struct Table {
    std::vector<Slot> slots;
    std::uint32_t freeHead = 0;  // 1-based index of the first free slot, 0 when none
    std::size_t live = 0;
    Table() {
        slots.reserve(16384);
        slots.emplace_back();  // slot 0 is never used, so a zero id is always empty
        Publish();
    }
    // Growing the vector can move the slots, so the pointer and count that Resolve reads must be
    // refreshed after each growth.
    void Publish() const {
        detail::gObjectSlots = slots.data();
        detail::gObjectSlotCount = static_cast<std::uint32_t>(slots.size());
    }
};

Table& T() {
    static Table table;
    return table;
}

std::vector<TypeInfo*>& Registry() {
    static std::vector<TypeInfo*> all;
    return all;
}

}  // namespace

Object::Object() {
    Table& t = T();
    std::uint32_t index;
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        t.Publish();
    }
    Slot& s = t.slots[index];
    s.ptr = this;
    id_ = {index, s.gen};
    ++t.live;
}

// A copy is a new object with its own slot and id.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    Table& t = T();
    Slot& s = t.slots[id_.index];
    s.ptr = nullptr;
    // The new generation makes old handles to this slot read empty; 0 is skipped on wrap-around
    // because it marks an empty id.
    if (++s.gen == 0)
        s.gen = 1;
    s.nextFree = t.freeHead;
    t.freeHead = id_.index;
    --t.live;
}

std::size_t Object::LiveCount() {
    return T().live;
}

TypeInfo* TypeInfo::Find(std::string_view name) {
    for (TypeInfo* t : Registry())
        if (t->name == name)
            return t;
    return nullptr;
}

const std::vector<TypeInfo*>& TypeInfo::All() {
    return Registry();
}

TypeInfo& TypeInfo::Register(TypeInfo* info) {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), info) == all.end())
        all.push_back(info);
    return *info;
}

}  // namespace engine
