#include "windows_youtube_stream_state.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "core/utils/shown_text.h"
#include "features/youtube/data/youtube_video_id.h"

#include <engine/components.h>
#include <framework/task.h>
#include <media_libs/media_libs.h>
#include <plugins/registrations.h>


using video_player::Milliseconds;

WindowsYoutubeStreamState::WindowsYoutubeStreamState(QString url, YoutubeResolverOptions options)
    : youtubeUrl(std::move(url)),
      client(std::make_unique<YoutubeStreamResolver>(std::move(options))) {}

WindowsYoutubeStreamState::~WindowsYoutubeStreamState() { close(); }

QString WindowsYoutubeStreamState::invalidLinkText(const QString& text) {
  return QStringLiteral("Invalid argument(s): Invalid YouTube video ID or URL: \"%1\"")
      .arg(shownText(text));
}

QString WindowsYoutubeStreamState::shownError(const QString& failure) {
  return QStringLiteral("تعذر تشغيل فيديو اليوتيوب على Windows.\n\n") + failure;
}

void WindowsYoutubeStreamState::start() {
  if (makePlayer()) emit playerReplaced();
  framework::spawn(boot(), QStringLiteral("youtube boot"));
}

std::optional<QString> WindowsYoutubeStreamState::videoIdString() const {
  return parseYoutubeVideoId(youtubeUrl);
}

bool WindowsYoutubeStreamState::makePlayer() {
  auto& components = engine::ComponentRegistry::instance();
  try {
    components.get<media_libs::MediaLibraries>(plugins::kMediaLibs)->ensureInitialized();
    auto video = components.get<video_player::VideoPlayer>(plugins::kVideoOutput);
    auto made = video->createPlayer();
    videoController = video->createVideoController(made);
    player = std::move(made);
  } catch (const std::exception& failure) {
    qCDebug(lcYoutube).noquote() << QStringLiteral("💥 the YouTube player cannot start: ") +
                              ::errorText(failure);
    error.set(shownError(QStringLiteral("Exception: ") + ::errorText(failure)));
    return false;
  }
  opened_ = false;
  // Only this player's news reaches the page: a stream that plays clears an earlier failure, a
  // stream that cannot be opened or played on says why.
  using video_player::Player;
  connect(player.get(), &Player::playingChanged, this, [this](bool playing) {
    if (playing && !isClosed()) error.set(std::nullopt);
  });
  connect(player.get(), &Player::failed, this, [this](const QString& failure) {
    if (!isClosed()) error.set(shownError(shownText(failure)));
  });
  return true;
}

void WindowsYoutubeStreamState::disposePlayer() {
  if (!player) return;
  // Nothing of this player reaches the page any more.
  disconnect(player.get(), nullptr, this, nullptr);
  player->dispose();
}

framework::ControllerTask<> WindowsYoutubeStreamState::boot() {
  try {
    // 1. The id, then the video's muxed streams.
    const std::optional<QString> videoId = videoIdString();
    if (!videoId) throw AppError(invalidLinkText(youtubeUrl));
    QList<MuxedStream> found = co_await client->getMuxedStreams(*videoId);
    // 2.
    if (found.isEmpty())
      throw AppError(QStringLiteral("Exception: No muxed stream available for this video."));
    // 3, 4. Best first; the best plays.
    found = rankedStreams(std::move(found));
    // 5.
    streams.set(found);
    selected.set(found.first());
    error.set(std::nullopt);
    // 6.
    playSelected();
  } catch (const std::exception& failure) {
    // 7.
    error.set(shownError(::errorText(failure)));
  } catch (const YoutubeResolverClosed&) {
    // The page went away while the resolver ran.
  }
}

void WindowsYoutubeStreamState::choose(const MuxedStream& stream) {
  if (isClosed()) return;
  selected.set(stream);
  playSelected();
}

void WindowsYoutubeStreamState::playSelected() {
  const std::optional<MuxedStream>& stream = selected.peek();
  if (!stream || isClosed()) return;
  Milliseconds resumeAt{0};
  if (opened_ || !player) {
    // Another stream played (or no player could be made): a new player takes over, where the
    // earlier one was.
    if (player) resumeAt = player->state().position;
    disposePlayer();
    player.reset();
    videoController.reset();
    const bool made = makePlayer();
    emit playerReplaced();
    if (!made) return;
  }
  opened_ = true;
  qCDebug(lcYoutube).noquote() << QStringLiteral("▶️ YouTube stream: ") + labelFor(*stream);
  if (resumeAt <= Milliseconds(0)) {
    player->open(stream->url, true);
    return;
  }
  // Opened paused; once its length is known it is sought to where the earlier stream was and
  // played from there.
  player->open(stream->url, false);
  auto resume = std::make_shared<QMetaObject::Connection>();
  *resume = connect(player.get(), &video_player::Player::durationChanged, this,
                    [resume, resumeAt, current = player.get()](Milliseconds length) {
                      if (length <= Milliseconds(0)) return;
                      disconnect(*resume);
                      current->seek(std::min(resumeAt, length));
                      current->play();
                    });
}

void WindowsYoutubeStreamState::onClose() {
  // The resolver's program is killed; the player stops at once.
  client->close();
  disposePlayer();
}
