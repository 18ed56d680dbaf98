/*
 * Looks up a widget's top-level window and sets, clears or tests its full-screen bit, leaving
 * other state bits alone; a null widget does nothing, or counts as not full screen.
 */
#include "window_fullscreen.h"

#include <QWidget>

namespace video_player {

void enterWindowFullscreen(QWidget* widget) {
  if (!widget) return;
  QWidget* window = widget->window();
  window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

void exitWindowFullscreen(QWidget* widget) {
  if (!widget) return;
  QWidget* window = widget->window();
  window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
}

bool isWindowFullscreen(const QWidget* widget) {
  return widget && widget->window()->windowState().testFlag(Qt::WindowFullScreen);
}

}  // namespace video_player
