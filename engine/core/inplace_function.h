/*
 * Stores a callable in a buffer inside the object and erases its type behind two function
 * pointers, one that calls it and one that copies, moves or destroys it. Both are set together
 * when a callable is stored and cleared together, so null pointers mean empty. The callable lives
 * in the buffer exactly as long as manage_ is set, and each operation below keeps to that.
 */
#pragma once
// A callable with inline storage: never touches the heap, so callbacks of routines, tweens and
// invokes can be made in play. A callable that does not fit fails to compile.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Left undefined, so only signatures of the form R(Args...) compile.
template <class Sig, std::size_t Size = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Size>
class InplaceFunction<R(Args...), Size> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Excluding the class itself keeps a copy from a non-const object on the copy constructor;
    // otherwise this template would match better and try to wrap the object in itself.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Size, "callable too large for InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callable over-aligned");
        new (storage_) D(std::forward<F>(f));
        invoke_ = [](void* s, Args... args) -> R {
            return (*static_cast<D*>(s))(std::forward<Args>(args)...);
        };
        // All three cases are compiled for every D, so a callable must be copyable even if it is
        // only ever moved. A lambda that captures a unique_ptr is refused.
        manage_ = [](void* dst, void* src, Op op) {
            switch (op) {
                case Op::Copy:
                    new (dst) D(*static_cast<const D*>(src));
                    break;
                case Op::Move:
                    new (dst) D(std::move(*static_cast<D*>(src)));
                    static_cast<D*>(src)->~D();
                    break;
                case Op::Destroy:
                    static_cast<D*>(dst)->~D();
                    break;
            }
        };
    }

    InplaceFunction(const InplaceFunction& o) { CopyFrom(o); }
    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(const InplaceFunction& o) {
        // Without this test, Reset would destroy the callable about to be copied.
        if (this != &o) {
            Reset();
            CopyFrom(o);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // Must not be called while empty, as invoke_ is then null; test with operator bool first. The
    // const_cast lets a callable change its own state through a const wrapper.
    R operator()(Args... args) const {
        return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }
    void Reset() {
        if (manage_)
            manage_(storage_, nullptr, Op::Destroy);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    enum class Op { Copy, Move, Destroy };
    // The target must be empty on entry. The pointers are set after the copy, so if the copy
    // throws during an assignment, the object is left empty.
    void CopyFrom(const InplaceFunction& o) {
        if (o.manage_)
            o.manage_(storage_, const_cast<unsigned char*>(o.storage_), Op::Copy);
        invoke_ = o.invoke_;
        manage_ = o.manage_;
    }
    void MoveFrom(InplaceFunction& o) {
        if (o.manage_)
            o.manage_(storage_, o.storage_, Op::Move);
        invoke_ = o.invoke_;
        manage_ = o.manage_;
        // The Move step has already destroyed the source's callable, so its pointers are cleared
        // to keep its destructor from doing so again.
        o.invoke_ = nullptr;
        o.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Size];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void*, void*, Op) = nullptr;
};

}  // namespace engine
