#include "back_action.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

namespace {

// The mouse's back button anywhere on the page, and the focus when the page comes on screen.
class BackWatcher : public QObject {
 public:
  BackWatcher(QWidget* page, std::function<void()> onBack)
      : QObject(page), page_(page), onBack_(std::move(onBack)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
      onBack_();
      return true;
    }
    if (watched == page_ && event->type() == QEvent::Show) {
      QWidget* focused = QApplication::focusWidget();
      if (!focused || (focused != page_ && !page_->isAncestorOf(focused))) page_->setFocus();
    }
    return false;
  }

 private:
  QWidget* page_;
  std::function<void()> onBack_;
};

}  // namespace

void installBackAction(QWidget* page, std::function<void()> onBack) {
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Back)}) {
    auto* shortcut = new QShortcut(keys, page);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, onBack);
  }
  // The page itself takes the focus when nothing of it has it (never by Tab).
  if (page->focusPolicy() == Qt::NoFocus) page->setFocusPolicy(Qt::ClickFocus);
  page->installEventFilter(new BackWatcher(page, std::move(onBack)));
}
