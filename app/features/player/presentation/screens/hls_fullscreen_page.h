#pragma once

// The full-screen page of the HLS player: the page's video alone on black, filling the page, with
// one button to leave. It is pushed over the player page without a route name and shows the same
// video output, so playback goes on across entering and leaving it. On the desktop it takes the
// main window to full screen while it is shown.

#include <video_player/video_player.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class HlsFullscreenPage : public QWidget {
  Q_OBJECT

 public:
  explicit HlsFullscreenPage(std::shared_ptr<video_player::VideoController> videoController,
                             QWidget* parent = nullptr);
  ~HlsFullscreenPage() override;

  // Leaves the page: the window out of full screen, then the page taken off the stack when it is
  // still the page on top. The exit button and the back action (Esc) run it.
  void exit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::shared_ptr<video_player::VideoController> videoController_;
};

// Pushes the full-screen page of `videoController` on top of the pages.
void openHlsFullscreenPage(std::shared_ptr<video_player::VideoController> videoController);
