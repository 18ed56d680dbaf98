#pragma once

// Desktop window control: the requests the application makes of its main window.

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

namespace window_control {

enum class TitleBarStyle { Normal, Hidden };

class WindowControl : public engine::Component {
 public:
  virtual QCoro::Task<> ensureInitialized() = 0;
  // Completes when the window can be shown.
  virtual QCoro::Task<> waitUntilReadyToShow() = 0;
  virtual QCoro::Task<> setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) = 0;
  virtual QCoro::Task<bool> isFullScreen() = 0;
  virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
  virtual QCoro::Task<bool> isMaximized() = 0;
  virtual QCoro::Task<> unmaximize() = 0;
  virtual QCoro::Task<bool> isMinimized() = 0;
  virtual QCoro::Task<> restore() = 0;
  // The size of the window's content in logical pixels.
  virtual QCoro::Task<> setSize(QSize size) = 0;
  virtual QCoro::Task<> setMinimumSize(QSize size) = 0;
  virtual QCoro::Task<> center() = 0;
  virtual QCoro::Task<> setTitle(QString title) = 0;
  virtual QCoro::Task<> show() = 0;
  virtual QCoro::Task<> focus() = 0;
};

}  // namespace window_control
