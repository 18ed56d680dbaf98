#pragma once

// The native window a view draws its picture in: an OpenGL surface embedded in the view, which
// lets the mouse through to the widgets under it (the view and what lies over it).

#include <QWindow>

#include <functional>

namespace video_player {

class VideoWindow final : public QWindow {
 public:
  // `redraw` runs when the window must be drawn again (shown, uncovered, resized).
  explicit VideoWindow(std::function<void()> redraw);

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<void()> redraw_;
};

}  // namespace video_player
