#pragma once

#include <framework/task.h>

#include <QObject>

namespace framework {

// A screen's state and actions. The registry creates it, calls onInit at once, onReady after the
// first frame that follows, and onClose when its registration is removed; the object itself is
// deleted on the next turn of the event loop, so code still running in it after a removal is safe
// until it next yields. Code that awaits checks `alive()` after each co_await.
class Controller : public QObject {
  Q_OBJECT

 public:
  explicit Controller(QObject* parent = nullptr) : QObject(parent) {}

  virtual void onInit() {}
  virtual void onReady() {}
  virtual void onClose() {}

  bool isClosed() const { return closed_; }
  bool isInitialized() const { return initialized_; }
  Guard<Controller> alive() { return Guard<Controller>(this); }

 private:
  friend class Registry;
  bool initialized_ = false;
  bool closed_ = false;
};

}  // namespace framework
