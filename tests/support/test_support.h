#pragma once

// Shared pieces of the application's tests: stand-in platform components, a clean slate between
// test functions, and a helper that runs a task to its end.

#include <engine/components.h>
#include <window_control/window_control.h>

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing {

// Window control that records every request in order and keeps the window's state.
class RecordingWindowControl : public window_control::WindowControl {
 public:
  QStringList calls;
  bool fullScreen = false;
  bool maximized = false;
  bool minimized = false;

  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow() override;
  QCoro::Task<> setTitleBarStyle(window_control::TitleBarStyle style, bool buttons) override;
  QCoro::Task<bool> isFullScreen() override;
  QCoro::Task<> setFullScreen(bool on) override;
  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<> unmaximize() override;
  QCoro::Task<bool> isMinimized() override;
  QCoro::Task<> restore() override;
  QCoro::Task<> setSize(QSize size) override;
  QCoro::Task<> setMinimumSize(QSize size) override;
  QCoro::Task<> center() override;
  QCoro::Task<> setTitle(QString title) override;
  QCoro::Task<> show() override;
  QCoro::Task<> focus() override;
};

// Publishes the components the application needs, backed by a key-value store in a temporary
// folder and secrets in memory. Returns the store's file path.
QString registerTestComponents(const QTemporaryDir& folder);

// Forgets every registration, page, overlay, session global and opened store.
void resetApplicationState();

// Runs the task on the event loop until it completes, and returns its result.
template <class T>
T run(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

}  // namespace testing
