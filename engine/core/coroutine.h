#pragma once
// Timed routines as C++20 coroutines. A routine is started on a component, runs at once up
// to its first wait, and is resumed by the engine's coroutine pass:
//
//   eng::Routine Blink() {
//       co_await eng::WaitForSeconds{0.5f};  // seconds of game time
//       co_await eng::NextFrame{};           // the next frame's coroutine pass
//   }
//
// A routine stops when it returns, when it is stopped by handle or all at once, when its
// owner's scene object is deactivated, or when its owner is destroyed.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser toolchain's library has them only under std::experimental (the compiler
// looks there too).
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <utility>

namespace eng {

namespace detail {
// Routine frames come from per-size free lists, so starting a routine allocates nothing
// once one of its size has finished before.
void* AllocateRoutineFrame(size_t size);
void FreeRoutineFrame(void* frame, size_t size) noexcept;
}  // namespace detail

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        float seconds = 0.0f;

        static void* operator new(size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        std::suspend_always await_transform(WaitForSeconds w) noexcept {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            wait = Wait::Frame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Names one started routine; 0 is "none".
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace eng
