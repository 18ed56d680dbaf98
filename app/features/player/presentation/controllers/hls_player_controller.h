#pragma once

// The HLS lesson player page's state and actions: the page's media player and its video output
// (shared with the full-screen page), the playlist load and the playback actions.

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <video_player/video_player.h>

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class HlsPlayerController : public framework::Controller {
  Q_OBJECT

 public:
  // Reads "videoId" from the route's arguments (a text; anything else counts as none).
  explicit HlsPlayerController(const QVariantMap& arguments);
  // The controller of the route on top, from its arguments.
  static HlsPlayerController* fromRoute();

  const QString videoId;
  // Both made once by the init hook; null when no player could be made.
  std::shared_ptr<video_player::Player> player;
  std::shared_ptr<video_player::VideoController> videoController;
  framework::Observable<bool> isLoading{false};
  framework::Observable<std::optional<QString>> errorText;

  // The entries of the speed menu, in order.
  struct Speed {
    QString label;
    double rate;
  };
  static const QList<Speed>& speeds();

  void onInit() override;
  void onClose() override;

  // Loads the lesson's playlist and opens it in the player.
  framework::ControllerTask<> getVideo();
  void playOrPause();
  // A speed menu entry was chosen.
  void setSpeed(double rate);
  // Pushes the full-screen page over the player page, showing the same video output.
  void openFullscreen();

 private:
  // The page's error text for a failure of the player: its kind, then the failure's own text.
  static QString playerFailureText(const QString& failure);
};
