#include <framework/while_shown.h>

#include <QEvent>
#include <QWidget>

namespace framework {
namespace {

// Hide and show events reach a widget when it or one of its parents is hidden or shown (another
// tab, another page on top) and, sent by Qt as spontaneous ones, when its window is minimised or
// restored.
class ShownWatcher : public QObject {
 public:
  ShownWatcher(QWidget* widget, std::function<void(bool)> changed)
      : QObject(widget), widget_(widget), changed_(std::move(changed)), seen_(isSeen(widget)) {
    widget->installEventFilter(this);
    changed_(seen_);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
      const bool seen = event->type() == QEvent::Show && isSeen(widget_);
      if (seen != seen_) {
        seen_ = seen;
        changed_(seen);
      }
    }
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void(bool)> changed_;
  bool seen_;
};

}  // namespace

bool isSeen(const QWidget* widget) {
  return widget->isVisible() && !widget->window()->isMinimized();
}

void whileShown(QWidget* widget, std::function<void(bool seen)> changed) {
  new ShownWatcher(widget, std::move(changed));
}

}  // namespace framework
