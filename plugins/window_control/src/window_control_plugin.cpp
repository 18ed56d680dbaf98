// Window control: the application's requests of the main window, the window that holds the
// engine's view. That is a Qt window when the host is a Qt program (the Linux program), and the
// host's own native window when the host is not (the Windows program, or any host that adopts
// the view by its native handle); the latter is driven natively (native_top_level.h).

#include "native_top_level.h"

#include <engine/qt_host.h>
#include <plugins/registrations.h>
#include <window_control/window_control.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>

namespace window_control {
namespace {

// Runs the action once the engine has rendered a frame with the application's content: at once
// when it has, or when no engine runs.
void atFirstContentFrame(std::function<void()> action) {
  if (engine::qt::hasRenderedContent() || !engine::qt::onNextFrame(action)) action();
}

class QtWindowControl final : public WindowControl,
                              public std::enable_shared_from_this<QtWindowControl> {
 public:
  explicit QtWindowControl(QWidget* view) : view_(view) {
    engine::qt::addTopLevelMessageHandler(
        this, [](engine::NativeWindow window, unsigned message, std::uintptr_t wparam,
                 std::intptr_t lparam) {
          return native::handleTopLevelMessage(reinterpret_cast<native::Handle>(window), message,
                                               wparam, lparam);
        });
  }
  ~QtWindowControl() override { engine::qt::removeTopLevelMessageHandlers(this); }

  QCoro::Task<> ensureInitialized() override { co_return; }
  QCoro::Task<> waitUntilReadyToShow() override { co_return; }

  QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) override {
    // A host's own window keeps the title bar its host gave it.
    if (QWidget* w = qtWindow()) {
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
    if (QWidget* w = qtWindow()) co_return w->windowState().testFlag(Qt::WindowFullScreen);
    const native::Handle n = nativeWindow();
    co_return n && native::isFullScreen(n);
  }
  QCoro::Task<> setFullScreen(bool fullScreen) override {
    if (qtWindow()) {
      setState(Qt::WindowFullScreen, fullScreen);
    } else if (const native::Handle n = nativeWindow(); n && !fullScreen) {
      native::leaveFullScreen(n);
    }
    co_return;
  }
  QCoro::Task<bool> isMaximized() override {
    if (QWidget* w = qtWindow()) co_return w->windowState().testFlag(Qt::WindowMaximized);
    const native::Handle n = nativeWindow();
    co_return n && native::isMaximized(n);
  }
  QCoro::Task<> unmaximize() override {
    if (qtWindow()) {
      setState(Qt::WindowMaximized, false);
    } else if (const native::Handle n = nativeWindow()) {
      native::unmaximize(n);
    }
    co_return;
  }
  QCoro::Task<bool> isMinimized() override {
    if (QWidget* w = qtWindow()) co_return w->windowState().testFlag(Qt::WindowMinimized);
    const native::Handle n = nativeWindow();
    co_return n && native::isMinimized(n);
  }
  QCoro::Task<> restore() override {
    if (qtWindow()) {
      setState(Qt::WindowMinimized, false);
    } else if (const native::Handle n = nativeWindow()) {
      native::restore(n);
    }
    co_return;
  }

  QCoro::Task<> setSize(QSize size) override {
    if (QWidget* w = qtWindow()) {
      w->resize(size);
    } else if (const native::Handle n = nativeWindow()) {
      native::setContentSize(n, size.width(), size.height());
    }
    co_return;
  }
  QCoro::Task<> setMinimumSize(QSize size) override {
    if (QWidget* w = qtWindow()) {
      w->setMinimumSize(size);
    } else if (const native::Handle n = nativeWindow()) {
      native::setMinimumContentSize(n, size.width(), size.height());
    }
    co_return;
  }
  QCoro::Task<> center() override {
    if (QWidget* w = qtWindow()) {
      QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
      if (screen) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
      }
    } else if (const native::Handle n = nativeWindow()) {
      native::center(n);
    }
    co_return;
  }
  QCoro::Task<> setTitle(QString title) override {
    if (QWidget* w = qtWindow()) {
      w->setWindowTitle(title);
    } else if (const native::Handle n = nativeWindow()) {
      native::setTitle(n, title.toStdString());
    }
    co_return;
  }

  // The window is shown once, with the application's content: a request made before the first
  // content frame takes effect at that frame, when the host shows the window too.
  QCoro::Task<> show() override {
    atFirstContentFrame([self = weak_from_this()] {
      if (auto control = self.lock()) control->showNow();
    });
    co_return;
  }
  QCoro::Task<> focus() override {
    atFirstContentFrame([self = weak_from_this()] {
      if (auto control = self.lock()) control->focusNow();
    });
    co_return;
  }

 private:
  // The Qt window that holds the view, when the host put the view into one of its own.
  QWidget* qtWindow() const {
    if (!view_) return nullptr;
    QWidget* window = view_->window();
    return window != view_ ? window : nullptr;
  }

  // The host's own native window that the view is a child of; 0 when there is none.
  native::Handle nativeWindow() const {
    return view_ && !qtWindow() ? static_cast<native::Handle>(engine::qt::hostWindow()) : 0;
  }

  void showNow() {
    if (QWidget* w = qtWindow()) {
      w->show();
    } else if (const native::Handle n = nativeWindow()) {
      native::show(n);
    }
  }

  void focusNow() {
    if (QWidget* w = qtWindow()) {
      w->raise();
      w->activateWindow();
    } else if (const native::Handle n = nativeWindow()) {
      native::focus(n);
    }
  }

  void setState(Qt::WindowState state, bool on) {
    QWidget* w = qtWindow();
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
  // The engine's view, found by its native window.
  QWidget* view = registrar->view()
                      ? QWidget::find(reinterpret_cast<WId>(registrar->view()))
                      : nullptr;
  registrar->publish(std::make_shared<window_control::QtWindowControl>(view));
}
