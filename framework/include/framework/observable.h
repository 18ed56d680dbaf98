#pragma once

// Observable values. A binding (bind) or a reactive region that reads an observable follows its
// changes; `listen` gives a plain callback subscription.

#include <QtGlobal>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace framework {

class ObservableBase;

// Something to stop: a listener, a watch of a platform component, a timer. It is stopped when
// the subscription is destroyed, reassigned or cancelled, whichever comes first, and only once.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A set of callbacks told of something, each added with a Subscription that removes it. Telling
// is safe while callbacks add or remove others (or the set itself goes away): it works on a
// snapshot and skips the ones removed meanwhile.
template <class... Args>
class Listeners {
 public:
  using Callback = std::function<void(const Args&...)>;

  Listeners() : state_(std::make_shared<State>()) {}

  Subscription add(Callback callback) const {
    const quint64 id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(callback));
    std::weak_ptr<State> state = state_;
    return Subscription([state, id] {
      if (auto alive = state.lock()) alive->callbacks.erase(id);
    });
  }

  void tell(const Args&... args) const {
    auto state = state_;
    std::vector<quint64> ids;
    ids.reserve(state->callbacks.size());
    for (const auto& [id, callback] : state->callbacks) ids.push_back(id);
    for (quint64 id : ids) {
      auto it = state->callbacks.find(id);
      if (it == state->callbacks.end()) continue;
      auto callback = it->second;
      callback(args...);
    }
  }

 private:
  struct State {
    quint64 nextId = 1;
    std::map<quint64, Callback> callbacks;
  };
  std::shared_ptr<State> state_;
};

// Records the observables read while it is the current tracker (one per binding or region).
class DependencyTracker {
 public:
  DependencyTracker();
  ~DependencyTracker();
  DependencyTracker(const DependencyTracker&) = delete;
  DependencyTracker& operator=(const DependencyTracker&) = delete;

  static void reportRead(const ObservableBase* observable);
  // Subscribes listener to every observable read while this tracker was current.
  std::vector<Subscription> subscribe(const std::function<void()>& listener) const;

 private:
  std::vector<const ObservableBase*> read_;
  DependencyTracker* previous_;
};

// Tracking is suspended while one of these lives (reads inside it do not become dependencies).
class UntrackedScope {
 public:
  UntrackedScope();
  ~UntrackedScope();
  UntrackedScope(const UntrackedScope&) = delete;
  UntrackedScope& operator=(const UntrackedScope&) = delete;

 private:
  DependencyTracker* previous_;
};

class ObservableBase {
 public:
  ObservableBase() = default;
  virtual ~ObservableBase() = default;
  ObservableBase(const ObservableBase&) = delete;
  ObservableBase& operator=(const ObservableBase&) = delete;

  Subscription listen(std::function<void()> listener) const {
    return listeners_.add(std::move(listener));
  }
  // Tells every listener that the value changed.
  void notify() const { listeners_.tell(); }

 protected:
  void reportRead() const { DependencyTracker::reportRead(this); }

 private:
  Listeners<> listeners_;
};

template <class T>
class Observable : public ObservableBase {
 public:
  Observable() = default;
  explicit Observable(T value) : value_(std::move(value)) {}

  // The value; inside a binding or a reactive region the read becomes a dependency.
  const T& value() const {
    reportRead();
    return value_;
  }
  const T& operator()() const { return value(); }
  // The value without becoming a dependency.
  const T& peek() const { return value_; }

  // Sets the value and notifies when it differs from the current one.
  void set(T value) {
    if constexpr (std::equality_comparable<T>) {
      if (value_ == value) return;
    }
    value_ = std::move(value);
    notify();
  }
  Observable& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  // Changes the value in place and notifies.
  template <class F>
  void update(F&& change) {
    change(value_);
    notify();
  }
  void refresh() const { notify(); }

  // Calls listener with each new value.
  Subscription listen(std::function<void(const T&)> listener) const {
    return ObservableBase::listen([this, listener = std::move(listener)] { listener(value_); });
  }

 private:
  T value_{};
};

}  // namespace framework
