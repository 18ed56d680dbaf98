#pragma once

// Rebuilding regions: an ReactiveRegion builds its content with a builder and builds it again whenever an
// observable that the builder read changes. Rebuilds are deferred to the event loop (never inside
// the change or inside an event of the old content) and keep the keyboard focus, the cursor of the
// focused field and the scroll positions of named scroll areas.

#include <framework/observable.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace framework {

class ReactiveRegion : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*()>;
  explicit ReactiveRegion(Builder builder, QWidget* parent = nullptr);
  ~ReactiveRegion() override;

  // Schedules a rebuild on the event loop (several requests make one rebuild).
  void markNeedsBuild();
  // Rebuilds now; used by the framework when a rebuild is due anyway.
  void rebuild();
  QWidget* content() const { return content_; }
  int buildCount() const { return buildCount_; }

 private:
  Builder builder_;
  QPointer<QWidget> content_;
  std::vector<Subscription> subscriptions_;
  bool scheduled_ = false;
  int buildCount_ = 0;
};

// Creates an ReactiveRegion; reads of observables inside `builder` become its dependencies.
ReactiveRegion* reactiveRegion(ReactiveRegion::Builder builder, QWidget* parent = nullptr);

// Binds one widget property to observables: `apply` runs now and after every change of what it
// read, for as long as `widget` lives.
void bind(QWidget* widget, std::function<void()> apply);

}  // namespace framework
