#pragma once

// The media player and its video output, over libmpv: what the application calls to play a
// lesson. The component published under plugins::kVideoOutput creates players and their video
// outputs; everything here is used on the UI thread only.
//
//   auto component = registry.get<video_player::VideoPlayer>(plugins::kVideoOutput);
//   auto player = component->createPlayer();
//   auto video = component->createVideoController(player);
//   layout->addWidget(video->createView({.fit = video_player::VideoFit::Cover}));
//   player->open(QUrl::fromLocalFile(path), true, video_player::MediaFormat::Hls);  // plays
//
// A player tells what happens to it by its signals, on the UI thread; connect them with a
// context object, which ends the connection when it goes:
//
//   connect(player.get(), &video_player::Player::playingChanged, this, [this](bool playing) {...});
//
// Disposing the player stops playback at once, releases the media engine's instance, and no
// signal comes after it.

#include <engine/engine.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace video_player {

using Milliseconds = std::chrono::milliseconds;

// One line of the media engine's own log.
struct LogEntry {
  QString prefix;  // the engine's module ("ffmpeg", "cplayer", ...)
  QString level;   // "fatal", "error", "warn", "info", ...
  QString text;    // without the final line break
  QString toString() const { return QStringLiteral("[%1] %2: %3").arg(prefix, level, text); }
};

// What the player knows now; each field changes before its signal (playingChanged, ...) is sent.
struct PlayerState {
  bool playing = false;      // a file is loaded and its playback runs (not paused, not at the end)
  bool buffering = false;    // waiting for data before playback can go on
  bool completed = false;    // playback reached the end of the file
  Milliseconds position{0};  // the current playback position
  Milliseconds duration{0};  // the file's duration; 0 while unknown
  double rate = 1.0;         // the playback rate
};

// What an item is, as its opener knows it.
enum class MediaFormat {
  // A single media file or stream (an mp4 or webm address, a local video file): the engine tells
  // its format from its content. Nothing it names is opened: a playlist or a file that refers to
  // other files is refused.
  Detect,
  // An HLS playlist (a local file or an http(s) address), read by the HLS demuxer alone, never
  // as a plain list of files. What it names (playlists, segments, keys, init sections) is fetched
  // over http(s) only: a local file, a folder or any other kind of address named in it is not
  // opened. Playlists that name one another in a loop, nest more than 3 levels deep or number
  // more than 64 are refused before anything plays.
  Hls,
};

struct PlayerConfiguration {
  // The media engine's log lines at this level and above reach the log stream ("no" for none).
  QString logLevel = QStringLiteral("warn");
  // The audio output (empty: the engine's own choice; "null" plays without a sound device).
  QString audioOutput;
  // The instance's name in the engine's log lines.
  QString title = QStringLiteral("tamrel");
  // An item that shows nothing (no first frame) this long after it was opened fails: it is
  // stopped, and the failure says so.
  Milliseconds openTimeout{30000};
};

class Player : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~Player() override;

  // Opens a media item (a local file URL, an http(s) URL) in place of the current one. With
  // `play` the playback starts as soon as the item is loaded, else it waits paused. A failure to
  // open is sent by failed() (and errorOccurred()); so is an item that shows nothing within the
  // configuration's openTimeout.
  virtual void open(const QUrl& media, bool play = true,
                    MediaFormat format = MediaFormat::Detect) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void playOrPause() = 0;
  // Seeks to a position from the start of the item (exact seek).
  virtual void seek(Milliseconds position) = 0;
  virtual void setRate(double rate) = 0;
  // Stops playback at once and releases the media engine's instance; no signal comes after it. A
  // second call does nothing, and every other call after it is ignored. It never waits for the
  // engine: the instance's own teardown finishes on a thread of its own.
  virtual void dispose() = 0;
  virtual bool isDisposed() const = 0;

  virtual const PlayerState& state() const = 0;

  // Identifies the media engine's instance of this player (unique in the process).
  virtual std::uint64_t instanceId() const = 0;

 signals:
  // The state's field of the same name changed; the whole state is up to date when it comes.
  void playingChanged(bool playing);
  void bufferingChanged(bool buffering);
  void completedChanged(bool completed);
  void positionChanged(video_player::Milliseconds position);
  void durationChanged(video_player::Milliseconds duration);
  void rateChanged(double rate);
  // A line of the media engine's own log.
  void logged(const video_player::LogEntry& entry);
  // A failure: an item that cannot be opened or played, a command the engine refused, a video
  // output that cannot start.
  void errorOccurred(const QString& text);
  // A failure that ends the item: it cannot be opened (missing, unreachable, refused, not media,
  // nothing shown in time) or its playback broke off. Each is also sent by errorOccurred().
  void failed(const QString& text);
};

enum class VideoFit {
  Contain,  // the whole picture, with bars where the shapes differ
  Cover,    // the whole view filled, the picture's overflow cut off
};

// A vertical gradient drawn over the picture: `color` along one edge of the view (the top or the
// bottom), fading to transparent `extent` pixels away from it (0: across the whole view).
struct VideoShade {
  Qt::Edge edge = Qt::BottomEdge;
  int extent = 0;
  QColor color;
  bool operator==(const VideoShade&) const = default;
};

struct VideoViewOptions {
  VideoFit fit = VideoFit::Contain;
  QColor fill = Qt::black;  // shown where the picture does not reach
  // Gradients over the picture, in order. They cost next to nothing to draw, unlike a
  // translucent widget over the whole picture.
  std::vector<VideoShade> shades;
  // The view's own desktop playback controls (play and pause, position, seek bar, full screen);
  // they show while the mouse moves over the view or the player is paused.
  bool controls = true;
  // What the controls' full-screen button and keys do; empty: the view's window enters and
  // leaves full screen (VideoPlayer::enterFullscreen and exitFullscreen).
  std::function<void()> onEnterFullscreen;
  std::function<void()> onExitFullscreen;
};

class VideoController;

// A place that shows a video output. Several views may show one output; the output draws in the
// view shown last, and moves back to another view when that one is hidden or destroyed.
//
// The picture is drawn in a native window of its own, so that a new frame never makes the toolkit
// compose the whole application window again. Widgets that lie over the view (its own children,
// and widgets stacked above it in the same window, such as a modal layer) are drawn over the
// picture in that window and get the mouse and the keys as usual. QWidget::grab() does not see the
// picture: take it from the screen.
class VideoView : public QWidget {
 public:
  using QWidget::QWidget;
  virtual VideoController& controller() const = 0;
  virtual const VideoViewOptions& options() const = 0;
  // True while the output draws in this view.
  virtual bool isDrawing() const = 0;
  // Replaces the gradients drawn over the picture.
  virtual void setShades(std::vector<VideoShade> shades) = 0;
};

// The video output of one player: one render context, drawn in whichever of its views shows.
class VideoController {
 public:
  virtual ~VideoController() = default;
  virtual const std::shared_ptr<Player>& player() const = 0;
  // A new view of this output; owned by its parent (or by the caller without one).
  virtual VideoView* createView(const VideoViewOptions& options = {},
                                QWidget* parent = nullptr) = 0;
  // The view the output draws in now; null when none is shown.
  virtual VideoView* currentView() const = 0;
  // Frames drawn so far, and render contexts created so far (one for the output's life).
  virtual std::uint64_t framesDrawn() const = 0;
  virtual int renderContextsCreated() const = 0;
};

// The component: creates players and video outputs, and takes windows to full screen.
class VideoPlayer : public engine::Component {
 public:
  // Throws media_libs::MediaLibraryMissing when the media library cannot be loaded.
  virtual std::shared_ptr<Player> createPlayer(const PlayerConfiguration& configuration = {}) = 0;
  // The video output of a player of this component; a player has one, so a second call gives
  // the output that still exists. Until one of its views is shown the player plays its sound
  // without decoding the picture. Throws std::invalid_argument for another kind of player.
  virtual std::shared_ptr<VideoController> createVideoController(
      std::shared_ptr<Player> player) = 0;

  // The window that holds `widget` enters or leaves full screen; leaving restores the state it
  // had before (maximised or normal).
  virtual void enterFullscreen(QWidget* widget) = 0;
  virtual void exitFullscreen(QWidget* widget) = 0;
  virtual bool isFullscreen(const QWidget* widget) const = 0;

  // Media engine instances alive now (a disposed player's until its teardown, which runs on a
  // thread of its own, has finished), and created since the start of the process.
  virtual int livePlayers() const = 0;
  virtual std::uint64_t playersCreated() const = 0;
};

// Publishes the media library and the video output straight into the component registry, as the
// host registers them, for programs that run without a host (tests, tools, benchmarks); returns
// the video output.
std::shared_ptr<VideoPlayer> registerDirectly();

}  // namespace video_player
