// Window control on a Qt top-level window: the window that holds the engine's view.

#include <plugins/registrations.h>
#include <window_control/window_control.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace window_control {
namespace {

class QtWindowControl final : public WindowControl {
 public:
  explicit QtWindowControl(QWidget* view) : view_(view) {}

  QCoro::Task<> ensureInitialized() override { co_return; }
  QCoro::Task<> waitUntilReadyToShow() override { co_return; }

  QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) override {
    if (QWidget* w = window()) {
      Qt::WindowFlags flags = Qt::Window;
      if (style == TitleBarStyle::Hidden) flags |= Qt::FramelessWindowHint;
      if (windowButtonsVisible) {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint;
      }
      // Changing the flags of a shown window hides it; keep its visibility.
      if (w->windowFlags() != flags) {
        const bool visible = w->isVisible();
        w->setWindowFlags(flags);
        if (visible) w->show();
      }
    }
    co_return;
  }

  QCoro::Task<bool> isFullScreen() override {
    co_return window() && window()->windowState().testFlag(Qt::WindowFullScreen);
  }
  QCoro::Task<> setFullScreen(bool fullScreen) override {
    setState(Qt::WindowFullScreen, fullScreen);
    co_return;
  }
  QCoro::Task<bool> isMaximized() override {
    co_return window() && window()->windowState().testFlag(Qt::WindowMaximized);
  }
  QCoro::Task<> unmaximize() override {
    setState(Qt::WindowMaximized, false);
    co_return;
  }
  QCoro::Task<bool> isMinimized() override {
    co_return window() && window()->windowState().testFlag(Qt::WindowMinimized);
  }
  QCoro::Task<> restore() override {
    setState(Qt::WindowMinimized, false);
    co_return;
  }

  QCoro::Task<> setSize(QSize size) override {
    if (QWidget* w = window()) w->resize(size);
    co_return;
  }
  QCoro::Task<> setMinimumSize(QSize size) override {
    if (QWidget* w = window()) w->setMinimumSize(size);
    co_return;
  }
  QCoro::Task<> center() override {
    if (QWidget* w = window()) {
      QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
      if (screen) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
      }
    }
    co_return;
  }
  QCoro::Task<> setTitle(QString title) override {
    if (QWidget* w = window()) w->setWindowTitle(title);
    co_return;
  }
  QCoro::Task<> show() override {
    if (QWidget* w = window()) w->show();
    co_return;
  }
  QCoro::Task<> focus() override {
    if (QWidget* w = window()) {
      w->raise();
      w->activateWindow();
    }
    co_return;
  }

 private:
  QWidget* window() const { return view_ ? view_->window() : nullptr; }

  void setState(Qt::WindowState state, bool on) {
    QWidget* w = window();
    if (!w) return;
    Qt::WindowStates states = w->windowState();
    states.setFlag(state, on);
    // Setting the state does not show a hidden window.
    w->setWindowState(states);
  }

  QPointer<QWidget> view_;
};

}  // namespace
}  // namespace window_control

void plugins::registerWindowControl(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<window_control::QtWindowControl>(
      static_cast<QWidget*>(registrar->view())));
}
