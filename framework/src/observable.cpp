#include <framework/observable.h>

#include <algorithm>

namespace framework {
namespace {
DependencyTracker* gCurrentTracker = nullptr;
}

void Subscription::cancel() {
  if (auto state = state_.lock()) {
    auto* listeners = static_cast<std::map<quint64, std::function<void()>>*>(state.get());
    listeners->erase(id_);
  }
  state_.reset();
  id_ = 0;
}

DependencyTracker::DependencyTracker() : previous_(gCurrentTracker) { gCurrentTracker = this; }

DependencyTracker::~DependencyTracker() { gCurrentTracker = previous_; }

void DependencyTracker::reportRead(const ObservableBase* observable) {
  if (!gCurrentTracker) return;
  auto& read = gCurrentTracker->read_;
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

ObservableBase::ObservableBase() : listeners_(std::make_shared<Listeners>()) {}

ObservableBase::~ObservableBase() = default;

Subscription ObservableBase::listen(std::function<void()> listener) const {
  const quint64 id = listeners_->nextId++;
  listeners_->callbacks.emplace(id, std::move(listener));
  // The subscription points at the callback map inside the shared listener state.
  std::shared_ptr<void> state(listeners_, &listeners_->callbacks);
  return Subscription(state, id);
}

void ObservableBase::notify() const {
  // Listeners may subscribe or cancel while being told; work on a snapshot of the ids and keep the
  // state alive in case the observable itself goes away during a callback.
  auto listeners = listeners_;
  std::vector<quint64> ids;
  ids.reserve(listeners->callbacks.size());
  for (const auto& [id, callback] : listeners->callbacks) ids.push_back(id);
  for (quint64 id : ids) {
    auto it = listeners->callbacks.find(id);
    if (it == listeners->callbacks.end()) continue;
    auto callback = it->second;
    callback();
  }
}

}  // namespace framework
