/*
 * Sets up an OpenGL window that takes no input and runs the stored callback on expose and resize
 * events, only while it is exposed.
 */
#include "video_window.h"

#include "video_renderer.h"

namespace video_player {

VideoWindow::VideoWindow(std::function<void()> redraw) : redraw_(std::move(redraw)) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(VideoRenderer::surfaceFormat());
  setFlag(Qt::WindowTransparentForInput);
}

void VideoWindow::exposeEvent(QExposeEvent*) {
  if (isExposed()) redraw_();
}

void VideoWindow::resizeEvent(QResizeEvent*) {
  if (isExposed()) redraw_();
}

}  // namespace video_player
