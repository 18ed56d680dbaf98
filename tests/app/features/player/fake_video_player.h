/*
 * Lets code that uses the video component run with no media engine or drawing. The component
 * creates players and keeps a share of each, wraps a player in a controller, and the controller
 * makes the views. Requests to a player are written to its call list and do not change its
 * playback state; a test changes that through reach() and setPlaying(), which also emit the
 * signals a listener waits for.
 */
#pragma once

// A stand-in for the video output component: players that record what they are asked and whose
// state and signals a test drives, and views that are plain widgets.

#include <video_player/video_player.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace testing {

class FakePlayer final : public video_player::Player {
 public:
  // "open <url>" (with " as HLS" for an HLS playlist), "play", "pause", "playOrPause",
  // "seek <ms>", "rate <r>", "dispose"
  QStringList calls;
  // play(), pause() and seek() leave this untouched: after play(), playing stays as it was until
  // the test calls setPlaying(true).
  video_player::PlayerState current;
  bool disposed = false;

  void open(const QUrl& media, bool, video_player::MediaFormat format) override {
    calls << "open " + media.toString() +
                 (format == video_player::MediaFormat::Hls ? QStringLiteral(" as HLS") : QString());
  }
  void play() override { calls << "play"; }
  void pause() override { calls << "pause"; }
  void playOrPause() override { calls << "playOrPause"; }
  void seek(video_player::Milliseconds position) override {
    calls << QStringLiteral("seek %1").arg(position.count());
  }
  // Whole rates are written without decimals: 2.0 gives "rate 2", 1.5 gives "rate 1.5".
  void setRate(double rate) override { calls << QStringLiteral("rate %1").arg(rate); }
  void dispose() override {
    // A repeated call does nothing, so the list holds "dispose" at most once.
    if (disposed) return;
    disposed = true;
    calls << "dispose";
  }
  bool isDisposed() const override { return disposed; }
  const video_player::PlayerState& state() const override { return current; }
  // Every fake has the same id, so it cannot tell two players apart.
  std::uint64_t instanceId() const override { return 1; }

  // Moves the player to a position (and duration), as a playing engine reports it.
  void reach(video_player::Milliseconds position, video_player::Milliseconds duration) {
    // Both values are stored before the signal, so a slot that reads state() sees the new pair.
    // After dispose() the values still change, but silently.
    current.duration = duration;
    current.position = position;
    if (!disposed) emit positionChanged(position);
  }
  void setPlaying(bool playing) {
    current.playing = playing;
    if (!disposed) emit playingChanged(playing);
  }
  // The item fails, as an engine reports it.
  void fail(const QString& text) {
    // Checked once, before both signals; the stored state is not changed by a failure.
    if (disposed) return;
    emit errorOccurred(text);
    emit failed(text);
  }
};

// Views and controllers refer to each other, so FakeVideoView::controller() is defined further
// down, where the controller is a complete type and can convert to its base.
class FakeVideoController;

class FakeVideoView final : public video_player::VideoView {
 public:
  FakeVideoView(FakeVideoController& controller, video_player::VideoViewOptions options,
                QWidget* parent)
      : VideoView(parent), controller_(controller), options_(std::move(options)) {}
  video_player::VideoController& controller() const override;
  const video_player::VideoViewOptions& options() const override { return options_; }
  // Visibility stands in for drawing, so a shown view counts as drawing without any frame.
  bool isDrawing() const override { return isVisible(); }
  void setShades(std::vector<video_player::VideoShade> shades) override {
    options_.shades = std::move(shades);
  }

 private:
  // A plain reference: the controller has to outlive its views.
  FakeVideoController& controller_;
  video_player::VideoViewOptions options_;
};

class FakeVideoController final : public video_player::VideoController {
 public:
  explicit FakeVideoController(std::shared_ptr<video_player::Player> player)
      : player_(std::move(player)) {}
  const std::shared_ptr<video_player::Player>& player() const override { return player_; }
  video_player::VideoView* createView(const video_player::VideoViewOptions& options,
                                      QWidget* parent) override {
    ++viewsCreated;
    return new FakeVideoView(*this, options, parent);
  }
  // Stays null even after createView(); tests count views through viewsCreated instead.
  video_player::VideoView* currentView() const override { return nullptr; }
  std::uint64_t framesDrawn() const override { return 0; }
  int renderContextsCreated() const override { return 0; }
  int viewsCreated = 0;

 private:
  std::shared_ptr<video_player::Player> player_;
};

inline video_player::VideoController& FakeVideoView::controller() const { return controller_; }

class FakeVideoComponent final : public video_player::VideoPlayer {
 public:
  // Keeps each player alive after the code under test lets go of it, so its calls can still be
  // read.
  std::vector<std::shared_ptr<FakePlayer>> players;
  bool fails = false;  // createPlayer throws, as with no media library
  QStringList fullscreen;  // "enter" and "exit", in order

  std::shared_ptr<video_player::Player> createPlayer(
      const video_player::PlayerConfiguration&) override {
    // Thrown before anything is stored, so a failed attempt does not count in playersCreated().
    if (fails) throw std::runtime_error("a required media library is missing: libmpv.so.2");
    players.push_back(std::make_shared<FakePlayer>());
    return players.back();
  }
  std::shared_ptr<video_player::VideoController> createVideoController(
      std::shared_ptr<video_player::Player> player) override {
    return std::make_shared<FakeVideoController>(std::move(player));
  }
  void enterFullscreen(QWidget*) override { fullscreen << "enter"; }
  void exitFullscreen(QWidget*) override { fullscreen << "exit"; }
  bool isFullscreen(const QWidget*) const override {
    // The last entry decides, whichever widget is asked about; the empty check comes first because
    // last() needs an entry.
    return !fullscreen.isEmpty() && fullscreen.last() == "enter";
  }
  int livePlayers() const override {
    int live = 0;
    // Goes by the disposed flag, since the list itself keeps every player alive: three created and
    // one disposed gives 2, while playersCreated() still says 3.
    for (const auto& player : players) live += player->disposed ? 0 : 1;
    return live;
  }
  std::uint64_t playersCreated() const override { return players.size(); }
};

}  // namespace testing
