#pragma once

// Asynchronous work on the UI thread: detached tasks that never let an exception escape, and a
// one-shot completion that a coroutine can await. A controller's own actions are ControllerTasks
// (controller_task.h).

#include <framework/controller_task.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace framework {

// Runs a task to its end without awaiting it. An exception that leaves the task is logged with
// `what` and goes no further; a controller task that ended because its controller closed ends
// quietly.
void spawn(QCoro::Task<> task, QString what = {});

// The same for a task with a result, which is dropped, and for a controller's task.
template <class T>
void spawn(QCoro::Task<T> task, QString what = {}) {
  spawn([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)),
        std::move(what));
}
template <class T>
void spawn(ControllerTask<T> task, QString what = {}) {
  spawn([](ControllerTask<T> t) -> QCoro::Task<> { co_await t; }(std::move(task)),
        std::move(what));
}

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
