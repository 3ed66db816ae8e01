#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kvx {

// What a suspended sequence waits for. Waits are recorded relative to the moment they are made;
// the scheduler turns them into absolute moments. Only `until` sets the predicate.
struct SequenceWait {
    enum class Kind : uint8_t { None, Seconds, NextFrame, Until };
    Kind kind = Kind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
};

// A timed sequence: a C++20 coroutine started on a behaviour. It runs at once up to its first wait,
// then the engine resumes it between frames until it returns or its object goes away.
class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(handle_type h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    handle_type release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    handle_type handle_{};
};

namespace detail {
#ifndef __EMSCRIPTEN__
struct WaitAwaiter {
    SequenceWait::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h) const noexcept {
        SequenceWait& w = h.promise().wait;
        w.kind = kind;
        w.seconds = seconds;
        if (w.predicate) w.predicate = nullptr;
    }
    void await_resume() const noexcept {}
};
#else
// The web compiler (clang 14 for wasm) crashes splitting coroutines around the trivial awaiter
// above; carrying the whole wait, as the first version did, it splits them fine.
struct WaitAwaiter {
    SequenceWait wait;
    WaitAwaiter(SequenceWait::Kind kind, double seconds) : wait{kind, seconds, {}} {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle_type h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
#endif
struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Sequence::handle_type h) noexcept {
        SequenceWait& w = h.promise().wait;
        w.kind = SequenceWait::Kind::Until;
        w.seconds = 0.0;
        w.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Wait this many seconds of scaled game time; resumes on the first frame at which they have passed.
inline detail::WaitAwaiter wait(double seconds) {
    return {SequenceWait::Kind::Seconds, seconds};
}
// Wait until the next frame.
inline detail::WaitAwaiter next_frame() {
    return {SequenceWait::Kind::NextFrame, 0.0};
}
// Wait, checking once a frame, until the predicate holds.
inline detail::UntilAwaiter until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

// Identifies a started sequence, for stopping it early.
struct SequenceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SequenceId&) const = default;
};

}  // namespace kvx
