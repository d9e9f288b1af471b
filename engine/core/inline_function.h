#pragma once
// A copyable callable wrapper like std::function whose target always lives inside the
// wrapper: a callable larger than `Capacity` bytes does not compile, so creating, copying
// and calling one never touches the heap. Used where callbacks are made every frame
// (tween accessors and callbacks), where std::function's small buffer (two pointers)
// would allocate for almost every capture.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, size_t Capacity = 48>
class InlineFunction;

namespace detail {
template <class T>
inline constexpr bool kIsStdFunction = false;
template <class S>
inline constexpr bool kIsStdFunction<std::function<S>> = true;
}  // namespace detail

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept {}
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class Target = std::decay_t<F>>
    requires(!std::is_same_v<Target, InlineFunction> && std::is_invocable_r_v<R, Target&, Args...>)
        InlineFunction(F&& f) {
        static_assert(sizeof(Target) <= Capacity, "callable too large for InlineFunction");
        static_assert(alignof(Target) <= alignof(std::max_align_t), "callable over-aligned");
        static_assert(std::is_copy_constructible_v<Target>, "callable must be copyable");
        static_assert(std::is_nothrow_move_constructible_v<Target>, "callable must move safely");
        if constexpr (std::is_pointer_v<Target> || std::is_member_pointer_v<Target> ||
                      detail::kIsStdFunction<Target>) {
            // An empty std::function or a null function pointer makes an empty wrapper.
            if (f == nullptr) return;
        }
        ::new (static_cast<void*>(storage_)) Target(std::forward<F>(f));
        ops_ = &kOps<Target>;
    }

    InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(storage_, other.storage_);
    }
    InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) {
            ops_->move(storage_, other.storage_);
            other.Reset();
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) {
                ops_ = other.ops_;
                ops_->move(storage_, other.storage_);
                other.Reset();
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Like std::function, the target is called as non-const even through a const wrapper.
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<std::byte*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* target, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void* target);
    };

    template <class Target>
    static constexpr Ops kOps{
        [](void* target, Args&&... args) -> R {
            return std::invoke(*static_cast<Target*>(target), std::forward<Args>(args)...);
        },
        [](void* to, const void* from) { ::new (to) Target(*static_cast<const Target*>(from)); },
        [](void* to, void* from) { ::new (to) Target(std::move(*static_cast<Target*>(from))); },
        [](void* target) { static_cast<Target*>(target)->~Target(); },
    };

    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) std::byte storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
