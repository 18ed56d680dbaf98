#pragma once

// Asynchronous work on the UI thread: detached tasks that never let an exception escape, a guard
// that tells a resumed coroutine whether its object still exists, and a one-shot completion that a
// coroutine can await.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace framework {

// Runs a task to its end without awaiting it. An exception that leaves the task is logged with
// `what` and goes no further.
void spawn(QCoro::Task<> task, QString what = {});

// The same for a task with a result, which is dropped.
template <class T>
void spawn(QCoro::Task<T> task, QString what = {}) {
  spawn([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)),
        std::move(what));
}

// Taken before a co_await by code that runs inside an object; after the co_await, the guard is
// false when the object was destroyed (or, for a controller, closed) in the meantime, and the code
// must then return without touching it.
template <class T>
class Guard {
 public:
  explicit Guard(T* object) : object_(object) {}
  explicit operator bool() const { return alive(); }
  bool alive() const {
    if (!object_) return false;
    if constexpr (requires(const T& t) { t.isClosed(); }) return !object_->isClosed();
    return true;
  }
  T* get() const { return object_.data(); }

 private:
  QPointer<T> object_;
};

// A value that is set once and awaited by at most one coroutine. The awaiting coroutine resumes
// inside complete().
template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<State>()) {}

  bool isCompleted() const { return state_->value.has_value(); }

  void complete(T value) {
    if (state_->value) return;
    state_->value = std::move(value);
    if (auto waiter = std::exchange(state_->waiter, {})) waiter.resume();
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->value.has_value(); }
      void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
      T await_resume() { return *state->value; }
    };
    return Awaiter{state_};
  }

 private:
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };
  std::shared_ptr<State> state_;
};

}  // namespace framework
