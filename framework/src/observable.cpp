/*
 * Records which observables are read while a tracker is alive and turns that record into
 * subscriptions. Trackers and untracked scopes nest: construction saves the current tracker and
 * destruction restores it, so they must end in reverse order of creation.
 */
#include <framework/observable.h>

#include <algorithm>

namespace framework {
namespace {
DependencyTracker* gCurrentTracker = nullptr;
}

DependencyTracker::DependencyTracker() : previous_(gCurrentTracker) { gCurrentTracker = this; }

DependencyTracker::~DependencyTracker() { gCurrentTracker = previous_; }

void DependencyTracker::reportRead(const ObservableBase* observable) {
  if (!gCurrentTracker) return;
  auto& read = gCurrentTracker->read_;
  // A repeated read is kept once, so one listener gets one subscription per observable.
  if (std::find(read.begin(), read.end(), observable) == read.end()) read.push_back(observable);
}

std::vector<Subscription> DependencyTracker::subscribe(
    const std::function<void()>& listener) const {
  std::vector<Subscription> subscriptions;
  subscriptions.reserve(read_.size());
  for (const auto* observable : read_) subscriptions.push_back(observable->listen(listener));
  return subscriptions;
}

UntrackedScope::UntrackedScope() : previous_(gCurrentTracker) { gCurrentTracker = nullptr; }

UntrackedScope::~UntrackedScope() { gCurrentTracker = previous_; }

}  // namespace framework
