#include <framework/reactive_region.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace framework {
namespace {

// Path of a widget below `root`, as the indices of the widget children on the way down.
QList<int> pathOf(QWidget* root, QWidget* widget) {
  QList<int> path;
  while (widget && widget != root) {
    QWidget* parent = widget->parentWidget();
    if (!parent) return {};
    const auto siblings = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    path.prepend(static_cast<int>(siblings.indexOf(widget)));
    widget = parent;
  }
  return widget == root ? path : QList<int>{};
}

QWidget* widgetAt(QWidget* root, const QList<int>& path) {
  QWidget* widget = root;
  for (int index : path) {
    const auto children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (index < 0 || index >= children.size()) return nullptr;
    widget = children.at(index);
  }
  return widget;
}

bool isInside(QWidget* widget, QWidget* root) {
  for (; widget; widget = widget->parentWidget())
    if (widget == root) return true;
  return false;
}

struct Snapshot {
  QString focusName;
  QList<int> focusPath;
  int cursor = -1;
  struct Scroll {
    QString name;
    QList<int> path;
    int horizontal;
    int vertical;
  };
  QList<Scroll> scrolls;
};

Snapshot takeSnapshot(QWidget* content) {
  Snapshot snapshot;
  if (!content) return snapshot;
  QWidget* focus = QApplication::focusWidget();
  if (focus && isInside(focus, content)) {
    snapshot.focusName = focus->objectName();
    snapshot.focusPath = pathOf(content, focus);
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) snapshot.cursor = edit->cursorPosition();
  }
  for (auto* area : content->findChildren<QAbstractScrollArea*>()) {
    snapshot.scrolls.append({area->objectName(), pathOf(content, area),
                             area->horizontalScrollBar()->value(),
                             area->verticalScrollBar()->value()});
  }
  return snapshot;
}

QWidget* locate(QWidget* content, const QString& name, const QList<int>& path) {
  if (!name.isEmpty()) {
    const auto named = content->findChildren<QWidget*>(name);
    if (named.size() == 1) return named.first();
  }
  return path.isEmpty() ? nullptr : widgetAt(content, path);
}

void restoreScroll(QScrollBar* bar, int value) {
  if (value <= 0) return;
  if (bar->maximum() >= value) {
    bar->setValue(value);
    return;
  }
  // The range grows once the new content is laid out; apply the value when it allows it.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                                 [bar, value, connection](int, int maximum) {
                                   bar->setValue(std::min(value, maximum));
                                   if (maximum >= value) QObject::disconnect(*connection);
                                 });
}

void restoreSnapshot(QWidget* content, const Snapshot& snapshot) {
  for (const auto& scroll : snapshot.scrolls) {
    auto* area = qobject_cast<QAbstractScrollArea*>(locate(content, scroll.name, scroll.path));
    if (!area) continue;
    restoreScroll(area->horizontalScrollBar(), scroll.horizontal);
    restoreScroll(area->verticalScrollBar(), scroll.vertical);
  }
  if (snapshot.focusName.isEmpty() && snapshot.focusPath.isEmpty()) return;
  QWidget* focus = locate(content, snapshot.focusName, snapshot.focusPath);
  if (!focus) return;
  focus->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && snapshot.cursor >= 0)
    edit->setCursorPosition(snapshot.cursor);
}

}  // namespace

ReactiveRegion::ReactiveRegion(Builder builder, QWidget* parent) : QWidget(parent), builder_(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  rebuild();
}

ReactiveRegion::~ReactiveRegion() { subscriptions_.clear(); }

void ReactiveRegion::markNeedsBuild() {
  if (scheduled_) return;
  scheduled_ = true;
  QPointer<ReactiveRegion> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->scheduled_) self->rebuild();
  });
}

void ReactiveRegion::rebuild() {
  scheduled_ = false;
  subscriptions_.clear();
  const Snapshot snapshot = takeSnapshot(content_);

  QWidget* built = nullptr;
  std::vector<Subscription> subscriptions;
  {
    DependencyTracker tracker;
    built = builder_();
    subscriptions = tracker.subscribe([this] { markNeedsBuild(); });
  }
  subscriptions_ = std::move(subscriptions);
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
    if (layout()) layout()->activate();
    restoreSnapshot(content_, snapshot);
  }
}

ReactiveRegion* reactiveRegion(ReactiveRegion::Builder builder, QWidget* parent) { return new ReactiveRegion(std::move(builder), parent); }

namespace {

// Re-runs a binding when what it read changes; lives as a child of the bound widget.
class Binding : public QObject {
 public:
  Binding(QWidget* widget, std::function<void()> apply)
      : QObject(widget), apply_(std::move(apply)) {
    run();
  }

 private:
  void run() {
    subscriptions_.clear();
    DependencyTracker tracker;
    apply_();
    subscriptions_ = tracker.subscribe([this] { run(); });
  }
  std::function<void()> apply_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace

void bind(QWidget* widget, std::function<void()> apply) { new Binding(widget, std::move(apply)); }

}  // namespace framework
