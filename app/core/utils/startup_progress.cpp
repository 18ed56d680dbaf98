#include "startup_progress.h"

#include <framework/task.h>

#include <utility>
#include <vector>

namespace {

// A point of start-up that any number of coroutines may wait for.
class Milestone {
 public:
  bool reached() const { return reached_; }

  void reset() {
    // Who waited on a start-up that stopped before this point goes on (a controller's task then
    // finds its controller closed and ends).
    reach();
    reached_ = false;
  }

  void reach() {
    reached_ = true;
    for (auto& waiter : std::exchange(waiters_, {})) waiter.complete(true);
  }

  QCoro::Task<> wait() {
    if (reached_) co_return;
    framework::Completer<bool> waiter;
    waiters_.push_back(waiter);
    co_await waiter;
  }

 private:
  bool reached_ = true;
  std::vector<framework::Completer<bool>> waiters_;
};

Milestone& splash() {
  static Milestone milestone;
  return milestone;
}

Milestone& session() {
  static Milestone milestone;
  return milestone;
}

}  // namespace

QCoro::Task<> StartupProgress::splashShown() { return splash().wait(); }

QCoro::Task<> StartupProgress::sessionRestored() { return session().wait(); }

void StartupProgress::begin() {
  splash().reset();
  session().reset();
}

void StartupProgress::markSplashShown() { splash().reach(); }

void StartupProgress::markSessionRestored() { session().reach(); }

void StartupProgress::resetForTesting() {
  splash().reach();
  session().reach();
}
