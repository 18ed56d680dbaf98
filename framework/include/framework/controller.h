#pragma once

// A screen's state and actions. The registry creates a controller, calls onInit at once, onReady
// after the first frame that follows, and closes it when its registration is removed (usually
// with its route): the controller is marked closed, what it keeps is cancelled, `closed` is
// emitted (the dialogs and sheets it opened go away), then onClose runs. The object itself is
// deleted on the next turn of the event loop.
//
// Asynchronous actions of a controller return ControllerTask (controller_task.h): code that
// follows a co_await in them runs only while the controller is open. Callbacks handed to platform
// components go through whileOpen, and the subscriptions they come with are kept with keep().

#include <framework/observable.h>

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace framework {

class Controller : public QObject {
  Q_OBJECT

 public:
  explicit Controller(QObject* parent = nullptr) : QObject(parent) {}

  virtual void onInit() {}
  virtual void onReady() {}
  virtual void onClose() {}

  bool isClosed() const { return closed_; }
  bool isInitialized() const { return initialized_; }

  // A callback that does nothing once this controller is closed (or gone), and otherwise runs
  // with this controller as the owner of the dialogs, sheets and notification bars it asks for.
  template <class F>
  auto whileOpen(F callback) {
    return [self = QPointer<Controller>(this), callback = std::move(callback)](auto&&... args) {
      if (!self || self->isClosed()) return;
      ActiveScope scope(self.data());
      callback(std::forward<decltype(args)>(args)...);
    };
  }

  // Keeps `subscription` until this controller closes (cancelled at once when it is closed).
  void keep(Subscription subscription);

  // The controller whose code runs now (a hook, a task of it, a callback made by whileOpen), or
  // null. Dialogs, sheets and notification bars asked for while it runs belong to it.
  static Controller* active();

  // Makes `controller` the active one while it lives.
  class ActiveScope {
   public:
    explicit ActiveScope(Controller* controller);
    ~ActiveScope();
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

   private:
    Controller* previous_;
  };

  // Closes the controller (the registry does this when the registration is removed); once only.
  void close();

 signals:
  // Emitted once, when the controller closes.
  void closed();

 private:
  friend class Registry;
  bool initialized_ = false;
  bool closed_ = false;
  std::vector<Subscription> kept_;
};

}  // namespace framework
