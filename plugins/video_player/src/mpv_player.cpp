#include "mpv_player.h"

#include "display_awake.h"

#include <QDebug>
#include <QMetaObject>
#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcMpv, "tamrel.player.mpv")

namespace video_player {
namespace {

// The engine's log lines may name an address with a signed query (a token): it is left out.
QString withoutAddressSecrets(QString text) {
  static const QRegularExpression address(
      QStringLiteral("(https?://)(?:[^\\s/@'\"]*@)?([^\\s?#'\"]*)(?:\\?[^\\s#'\"]*)?"));
  return text.replace(address, QStringLiteral("\\1\\2"));
}

// Reply ids of the observed properties; requests count up from 1000.
enum Observed : std::uint64_t {
  kPause = 1,
  kTimePos,
  kDuration,
  kSpeed,
  kPausedForCache,
  kSeeking,
  kEofReached,
};

std::atomic<int> gLive{0};
std::atomic<std::uint64_t> gCreated{0};

// The engine's teardown (mpv_terminate_destroy) waits for every thread of the instance: an
// opener that a server keeps busy holds it for as long as that lasts. Each runs on a thread of its
// own, so that disposing a player never blocks the UI thread. The process waits for them at its
// exit, a while, so that no teardown is cut off halfway through while the process still runs.
class Teardowns {
 public:
  static Teardowns& instance() {
    // Never destroyed: a teardown still running at exit may finish after static destructors.
    static Teardowns* teardowns = [] {
      auto* created = new Teardowns;
      std::atexit([] { instance().wait(std::chrono::seconds(10)); });
      return created;
    }();
    return *teardowns;
  }

  void run(const media_libs::MpvApi& api, mpv_handle* handle) {
    {
      const std::lock_guard lock(mutex_);
      ++running_;
    }
    std::thread([this, &api, handle] {
      api.terminateDestroy(handle);
      --gLive;
      {
        const std::lock_guard lock(mutex_);
        --running_;
      }
      finished_.notify_all();
    }).detach();
  }

  int running() {
    const std::lock_guard lock(mutex_);
    return running_;
  }

  bool wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  int running_ = 0;
};

Milliseconds fromSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return Milliseconds(0);
  return Milliseconds(std::llround(seconds * 1000.0));
}

QByteArray seconds(Milliseconds value) {
  // Always a dot as the decimal separator, whatever the locale.
  return QByteArray::number(double(value.count()) / 1000.0, 'f', 3);
}

// The options every instance starts with.
struct Option {
  const char* name;
  QByteArray value;
};

std::vector<Option> optionsFor(const PlayerConfiguration& configuration) {
  std::vector<Option> options = {
      // Drawn through the render API into the application's own views.
      // Drawn through the render API into the application's own views once one of them has a
      // render context; until then the picture goes nowhere (without a render context the
      // render API's output would fail and the engine give up the item's video track).
      {"vo", "null"},
      {"hwdec", "no"},
      {"gpu-hwdec-interop", "no"},
      // Nothing from the user's mpv configuration, no scripts, no site resolvers run for an
      // address, no built-in key bindings or on-screen controller.
      {"config", "no"},
      {"load-scripts", "no"},
      {"ytdl", "no"},
      {"osc", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"terminal", "no"},
      // An item that ends stays loaded on its last frame, so it can be sought and replayed.
      {"keep-open", "yes"},
      {"idle", "yes"},
      // What an item may reach beyond itself. FFmpeg opens what a playlist names (playlists,
      // segments, keys, init sections) over these protocols only: never a local file (a
      // playlist from a server could name any file of the student's) nor a data, concat or
      // subfile address. The item itself is opened by the engine's own streams, not by these.
      {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto]"},
      // A playlist is never read again as a plain list of files to open one by one, and an
      // item may not refer to others; HLS items lift the second for their own demuxer alone
      // (see itemOptions).
      {"load-unsafe-playlists", "no"},
      {"access-references", "no"},
      // What the demuxer keeps read ahead and behind, bounded: a lesson streams within these.
      {"demuxer-max-bytes", "48MiB"},
      {"demuxer-max-back-bytes", "16MiB"},
      // Plain bilinear scaling: lessons are drawn at low filter quality.
      {"scale", "bilinear"},
      {"dscale", "bilinear"},
      {"cscale", "bilinear"},
      {"dither-depth", "no"},
      {"correct-downscaling", "no"},
      {"linear-downscaling", "no"},
      {"sigmoid-upscaling", "no"},
      {"background", "#000000"},
  };
  if (!configuration.audioOutput.isEmpty())
    options.push_back({"ao", configuration.audioOutput.toUtf8()});
  if (!configuration.title.isEmpty())
    options.push_back({"title", configuration.title.toUtf8()});
  return options;
}

// A media item as the engine's loadfile takes it: a local file by its path in UTF-8, which
// libmpv reads on every system (on Windows it is not the local code page of QFile::encodeName);
// anything else by its address as the server must receive it.
QByteArray mediaArgument(const QUrl& media) {
  return media.isLocalFile() ? media.toLocalFile().toUtf8() : media.toEncoded();
}

// The per-item options of an item of this format. An HLS playlist is read by FFmpeg's HLS
// demuxer alone: forced, so that a playlist it refuses is not read again as a plain list, and
// without the demuxer's shortcuts, so that the playlist itself is read through the engine's own
// stream (FFmpeg would open it by name, through the protocols its segments are confined to).
// Its segments and keys are references: allowed for it, within the protocol whitelist.
QByteArray itemOptions(MediaFormat format) {
  if (format != MediaFormat::Hls) return {};
  return "demuxer=lavf,demuxer-lavf-format=hls,demuxer-lavf-hacks=no,access-references=yes";
}

// loadfile in the form the engine's client interface reads: from 2.3 (libmpv 0.38) an index
// comes before the per-item options, which before it were the third argument.
std::vector<QByteArray> loadfileCommand(unsigned long apiVersion, const QUrl& media,
                                        const QByteArray& options) {
  std::vector<QByteArray> command{"loadfile", mediaArgument(media), "replace"};
  if (apiVersion >= MPV_MAKE_VERSION(2, 3)) command.push_back("-1");
  command.push_back(options);
  return command;
}

QString shownAddress(const QUrl& media) {
  return media.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

}  // namespace

std::shared_ptr<MpvPlayer> MpvPlayer::create(const PlayerConfiguration& configuration) {
  const media_libs::MpvApi& api = media_libs::mpvApi();
  // The engine parses numbers with the C library, so it refuses to start under a locale whose
  // decimal separator is not a dot; Qt set the user's locale when the application started.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* handle = api.create();
  if (!handle) throw std::runtime_error("the media engine could not create an instance");

  for (const Option& option : optionsFor(configuration)) {
    const int error = api.setOptionString(handle, option.name, option.value.constData());
    if (error < 0) {
      qCDebug(lcMpv).noquote() << QStringLiteral("media engine option %1=%2 refused: %3")
                                .arg(QString::fromLatin1(option.name),
                                     QString::fromUtf8(option.value),
                                     QString::fromUtf8(api.errorString(error)));
    }
  }
  if (const int error = api.initialize(handle); error < 0) {
    api.terminateDestroy(handle);
    throw std::runtime_error(std::string("the media engine could not start: ") +
                             api.errorString(error));
  }

  std::shared_ptr<MpvPlayer> player(new MpvPlayer(api, handle, configuration.openTimeout));
  const QByteArray level = configuration.logLevel.toUtf8();
  api.requestLogMessages(handle, level.isEmpty() ? "no" : level.constData());
  api.observeProperty(handle, kPause, "pause", MPV_FORMAT_FLAG);
  api.observeProperty(handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  api.observeProperty(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
  api.observeProperty(handle, kSpeed, "speed", MPV_FORMAT_DOUBLE);
  api.observeProperty(handle, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  api.observeProperty(handle, kSeeking, "seeking", MPV_FORMAT_FLAG);
  api.observeProperty(handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  // The engine's threads only wake the UI thread up; its events are taken there.
  api.setWakeupCallback(
      handle, [](void* self) { static_cast<MpvPlayer*>(self)->scheduleDrain(); }, player.get());
  return player;
}

MpvPlayer::MpvPlayer(const media_libs::MpvApi& api, mpv_handle* handle, Milliseconds openTimeout)
    : api_(api), handle_(handle), apiVersion_(api.clientApiVersion()), instanceId_(++gCreated) {
  ++gLive;
  openWatch_.setSingleShot(true);
  openWatch_.setInterval(openTimeout);
  connect(&openWatch_, &QTimer::timeout, this, [this] {
    // Stopped, so that nothing it still reads (a playlist that never ends) goes on.
    command({"stop"}, QString());
    refuse(QStringLiteral("nothing to show after %1 s")
               .arg(double(openWatch_.interval()) / 1000.0, 0, 'g', 3));
  });
}

MpvPlayer::~MpvPlayer() { dispose(); }

int MpvPlayer::liveInstances() { return gLive; }
std::uint64_t MpvPlayer::instancesCreated() { return gCreated; }
int MpvPlayer::teardownsRunning() { return Teardowns::instance().running(); }
bool MpvPlayer::waitForTeardowns(Milliseconds timeout) {
  return Teardowns::instance().wait(timeout);
}

void MpvPlayer::scheduleDrain() {
  // Called on the engine's threads. One queued drain takes every event waiting by then.
  if (drainQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

void MpvPlayer::drain() {
  drainQueued_ = false;
  // A listener may drop the last reference to this player.
  const std::shared_ptr<MpvPlayer> keep = shared_from_this();
  while (handle_) {
    const mpv_event* event = api_.waitEvent(handle_, 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    handle(*event);
  }
}

void MpvPlayer::handle(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
      onProperty(*static_cast<const mpv_event_property*>(event.data), event.reply_userdata);
      break;
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* message = static_cast<const mpv_event_log_message*>(event.data);
      QString text = withoutAddressSecrets(QString::fromUtf8(message->text));
      if (text.endsWith('\n')) text.chop(1);
      emit logged({QString::fromUtf8(message->prefix), QString::fromUtf8(message->level), text});
      break;
    }
    case MPV_EVENT_START_FILE:
      loading_ = true;
      loaded_ = false;
      updateDerived();
      break;
    case MPV_EVENT_FILE_LOADED:
      loaded_ = true;
      if (pendingSeek_) seek(*std::exchange(pendingSeek_, std::nullopt));
      updateDerived();
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      // The item shows its first frame: it opened.
      openWatch_.stop();
      loading_ = false;
      updateDerived();
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<const mpv_event_end_file*>(event.data);
      // An item that failed or ended is no longer waited for (one replaced by the next item
      // ends with the reason "stop", after the next one started its wait).
      if (end->reason == MPV_END_FILE_REASON_ERROR || end->reason == MPV_END_FILE_REASON_EOF)
        openWatch_.stop();
      // The next item may still be on its way (its playlists read, its video output awaited).
      loading_ = check_ != nullptr || deferredOpen_.has_value();
      loaded_ = false;
      pendingSeek_.reset();
      updateDerived();
      if (end->reason == MPV_END_FILE_REASON_ERROR) {
        fail(QStringLiteral("cannot play %1: %2")
                 .arg(shownAddress(media_), QString::fromUtf8(api_.errorString(end->error))));
      }
      break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
      replyArrived(event.reply_userdata, event.error);
      break;
    default:
      break;
  }
}

namespace {

// Stores a new value and sends its signal, when it differs from the one stored.
template <class T>
void change(MpvPlayer* player, T& stored, T value, void (Player::*changed)(T)) {
  if (value == stored) return;
  stored = value;
  (player->*changed)(value);
}

}  // namespace

void MpvPlayer::onProperty(const mpv_event_property& property, std::uint64_t id) {
  const bool has = property.format != MPV_FORMAT_NONE && property.data;
  const auto flag = [&] { return has && *static_cast<const int*>(property.data) != 0; };
  const auto number = [&] { return has ? *static_cast<const double*>(property.data) : 0.0; };
  switch (id) {
    case kPause: paused_ = flag(); break;
    case kPausedForCache: pausedForCache_ = flag(); break;
    case kSeeking: seeking_ = flag(); break;
    case kEofReached: eofReached_ = flag(); break;
    // Unknown between items: the position starts over.
    case kTimePos:
      return change(this, state_.position, fromSeconds(number()), &Player::positionChanged);
    case kDuration:
      return change(this, state_.duration, fromSeconds(number()), &Player::durationChanged);
    case kSpeed: return change(this, state_.rate, has ? number() : 1.0, &Player::rateChanged);
    default: return;
  }
  updateDerived();
}

void MpvPlayer::updateDerived() {
  const bool playing = loaded_ && !paused_ && !eofReached_;
  const bool buffering = loading_ || pausedForCache_ || (loaded_ && seeking_);
  const bool completed = loaded_ && eofReached_;
  // Each change is stored before any is sent, so every listener reads one consistent state.
  const bool playingMoved = std::exchange(state_.playing, playing) != playing;
  const bool bufferingMoved = std::exchange(state_.buffering, buffering) != buffering;
  const bool completedMoved = std::exchange(state_.completed, completed) != completed;
  if (playingMoved) DisplayAwake::instance().hold(this, playing);
  // A slot may dispose of the player: nothing is sent after that.
  if (playingMoved) emit playingChanged(playing);
  if (bufferingMoved && handle_) emit bufferingChanged(buffering);
  if (completedMoved && handle_) emit completedChanged(completed);
}

std::uint64_t MpvPlayer::expectReply(QString what, bool ends) {
  const std::uint64_t id = nextReply_++;
  replies_.insert(id, {std::move(what), ends});
  return id;
}

void MpvPlayer::replyArrived(std::uint64_t id, int error) {
  const Reply reply = replies_.take(id);
  if (error >= 0 || reply.what.isEmpty()) return;
  const QString text =
      QStringLiteral("%1 failed: %2").arg(reply.what, QString::fromUtf8(api_.errorString(error)));
  if (reply.ends) {
    fail(text);
  } else {
    emit errorOccurred(text);
  }
}

void MpvPlayer::fail(const QString& text) {
  emit errorOccurred(text);
  // A slot of errorOccurred may have disposed of the player.
  if (handle_) emit failed(text);
}

void MpvPlayer::reportError(const QString& text) {
  if (handle_) emit errorOccurred(text);
}

void MpvPlayer::command(std::vector<QByteArray> arguments, QString what, bool ends) {
  if (!handle_) return;
  std::vector<const char*> argv;
  for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
  argv.push_back(nullptr);
  const std::uint64_t id = expectReply(what, ends);
  if (const int error = api_.commandAsync(handle_, id, argv.data()); error < 0) {
    replyArrived(id, error);
  }
}

void MpvPlayer::setFlag(const char* name, bool value, QString what) {
  if (!handle_) return;
  int flag = value ? 1 : 0;
  const std::uint64_t id = expectReply(std::move(what));
  if (const int error = api_.setPropertyAsync(handle_, id, name, MPV_FORMAT_FLAG, &flag);
      error < 0) {
    replyArrived(id, error);
  }
}

void MpvPlayer::setProperty(const char* name, double value) {
  if (!handle_) return;
  const std::uint64_t id = expectReply(QStringLiteral("setting %1").arg(QLatin1String(name)));
  if (const int error = api_.setPropertyAsync(handle_, id, name, MPV_FORMAT_DOUBLE, &value);
      error < 0) {
    replyArrived(id, error);
  }
}

void MpvPlayer::open(const QUrl& media, bool play, MediaFormat format) {
  if (!handle_) return;
  media_ = media;
  format_ = format;
  pendingSeek_.reset();
  deferredOpen_.reset();
  check_.reset();
  lostItem_.reset();
  if (format != MediaFormat::Hls) {
    openWatch_.start();
    return startItem(play);
  }
  // The current item stops while the next one's playlists are read.
  if (loaded_ || loading_) command({"stop"}, QString());
  loading_ = true;
  updateDerived();
  openWatch_.start();
  // The playlists are read first: the engine's demuxer would follow a loop of them for ever.
  check_ = std::make_unique<HlsPlaylistCheck>(media, [this, play](const QString& refused) {
    check_.reset();
    if (!refused.isEmpty()) return refuse(refused);
    startItem(play);
  });
}

void MpvPlayer::startItem(bool play) {
  if (videoOutputExpected_ && !videoOutputReady_) {
    // The item waits for its video output to be able to draw (until a view of it shows); that
    // wait is not the item's.
    deferredOpen_ = play;
    openWatch_.stop();
    loading_ = true;
    updateDerived();
    return;
  }
  load(play, {});
}

void MpvPlayer::refuse(const QString& why) {
  openWatch_.stop();
  check_.reset();
  deferredOpen_.reset();
  pendingSeek_.reset();
  loading_ = false;
  updateDerived();
  fail(QStringLiteral("cannot play %1: %2").arg(shownAddress(media_), why));
}

void MpvPlayer::load(bool play, std::optional<Milliseconds> start) {
  openWatch_.start();
  // Paused or not as an option of the item itself: a pause that the engine makes as the item
  // before it ends (it keeps ended items open, paused) cannot overtake it.
  QByteArray options = play ? "pause=no" : "pause=yes";
  if (start) options += ",start=" + seconds(*start);
  if (const QByteArray own = itemOptions(format_); !own.isEmpty()) options += ',' + own;
  command(loadfileCommand(apiVersion_, media_, options),
          QStringLiteral("opening %1").arg(shownAddress(media_)), /*ends=*/true);
}

void MpvPlayer::play() {
  // At the end of an item, playing starts it over.
  if (state_.completed) seek(Milliseconds(0));
  setFlag("pause", false, QStringLiteral("playing"));
}

void MpvPlayer::pause() { setFlag("pause", true, QStringLiteral("pausing")); }

void MpvPlayer::playOrPause() {
  if (state_.playing) {
    pause();
  } else {
    play();
  }
}

void MpvPlayer::seek(Milliseconds position) {
  if (!handle_) return;
  if (position < Milliseconds(0)) position = Milliseconds(0);
  // Nothing to seek in yet: the seek waits for the item being opened.
  if (!loaded_) {
    if (loading_) pendingSeek_ = position;
    return;
  }
  command({"seek", seconds(position), "absolute+exact"}, QStringLiteral("seeking"));
}

void MpvPlayer::setRate(double rate) {
  if (!(rate > 0) || !std::isfinite(rate)) return;
  setProperty("speed", rate);
}

void MpvPlayer::expectVideoOutput(bool expect) {
  videoOutputExpected_ = expect;
  if (!expect) openDeferred();
}

void MpvPlayer::openDeferred() {
  if (auto play = std::exchange(deferredOpen_, std::nullopt)) load(*play, {});
}

void MpvPlayer::setVideoOutputReady(bool ready) {
  if (!handle_) return;
  videoOutputReady_ = ready;
  const char* output = ready ? "libmpv" : "null";
  api_.setPropertyAsync(handle_, expectReply({}), "vo", MPV_FORMAT_STRING, &output);
  if (!ready) {
    // The engine ends an item whose render context goes while it plays its picture: it is
    // opened again, where it was and as it was, once a render context is back.
    // (An item whose playlists are being read opens when they are.)
    if (!check_ && (loaded_ || loading_)) lostItem_ = {state_.position, state_.playing || loading_};
    return;
  }
  if (auto lost = std::exchange(lostItem_, std::nullopt); lost && !deferredOpen_) {
    load(lost->playing, lost->position);
  }
  openDeferred();
}

int MpvPlayer::onTeardown(std::function<void()> hook) {
  const int id = nextTeardown_++;
  teardown_.emplace(id, std::move(hook));
  return id;
}

void MpvPlayer::removeTeardown(int id) { teardown_.erase(id); }

void MpvPlayer::dispose() {
  if (!handle_) return;
  check_.reset();
  openWatch_.stop();
  deferredOpen_.reset();
  // Render contexts first: freeing one after its instance is gone aborts the process.
  for (auto hooks = std::exchange(teardown_, {}); auto& [id, hook] : hooks) hook();
  api_.setWakeupCallback(handle_, nullptr, nullptr);
  // The sound stops now; the instance goes on its own thread.
  const char* stop[] = {"stop", nullptr};
  api_.commandAsync(handle_, 0, stop);
  // The instance counts as alive until its teardown has finished.
  Teardowns::instance().run(api_, std::exchange(handle_, nullptr));

  state_.playing = false;
  state_.buffering = false;
  DisplayAwake::instance().hold(this, false);
  replies_.clear();
}

}  // namespace video_player
