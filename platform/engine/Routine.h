// Routines that resume on later frames, as C++20 coroutines:
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
// A routine runs at once up to its first wait; the frame loop resumes it, after the per-frame
// updates, in a later frame once its wait is over. It belongs to the behaviour that started it
// and stops when that behaviour's object is deactivated or destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

class Behaviour;

// Something a routine waits on. Begin runs when the routine starts to wait; the frame loop
// asks KeepWaiting once per frame from the next frame on.
class YieldInstruction {
 public:
  virtual ~YieldInstruction() = default;
  virtual void Begin() {}
  virtual bool KeepWaiting() = 0;
};

// Waits until the next frame.
struct NextFrame final : YieldInstruction {
  bool KeepWaiting() override { return false; }
};

// Waits for a number of seconds of frame time.
struct WaitForSeconds final : YieldInstruction {
  explicit WaitForSeconds(float p_seconds) : seconds(p_seconds) {}
  void Begin() override;
  bool KeepWaiting() override;
  float seconds;
  double end = 0;
};

// Waits for a number of seconds of real time, read when the frame loop checks.
struct WaitForSecondsRealtime final : YieldInstruction {
  explicit WaitForSecondsRealtime(float p_seconds) : seconds(p_seconds) {}
  void Begin() override;
  bool KeepWaiting() override;
  float seconds;
  double end = 0;
};

struct WaitUntil final : YieldInstruction {
  explicit WaitUntil(std::function<bool()> p_predicate) : predicate(std::move(p_predicate)) {}
  bool KeepWaiting() override { return !predicate(); }
  std::function<bool()> predicate;
};

struct WaitWhile final : YieldInstruction {
  explicit WaitWhile(std::function<bool()> p_predicate) : predicate(std::move(p_predicate)) {}
  bool KeepWaiting() override { return predicate(); }
  std::function<bool()> predicate;
};

namespace detail {
struct RoutineState;
}

// A started routine: lets its owner stop it and others wait for it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> p_state) : state_(std::move(p_state)) {}
  bool IsRunning() const;
  explicit operator bool() const { return !state_.expired(); }
  std::shared_ptr<detail::RoutineState> Lock() const { return state_.lock(); }

 private:
  friend class Behaviour;
  friend class Runtime;
  std::weak_ptr<detail::RoutineState> state_;
};

// The return type of a routine's function. It owns the coroutine until a behaviour starts it.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& p_other) noexcept : handle_(std::exchange(p_other.handle_, {})) {}
  Routine& operator=(Routine&& p_other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

 private:
  friend class Behaviour;
  friend class Runtime;
  explicit Routine(Handle p_handle) : handle_(p_handle) {}
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

namespace detail {

struct RoutineState {
  Routine::Handle handle;
  Behaviour* owner = nullptr;  // valid while not stopped: the owner stops its routines when it goes
  std::shared_ptr<YieldInstruction> wait;
  std::shared_ptr<RoutineState> child;  // a routine this one awaits
  long long suspendedFrame = 0;
  bool done = false;
  bool stopped = false;
  bool running = false;
};

// Resolves each co_await inside a routine into something the frame loop can poll.
struct WaitAwaiter {
  std::shared_ptr<YieldInstruction> instruction;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle p_handle);
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  std::shared_ptr<RoutineState> child;
  bool await_ready() const noexcept { return !child || child->done || child->stopped; }
  void await_suspend(Routine::Handle p_handle);
  void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
  std::shared_ptr<detail::RoutineState> state = std::make_shared<detail::RoutineState>();
  std::exception_ptr exception;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { exception = std::current_exception(); }

  template <class W>
  requires std::is_base_of_v<YieldInstruction, std::decay_t<W>> detail::WaitAwaiter await_transform(W&& p_wait) {
    return {std::make_shared<std::decay_t<W>>(std::forward<W>(p_wait))};
  }
  template <class W>
  requires std::is_base_of_v<YieldInstruction, W> detail::WaitAwaiter await_transform(std::shared_ptr<W> p_wait) {
    return {std::move(p_wait)};
  }
  // Awaiting another routine starts it on the same owner and resumes when it ends.
  detail::ChildAwaiter await_transform(Routine p_child);
  detail::ChildAwaiter await_transform(const RoutineHandle& p_started);
};

}  // namespace Engine
