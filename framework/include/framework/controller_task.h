#pragma once

// ControllerTask<T>: the return type of a controller's asynchronous actions.
//
//   framework::ControllerTask<> SignInController::onLoginTap() {
//     isLoading.set(true);
//     const LoginModel model = co_await AuthRepo::logIn(...);
//     // Here the controller is open: had it been closed during the request, the task would
//     // have ended at the co_await above, quietly, running only the destructors of its locals.
//     framework::Router::instance().clearAndOpen(...);
//   }
//
// A member function of a Controller subclass (or a function whose first parameter is one) that
// returns ControllerTask is bound to that controller: every co_await in it checks, when it
// resumes, that the controller is still open, and ends the task otherwise by throwing
// ControllerClosed through it. ControllerClosed is no std::exception, so the usual
// `catch (const std::exception&)` lets it pass (never catch everything in a controller). While
// the task runs, the controller is the active one (Controller::active()).
//
// The task starts at once, like QCoro::Task, and may be awaited once (by a ControllerTask or a
// QCoro::Task) or handed to framework::spawn, which lets it run to its end and takes
// ControllerClosed as a quiet end. Awaiting a task that ended this way rethrows ControllerClosed
// in the awaiting coroutine.

#include <framework/controller.h>

#include <QCoro/QCoroTask>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace framework {

// Ends a controller's task that resumes after its controller was closed.
struct ControllerClosed {};

// Called with the controller each time one of its tasks resumes after a co_await, before the
// check (tests close a controller at a chosen await this way). An empty function removes it.
void setControllerResumeObserver(std::function<void(Controller*)> observer);

template <class T = void>
class ControllerTask;

namespace detail {

void notifyControllerResume(Controller* controller);
Controller* exchangeActiveController(Controller* controller);

// The awaiter behind `co_await value` for whatever a controller task awaits: a QCoro::Task, a
// ControllerTask, a Qt type QCoro knows, or an awaiter.
template <class A>
decltype(auto) awaiterOf(A&& awaitable) {
  if constexpr (QCoro::detail::has_member_operator_coawait<A>) {
    return std::forward<A>(awaitable).operator co_await();
  } else if constexpr (QCoro::detail::has_nonmember_operator_coawait<A>) {
    return operator co_await(std::forward<A>(awaitable));
  } else if constexpr (requires { typename QCoro::detail::awaiter_type<std::remove_cvref_t<A>>::type; }) {
    return QCoro::detail::awaiter_type_t<std::remove_cvref_t<A>>{awaitable};
  } else {
    return static_cast<A&>(awaitable);
  }
}

class ControllerTaskPromiseBase {
 public:
  ControllerTaskPromiseBase() = default;
  // A member function of a controller (or a function taking one first) is bound to it.
  template <class Self, class... Args>
    requires std::derived_from<std::remove_cvref_t<Self>, Controller>
  explicit ControllerTaskPromiseBase(Self& self, Args&&...) : controller_(&self), bound_(true) {}

  struct InitialAwaiter {
    ControllerTaskPromiseBase* promise;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { promise->enter(); }
  };
  InitialAwaiter initial_suspend() noexcept { return {this}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      auto& promise = self.promise();
      promise.leave();
      if (promise.continuation_) return promise.continuation_;
      if (promise.detached_) self.destroy();
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() {
    try {
      throw;
    } catch (const ControllerClosed&) {
      closed_ = true;
    } catch (...) {
      exception_ = std::current_exception();
    }
  }

  template <class Inner>
  struct Guarded {
    Inner inner;
    ControllerTaskPromiseBase* promise;
    bool suspended = false;

    bool await_ready() { return inner.await_ready(); }
    template <class Handle>
    auto await_suspend(Handle handle) {
      // The coroutine may be resumed before inner.await_suspend returns: nothing of this
      // awaiter is touched after that call. When it answers that it did not suspend after
      // all, await_resume follows and makes the controller active again.
      suspended = true;
      promise->leave();
      return inner.await_suspend(handle);
    }
    decltype(auto) await_resume() {
      if (suspended) promise->enter();
      promise->checkOpen();
      return inner.await_resume();
    }
  };

  template <class A>
  auto await_transform(A&& awaitable) {
    using Inner = decltype(awaiterOf(std::forward<A>(awaitable)));
    return Guarded<Inner>{awaiterOf(std::forward<A>(awaitable)), this};
  }

  void enter() {
    if (bound_) previous_ = exchangeActiveController(controller_.data());
  }
  void leave() {
    if (bound_) exchangeActiveController(previous_);
  }
  void checkOpen() {
    if (!bound_) return;
    notifyControllerResume(controller_.data());
    if (!controller_ || controller_->isClosed()) throw ControllerClosed{};
  }
  void rethrow() const {
    if (exception_) std::rethrow_exception(exception_);
    if (closed_) throw ControllerClosed{};
  }

  std::coroutine_handle<> continuation_;
  bool detached_ = false;

 private:
  QPointer<Controller> controller_;
  Controller* previous_ = nullptr;
  bool bound_ = false;
  bool closed_ = false;
  std::exception_ptr exception_;
};

template <class T>
class ControllerTaskPromise : public ControllerTaskPromiseBase {
 public:
  using ControllerTaskPromiseBase::ControllerTaskPromiseBase;
  ControllerTask<T> get_return_object();
  template <class V>
  void return_value(V&& value) {
    value_.emplace(std::forward<V>(value));
  }
  T take() {
    rethrow();
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class ControllerTaskPromise<void> : public ControllerTaskPromiseBase {
 public:
  using ControllerTaskPromiseBase::ControllerTaskPromiseBase;
  ControllerTask<void> get_return_object();
  void return_void() {}
  void take() { rethrow(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] ControllerTask {
 public:
  using promise_type = detail::ControllerTaskPromise<T>;
  using value_type = T;

  explicit ControllerTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  ControllerTask(ControllerTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ControllerTask& operator=(ControllerTask&& other) noexcept {
    if (this != &other) {
      release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ControllerTask(const ControllerTask&) = delete;
  ControllerTask& operator=(const ControllerTask&) = delete;
  // A task that is still running goes on alone and frees itself when it ends.
  ~ControllerTask() { release(); }

  bool isDone() const { return !handle_ || handle_.done(); }

  auto operator co_await() noexcept {
    struct Awaiter {
      std::coroutine_handle<promise_type> handle;
      bool await_ready() const noexcept { return handle.done(); }
      void await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation_ = awaiting;
      }
      T await_resume() { return handle.promise().take(); }
    };
    return Awaiter{handle_};
  }

 private:
  void release() {
    if (!handle_) return;
    if (handle_.done())
      handle_.destroy();
    else
      handle_.promise().detached_ = true;
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class T>
ControllerTask<T> ControllerTaskPromise<T>::get_return_object() {
  return ControllerTask<T>(std::coroutine_handle<ControllerTaskPromise<T>>::from_promise(*this));
}
inline ControllerTask<void> ControllerTaskPromise<void>::get_return_object() {
  return ControllerTask<void>(
      std::coroutine_handle<ControllerTaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace framework
