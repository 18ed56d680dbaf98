#pragma once

// Observable values. A view that reads an observable inside a rebuilding region (ReactiveRegion) is rebuilt
// when the value changes; `listen` gives a plain callback subscription.

#include <QtGlobal>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace framework {

class ObservableBase;

// Cancels its listener when destroyed or when cancel() is called; safe to outlive the observable.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      state_ = std::move(other.state_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel();
  bool isActive() const { return !state_.expired() && id_ != 0; }

 private:
  friend class ObservableBase;
  struct State;
  Subscription(std::weak_ptr<void> state, quint64 id) : state_(std::move(state)), id_(id) {}
  std::weak_ptr<void> state_;
  quint64 id_ = 0;
};

// Records the observables read while it is the current tracker (one per rebuilding region).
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
  ObservableBase();
  virtual ~ObservableBase();
  ObservableBase(const ObservableBase&) = delete;
  ObservableBase& operator=(const ObservableBase&) = delete;

  Subscription listen(std::function<void()> listener) const;
  // Tells every listener that the value changed.
  void notify() const;

 protected:
  void reportRead() const { DependencyTracker::reportRead(this); }

 private:
  struct Listeners {
    quint64 nextId = 1;
    std::map<quint64, std::function<void()>> callbacks;
  };
  friend class Subscription;
  std::shared_ptr<Listeners> listeners_;
};

template <class T>
class Observable : public ObservableBase {
 public:
  Observable() = default;
  explicit Observable(T value) : value_(std::move(value)) {}

  // The value; inside a rebuilding region the read becomes a dependency.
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
