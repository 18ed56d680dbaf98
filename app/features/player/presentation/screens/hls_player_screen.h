#pragma once

// The HLS player page ("/VideoPlayerScreen"): the video area at the top of the window with the
// page's own playback controls below it, a top bar with a back button, and a row of extra
// controls (replay, speed, quality, full screen). While the playlist loads the video area shows
// a spinner, and the load's error text when it failed. Laid out left to right, as the toolkit's
// default direction is.

#include <video_player/video_player.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ControlButton;
class HlsPlayerController;
class QLabel;
class QSlider;
class SecondaryButton;
enum class PlayerIcon;

class HlsPlayerScreen : public QWidget {
  Q_OBJECT

 public:
  // Takes the controller the route's binding registered, or registers one of its own (from the
  // route's arguments) when none is; the controller goes with the route.
  explicit HlsPlayerScreen(QWidget* parent = nullptr);

  // The time text: hours, minutes and seconds of at least two digits joined by ":", without the
  // hours when they are 0 ("00:59", "01:02:03").
  static QString formatDuration(video_player::Milliseconds duration);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildVideoArea();
  QWidget* buildProgress();
  QWidget* buildMainControls();
  QWidget* buildExtraControls();
  QWidget* buildTopBar();
  ControlButton* buildControlButton(QColor from, QColor to, PlayerIcon icon,
                                    std::function<void()> action, int size = 60,
                                    int iconSize = 30);
  SecondaryButton* buildSecondaryButton(PlayerIcon icon, const QString& label,
                                        std::function<void()> action);
  // The speed control: a settings button that opens the controller's speed menu.
  SecondaryButton* speedMenu();
  void showQualityMenu();
  static QWidget* qualityOption(const QString& title, const QString& subtitle, bool selected);

  void showProgress(video_player::Milliseconds position);
  void seekBy(int seconds);

  HlsPlayerController* controller_;
  std::shared_ptr<video_player::Player> player_;
  video_player::VideoView* video_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* position_ = nullptr;
  QLabel* duration_ = nullptr;
  ControlButton* playPause_ = nullptr;
  QWidget* topBar_ = nullptr;
};
