#include <framework/reactive_region.h>

#include <QTimer>
#include <QVBoxLayout>

namespace framework {

ReactiveRegion::ReactiveRegion(Builder builder, QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  rebuild();
}

ReactiveRegion::~ReactiveRegion() { subscriptions_.clear(); }

void ReactiveRegion::markNeedsBuild() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (scheduled_) rebuild();
  });
}

void ReactiveRegion::rebuild() {
  scheduled_ = false;
  subscriptions_.clear();

  QWidget* built = nullptr;
  {
    DependencyTracker tracker;
    built = builder_();
    subscriptions_ = tracker.subscribe([this] { markNeedsBuild(); });
  }
  ++buildCount_;

  if (content_) {
    // The old content may be inside one of its own event handlers: take it off screen now and
    // delete it when control is back at the event loop.
    layout()->removeWidget(content_);
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = built;
  if (content_) {
    layout()->addWidget(content_);
    content_->show();
  }
}

ReactiveRegion* reactiveRegion(ReactiveRegion::Builder builder, QWidget* parent) {
  return new ReactiveRegion(std::move(builder), parent);
}

namespace {

// Re-runs a binding when what it read changes; lives as a child of the bound widget.
class Binding : public QObject {
 public:
  Binding(QWidget* widget, std::function<void()> apply, const char* slot)
      : QObject(widget), apply_(std::move(apply)) {
    if (slot) setObjectName(QString::fromLatin1("binding:") + QLatin1String(slot));
    run();
  }

 private:
  void run() {
    // Re-subscribing while being told of a change is safe: the observable works on a snapshot
    // of its listeners.
    DependencyTracker tracker;
    apply_();
    subscriptions_ = tracker.subscribe([this] { run(); });
  }
  std::function<void()> apply_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace

void bind(QWidget* widget, std::function<void()> apply, const char* slot) {
  if (slot) {
    const QString name = QString::fromLatin1("binding:") + QLatin1String(slot);
    for (QObject* child : widget->children())
      if (child->objectName() == name) delete child;
  }
  new Binding(widget, std::move(apply), slot);
}

}  // namespace framework
