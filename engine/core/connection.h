#pragma once
// Scoped subscriptions. Event::Connect gives a Connection that removes its handler when it is
// disconnected, reassigned or destroyed; an event that goes first leaves it disconnected.
// Connections keeps a component's subscriptions in one member with inline room, so connecting in
// play needs no heap, and one DisconnectAll (or the destructor) ends them all.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class Sig>
class Event;

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept { Take(o); }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            Take(o);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    // Removes the handler (a raise already under way still calls it, as with Unsubscribe).
    // Safe to repeat.
    void Disconnect() {
        if (event_) {
            void* ev = event_;
            event_ = nullptr;
            ops_->drop(ev, id_);
        }
    }
    bool connected() const { return event_ != nullptr; }

private:
    template <class Sig>
    friend class Event;

    // What a connection needs of its event without knowing the signature.
    struct Ops {
        void (*drop)(void* event, std::uint32_t id);
        void (*rebind)(void* event, std::uint32_t id, Connection* to);
    };

    Connection(void* event, const Ops* ops, std::uint32_t id) : event_(event), ops_(ops), id_(id) {
        ops_->rebind(event_, id_, this);
    }
    void Take(Connection& o) {
        event_ = o.event_;
        ops_ = o.ops_;
        id_ = o.id_;
        o.event_ = nullptr;
        if (event_)
            ops_->rebind(event_, id_, this);
    }

    void* event_ = nullptr;
    const Ops* ops_ = nullptr;
    std::uint32_t id_ = 0;
};

class Connections {
public:
    // Room for the subscriptions of one component; more spill onto the heap.
    static constexpr std::size_t kInline = 12;

    Connections() = default;
    // A copy of a component starts with no subscriptions: they belong to the live object.
    Connections(const Connections&) {}
    Connections& operator=(const Connections&) { return *this; }
    ~Connections() { DisconnectAll(); }

    template <class Sig, class C, class M>
    void Connect(Event<Sig>& event, C* target, M method) {
        Add(event.Connect(target, method));
    }
    template <class Sig, class Fn>
    void Connect(Event<Sig>& event, Fn* fn) {
        Add(event.Connect(fn));
    }
    void Add(Connection c) {
        if (count_ < kInline)
            inline_[count_++] = std::move(c);
        else
            spill_.push_back(std::move(c));
    }
    void DisconnectAll() {
        for (std::size_t i = 0; i < count_; ++i)
            inline_[i].Disconnect();
        count_ = 0;
        for (Connection& c : spill_)
            c.Disconnect();
        spill_.clear();  // keeps its room
    }
    bool empty() const { return count_ == 0 && spill_.empty(); }
    std::size_t size() const { return count_ + spill_.size(); }

private:
    std::array<Connection, kInline> inline_{};
    std::size_t count_ = 0;
    std::vector<Connection> spill_;
};

}  // namespace engine
