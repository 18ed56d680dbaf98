#pragma once

// The YouTube lesson page ("/youtubePlayerScreen"): a dark title bar with the back button, the
// title and, once the streams are known, the quality menu; below it the video, 16:9 and centred
// on black, or the text of the failure in its place. Laid out left to right, as the toolkit's
// default direction is.

#include <video_player/video_player.h>

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class WindowsYoutubeStreamState;
struct YoutubeResolverOptions;
namespace framework {
class TextButton;
}

// The stream view: keeps the page's state (resolver, player, streams) and shows it.
class WindowsYoutubeStreamView : public QWidget {
  Q_OBJECT

 public:
  // With the resolver options of the settings unless others are given.
  explicit WindowsYoutubeStreamView(QString youtubeUrl, QWidget* parent = nullptr);
  WindowsYoutubeStreamView(QString youtubeUrl, const YoutubeResolverOptions& options,
                           QWidget* parent = nullptr);
  // Stops the page's work: the state closes, so the resolver's program is killed and the player
  // disposed (the sound stops at once). The destructor does it too.
  void stop();
  ~WindowsYoutubeStreamView() override;

  const QString youtubeUrl;
  WindowsYoutubeStreamState& state() const { return *state_; }
  // The video view of the current player; null when no player could be made.
  video_player::VideoView* videoView() const { return video_; }

 private:
  QWidget* buildTitleBar();
  QWidget* buildBody();
  void showQualityMenu();
  void showPlayer();

  std::unique_ptr<WindowsYoutubeStreamState> state_;
  QWidget* videoBox_ = nullptr;
  video_player::VideoView* video_ = nullptr;
  framework::TextButton* quality_ = nullptr;
};

class YoutubePlayerScreen : public QWidget {
  Q_OBJECT

 public:
  // Reads "youtubeUrl" from the route's arguments (its text form; none gives an empty text). The
  // stream view stops as soon as the page's route is removed, before the page itself goes.
  explicit YoutubePlayerScreen(QWidget* parent = nullptr);
  // Asks for the portrait-up orientation, after the stream view went.
  ~YoutubePlayerScreen() override;

  WindowsYoutubeStreamView* streamView() const { return view_; }

 private:
  WindowsYoutubeStreamView* view_;
};
