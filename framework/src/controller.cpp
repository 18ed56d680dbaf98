#include <framework/controller.h>
#include <framework/controller_task.h>

namespace framework {
namespace {

Controller* gActive = nullptr;

std::function<void(Controller*)>& resumeObserver() {
  static std::function<void(Controller*)> observer;
  return observer;
}

}  // namespace

Controller* Controller::active() { return gActive; }

Controller::ActiveScope::ActiveScope(Controller* controller) : previous_(gActive) {
  gActive = controller;
}

Controller::ActiveScope::~ActiveScope() { gActive = previous_; }

void Controller::keep(Subscription subscription) {
  if (closed_) return;  // dropped here, which cancels it
  kept_.push_back(std::move(subscription));
}

void Controller::close() {
  if (closed_) return;
  closed_ = true;
  // What the controller watched stops first, so nothing of it runs while it closes.
  auto kept = std::move(kept_);
  kept.clear();
  emit closed();
  ActiveScope scope(this);
  onClose();
}

void setControllerResumeObserver(std::function<void(Controller*)> observer) {
  resumeObserver() = std::move(observer);
}

namespace detail {

void notifyControllerResume(Controller* controller) {
  if (auto& observer = resumeObserver()) observer(controller);
}

Controller* exchangeActiveController(Controller* controller) {
  return std::exchange(gActive, controller);
}

}  // namespace detail
}  // namespace framework
