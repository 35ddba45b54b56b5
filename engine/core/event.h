/*
 * Keeps a growing list of type-erased handlers, each stamped from one counter when it is added and
 * again when it is removed. A raise notes the counter and the list length, then uses the stamps to
 * decide which entries to call. While a raise is running, removals only mark entries, so indexes
 * stay valid. The outermost raise erases the marked ones when it ends. Scoped connections refer to
 * a handler by its add stamp, and the handler points back at its connection so either side can cut
 * the link.
 */
#pragma once
// Multicast events. Handlers are member functions of a target (identity = target and method) or
// free functions. A raise calls the handlers present when it began, in subscription order, even
// if a handler unsubscribes another meanwhile; it allocates nothing. Connect gives a scoped
// Connection instead of a Subscribe/Unsubscribe pair.
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/object.h"

namespace engine {

template <class Sig>
class Event;

template <class... Args>
class Event<void(Args...)> {
public:
    using Signature = void(Args...);

    Event() = default;
    // Copies of a component start with no subscribers: handlers belong to live objects.
    Event(const Event&) {}
    // Assignment keeps this event's own subscribers and takes none from the other.
    Event& operator=(const Event&) { return *this; }
    // Connections outliving the event read as disconnected.
    ~Event() {
        for (Handler& h : handlers_)
            if (h.conn)
                h.conn->event_ = nullptr;
    }

    template <class C, class M>
    [[nodiscard]] Connection Connect(C* target, M method) {
        static_assert(std::is_member_function_pointer_v<M>);
        Add(MakeHandler(target, method));
        return Connection(this, &kOps, handlers_.back().added);
    }
    [[nodiscard]] Connection Connect(void (*fn)(Args...)) {
        Handler h{};
        h.fn = fn;
        Add(h);
        return Connection(this, &kOps, handlers_.back().added);
    }

    template <class C, class M>
    void Subscribe(C* target, M method) {
        static_assert(std::is_member_function_pointer_v<M>);
        Handler h = MakeHandler(target, method);
        Add(h);
    }
    void Subscribe(void (*fn)(Args...)) {
        Handler h{};
        h.fn = fn;
        Add(h);
    }
    // Matching compares the stored address and method bytes, so pass the target as the same
    // pointer type as when subscribing; a base pointer may hold another address.
    template <class C, class M>
    void Unsubscribe(C* target, M method) {
        Remove(MakeHandler(target, method));
    }
    void Unsubscribe(void (*fn)(Args...)) {
        Handler h{};
        h.fn = fn;
        Remove(h);
    }

    void Raise(Args... args) {
        if (handlers_.empty())
            return;
        // With A added at 1 and B at 2, the snapshot is 3. If A unsubscribes B, B gets removed =
        // 3, which is not below 3, so this raise still calls it. A nested raise begun afterwards
        // has snapshot 4 and skips B.
        const std::uint32_t snapshot = seq_;
        const std::size_t n = handlers_.size();
        ++depth_;
        for (std::size_t i = 0; i < n; ++i) {
            // Copied because a handler may subscribe, and the push_back can reallocate the vector
            // under a reference.
            const Handler h = handlers_[i];
            if (h.added >= snapshot || h.removed < snapshot)
                continue;
            if (h.fn) {
                h.fn(args...);
            } else if (h.alive.valid()) {
                // An engine object destroyed without unsubscribing no longer resolves, so its
                // handler is skipped.
                if (Object::Resolve(h.alive) != nullptr)
                    h.thunk(h.target, h.method, args...);
            } else {
                h.thunk(h.target, h.method, args...);
            }
        }
        // Only the outermost raise compacts; erasing inside a nested one would shift the indexes
        // the outer loop is still using.
        if (--depth_ == 0 && dirty_)
            Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    // Leaves out entries that are marked removed but still await compaction.
    std::size_t Count() const {
        std::size_t c = 0;
        for (const auto& h : handlers_)
            if (h.removed == kLive)
                ++c;
        return c;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& h : handlers_)
            Detach(h);
        if (depth_ == 0) {
            handlers_.clear();
        } else {
            // During a raise the entries stay in place, all marked with one stamp; the raise under
            // way still calls them, later ones do not.
            for (auto& h : handlers_)
                if (h.removed == kLive)
                    h.removed = seq_;
            ++seq_;
            dirty_ = true;
        }
    }
    // Keeps subscription in play from reallocating.
    void Reserve(std::size_t n) { handlers_.reserve(n); }

private:
    // The largest value, so a live handler never tests as removed before a snapshot.
    static constexpr std::uint32_t kLive = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kMethodSize = 16;

    struct Handler {
        void (*fn)(Args...) = nullptr;
        void* target = nullptr;
        void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
        unsigned char method[kMethodSize] = {};
        ObjectId alive;              // set when the target is an engine object
        Connection* conn = nullptr;  // the scoped connection that owns this handler
        std::uint32_t added = 0;
        std::uint32_t removed = kLive;

        bool Same(const Handler& o) const {
            return fn == o.fn && target == o.target &&
                   std::memcmp(method, o.method, kMethodSize) == 0;
        }
    };

    template <class C, class M>
    static Handler MakeHandler(C* target, M method) {
        static_assert(sizeof(M) <= kMethodSize);
        Handler h{};
        h.target = static_cast<void*>(target);
        // The rest of the buffer stays zero, so the memcmp in Same covers all 16 bytes even for a
        // smaller method pointer.
        std::memcpy(h.method, &method, sizeof(M));
        h.thunk = [](void* t, const unsigned char* m, Args... args) {
            M pm;
            std::memcpy(&pm, m, sizeof(M));
            (static_cast<C*>(t)->*pm)(args...);
        };
        if constexpr (std::is_base_of_v<Object, C>) {
            if (target)
                h.alive = static_cast<const Object*>(target)->id();
        }
        return h;
    }

    void Add(Handler h) {
        h.added = seq_++;
        h.removed = kLive;
        handlers_.push_back(h);
    }

    // Removes one match, the newest. After subscribing the same handler twice, one Unsubscribe
    // leaves the older in place.
    void Remove(const Handler& key) {
        for (std::size_t i = handlers_.size(); i-- > 0;) {
            Handler& h = handlers_[i];
            if (h.removed != kLive || !h.Same(key))
                continue;
            Detach(h);
            RemoveAt(i);
            return;
        }
    }

    void RemoveAt(std::size_t i) {
        if (depth_ == 0) {
            // An order-preserving erase: both the call order and the early exit in FindLive rely
            // on rising add stamps.
            handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            handlers_[i].removed = seq_++;
            dirty_ = true;
        }
    }

    static void Detach(Handler& h) {
        if (h.conn) {
            h.conn->event_ = nullptr;
            h.conn = nullptr;
        }
    }

    // Handler ids are their add sequence numbers: unique per event and rising, so the newest
    // (the usual case) is found first from the back.
    Handler* FindLive(std::uint32_t id) {
        for (std::size_t i = handlers_.size(); i-- > 0;) {
            Handler& h = handlers_[i];
            if (h.added == id)
                return h.removed == kLive ? &h : nullptr;
            // Stamps only fall from here towards the front, so the id is gone. Looking for 4 among
            // 2, 3, 7 stops at 3.
            if (h.added < id)
                break;
        }
        return nullptr;
    }

    static void DropConnection(void* event, std::uint32_t id) {
        auto* self = static_cast<Event*>(event);
        if (Handler* h = self->FindLive(id)) {
            h->conn = nullptr;
            self->RemoveAt(static_cast<std::size_t>(h - self->handlers_.data()));
        }
    }
    // Moves the back pointer to another Connection, so that Detach and the destructor clear event_
    // in the one now holding the handler.
    static void RebindConnection(void* event, std::uint32_t id, Connection* to) {
        if (Handler* h = static_cast<Event*>(event)->FindLive(id))
            h->conn = to;
    }
    // The functions take the event as void*, so a Connection need not know the event's signature.
    static constexpr Connection::Ops kOps{&Event::DropConnection, &Event::RebindConnection};

    void Compact() {
        std::erase_if(handlers_, [](const Handler& h) { return h.removed != kLive; });
        dirty_ = false;
    }

    std::vector<Handler> handlers_;
    // Never reset, not even by Clear, so an old connection's id cannot match a later handler.
    std::uint32_t seq_ = 1;
    std::uint32_t depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
