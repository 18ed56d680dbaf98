#pragma once

// The player over one libmpv instance. Commands go to the engine asynchronously; the engine's
// events are taken from its queue on the UI thread (the engine only wakes that thread up) and
// turned into the player's state and signals.

#include "hls_playlist_check.h"

#include <media_libs/mpv_api.h>
#include <video_player/video_player.h>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace video_player {

class MpvPlayer final : public Player, public std::enable_shared_from_this<MpvPlayer> {
 public:
  // Throws media_libs::MediaLibraryMissing or std::runtime_error when no instance can be made.
  static std::shared_ptr<MpvPlayer> create(const PlayerConfiguration& configuration);
  ~MpvPlayer() override;

  void open(const QUrl& media, bool play, MediaFormat format) override;
  void play() override;
  void pause() override;
  void playOrPause() override;
  void seek(Milliseconds position) override;
  void setRate(double rate) override;
  void dispose() override;
  bool isDisposed() const override { return handle_ == nullptr; }
  const PlayerState& state() const override { return state_; }
  std::uint64_t instanceId() const override { return instanceId_; }

  // A failure of the video output of this player, sent as the player's own.
  void reportError(const QString& text);

  // For the video output of this player.
  mpv_handle* handle() const { return handle_; }
  const media_libs::MpvApi& api() const { return api_; }
  // Runs before the instance goes away (the video output frees its render context there, which
  // must happen first). Returns an id for removeTeardown().
  int onTeardown(std::function<void()> hook);
  void removeTeardown(int id);
  // A render context came into being (the picture is decoded and drawn from now on) or is about
  // to go (no picture until the next one).
  void setVideoOutputReady(bool ready);
  // A video output exists (or no longer does): items wait for it to be ready before they open.
  void expectVideoOutput(bool expect);
  // The one video output of this player, once made.
  std::weak_ptr<VideoController> videoOutput;
  void setProperty(const char* name, double value);

  static int liveInstances();
  static std::uint64_t instancesCreated();
  // Instances of disposed players whose teardown still runs on its own thread; waits up to
  // `timeout` for none to be left (true when none is).
  static int teardownsRunning();
  static bool waitForTeardowns(Milliseconds timeout);

 private:
  MpvPlayer(const media_libs::MpvApi& api, mpv_handle* handle, Milliseconds openTimeout);
  struct Reply {
    QString what;
    bool ends = false;
  };

  void scheduleDrain();
  void drain();
  void handle(const mpv_event& event);
  void onProperty(const mpv_event_property& property, std::uint64_t id);
  // `what` names the request in the text of its failure; a failure of a request that `ends` the
  // item also ends up on the failed stream.
  void command(std::vector<QByteArray> arguments, QString what, bool ends = false);
  void setFlag(const char* name, bool value, QString what);
  std::uint64_t expectReply(QString what, bool ends = false);
  // The item cannot be opened or played on.
  void fail(const QString& text);
  void replyArrived(std::uint64_t id, int error);
  void updateDerived();
  void openDeferred();
  // The item passed its checks: it opens now, or once the video output can draw.
  void startItem(bool play);
  // Opens media_ in place of the current item, playing or paused, from `start` when given.
  void load(bool play, std::optional<Milliseconds> start);
  // The item is not opened (or no longer waited for): it fails with `why`.
  void refuse(const QString& why);

  const media_libs::MpvApi& api_;
  mpv_handle* handle_;
  const unsigned long apiVersion_;  // of the engine's client interface
  std::uint64_t instanceId_;
  std::atomic<bool> drainQueued_{false};

  // What the engine reported, from which the state is derived.
  bool paused_ = false;
  bool eofReached_ = false;
  bool pausedForCache_ = false;
  bool seeking_ = false;
  bool loading_ = false;  // from the start of a file to its first frame
  bool loaded_ = false;
  std::optional<Milliseconds> pendingSeek_;
  bool videoOutputExpected_ = false;
  bool videoOutputReady_ = false;
  struct LostItem {
    Milliseconds position;
    bool playing;
  };
  std::optional<LostItem> lostItem_;  // the item ended by the loss of its render context
  // The item waiting for its video output: whether it plays when it opens.
  std::optional<bool> deferredOpen_;
  QUrl media_;
  MediaFormat format_ = MediaFormat::Detect;
  // The HLS playlists of the item being opened, read before the engine reads them.
  std::unique_ptr<HlsPlaylistCheck> check_;
  // From an open to the item's first frame.
  QTimer openWatch_;

  PlayerState state_;

  std::uint64_t nextReply_ = 1000;
  QHash<std::uint64_t, Reply> replies_;  // what each outstanding request was, for its error
  int nextTeardown_ = 1;
  std::map<int, std::function<void()>> teardown_;
};

}  // namespace video_player
