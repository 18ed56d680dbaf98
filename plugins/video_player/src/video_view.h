#pragma once

// A view of a video output: a native window that shows the picture while this is the view shown
// last, the fill elsewhere, and over it the desktop playback controls and whatever else lies over
// the view.

#include <video_player/video_player.h>

#include <QTimer>

#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace video_player {

class MpvVideoController;
class VideoOverlay;
class VideoWindow;

// Play and pause, position, seek bar, duration and full screen, in a bar along the bottom.
class PlaybackControls final : public QWidget {
 public:
  PlaybackControls(std::shared_ptr<Player> player, QWidget* parent);
  void setFullscreen(bool fullscreen);
  QToolButton* fullscreenButton() const { return fullscreenButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showPosition(Milliseconds position);
  void showDuration(Milliseconds duration);
  void showPlaying(bool playing);

  std::shared_ptr<Player> player_;
  QToolButton* playButton_;
  QLabel* positionLabel_;
  QSlider* slider_;
  QLabel* durationLabel_;
  QToolButton* fullscreenButton_;
};

class MpvVideoView final : public VideoView {
 public:
  MpvVideoView(MpvVideoController& controller, VideoViewOptions options, QWidget* parent);
  ~MpvVideoView() override;

  VideoController& controller() const override;
  const VideoViewOptions& options() const override { return options_; }
  bool isDrawing() const override;
  void setShades(std::vector<VideoShade> shades) override;

  void forgetController() { controller_ = nullptr; }
  VideoWindow& videoWindow() const { return *window_; }
  const std::vector<VideoShade>& shades() const { return options_.shades; }
  VideoOverlay& overlay() const { return *overlay_; }
  PlaybackControls* controls() const { return controls_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void toggleFullscreen();
  void wakeControls();
  void layoutControls();
  void redraw();

  MpvVideoController* controller_;
  VideoViewOptions options_;
  VideoWindow* window_;
  QWidget* container_;
  std::unique_ptr<VideoOverlay> overlay_;
  PlaybackControls* controls_ = nullptr;
  QTimer hideControls_;
};

}  // namespace video_player
