#pragma once

// Widgets that follow observables.
//
// bind(widget, apply): `apply` sets properties of a long-lived widget from observables (a text, a
// visibility, a scaled length, a direction); it runs now and again whenever something it read
// changes, for as long as the widget lives. This is how pages follow the window's size, the
// language and their controller's state without being built again.
//
// ReactiveRegion: for the rare place whose structure really changes (a button that becomes a
// spinner). It builds its content with a builder and builds it again, on the next turn of the
// event loop, whenever an observable the builder read changes. What it builds is thrown away on
// each change, so state the student sees belongs in a controller, not in a region.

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
  // Rebuilds now.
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

// Creates a ReactiveRegion; reads of observables inside `builder` become its dependencies.
ReactiveRegion* reactiveRegion(ReactiveRegion::Builder builder, QWidget* parent = nullptr);

// Binds properties of `widget` to observables: `apply` runs now and after every change of what
// it read, for as long as `widget` lives. Binding again under the same non-empty `slot` replaces
// the earlier binding of that slot (a style applied twice keeps one binding).
void bind(QWidget* widget, std::function<void()> apply, const char* slot = nullptr);

}  // namespace framework
