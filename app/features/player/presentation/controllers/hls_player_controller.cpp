#include "hls_player_controller.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "features/player/data/repo/hls_player_repo.h"
#include "features/player/presentation/screens/hls_fullscreen_page.h"
#include "features/player/presentation/system_ui.h"

#include <engine/components.h>
#include <framework/router.h>
#include <framework/task.h>
#include <media_libs/media_libs.h>
#include <plugins/registrations.h>

#include <QUrl>

HlsPlayerController::HlsPlayerController(const QVariantMap& arguments)
    : videoId(arguments.value(QStringLiteral("videoId")).typeId() == QMetaType::QString
                  ? arguments.value(QStringLiteral("videoId")).toString()
                  : QString()) {}

HlsPlayerController* HlsPlayerController::fromRoute() {
  return new HlsPlayerController(framework::Router::instance().arguments());
}

const QList<HlsPlayerController::Speed>& HlsPlayerController::speeds() {
  static const QList<Speed> entries{
      {QStringLiteral("1x"), 1.0}, {QStringLiteral("1.5x"), 1.5}, {QStringLiteral("2x"), 2.0}};
  return entries;
}

void HlsPlayerController::onInit() {
  auto& components = engine::ComponentRegistry::instance();
  try {
    // 1. The media back end is loaded at start-up; asking again does nothing then.
    components.get<media_libs::MediaLibraries>(plugins::kMediaLibs)->ensureInitialized();
    // 2. The player of this page.
    auto video = components.get<video_player::VideoPlayer>(plugins::kVideoOutput);
    player = video->createPlayer();
    // 3. The playlist load runs on its own.
    framework::spawn(getVideo(), QStringLiteral("getVideo"));
    // 4.
    qCDebug(lcPlayer).noquote() << QStringLiteral("🎬 videoId: ") + videoId;
    // 5. The video output the page and the full-screen page draw.
    videoController = video->createVideoController(player);
  } catch (const std::exception& error) {
    // Without a player nothing can play: the page says why.
    qCDebug(lcPlayer).noquote() << QStringLiteral("💥 the player cannot start: ") + ::errorText(error);
    errorText.set(playerFailureText(::errorText(error)));
    return;
  }
  // 6. One debug line per event; the player sends none after it was disposed.
  using video_player::Player;
  connect(player.get(), &Player::errorOccurred, this, [](const QString& error) {
    qCDebug(lcPlayer).noquote() << QStringLiteral("PLAYER ERROR => ") + error;
  });
  connect(player.get(), &Player::logged, this, [](const video_player::LogEntry& entry) {
    qCDebug(lcPlayer).noquote() << QStringLiteral("PLAYER LOG => ") + entry.toString();
  });
  connect(player.get(), &Player::bufferingChanged, this, [](bool buffering) {
    qCDebug(lcPlayer).noquote() << QStringLiteral("BUFFERING => ") + (buffering ? "true" : "false");
  });
  connect(player.get(), &Player::playingChanged, this, [](bool playing) {
    qCDebug(lcPlayer).noquote() << QStringLiteral("PLAYING => ") + (playing ? "true" : "false");
  });
  // A lesson the player cannot open (or play on) says why on the page, as a failed load does.
  connect(player.get(), &Player::failed, this,
          [this](const QString& failure) { errorText.set(playerFailureText(failure)); });
}

QString HlsPlayerController::playerFailureText(const QString& failure) {
  return QStringLiteral("حدث خطأ أثناء تحميل الفيديو\n\nتفاصيل: ") + failure;
}

framework::ControllerTask<> HlsPlayerController::getVideo() {
  isLoading.set(true);
  errorText.set(std::nullopt);
  const PlaylistLoad load = co_await HlsPlayerRepo::loadPlaylist(videoId);
  if (load.file && player) {
    player->open(QUrl::fromLocalFile(*load.file), true, video_player::MediaFormat::Hls);
    qCDebug(lcPlayer).noquote() << QStringLiteral("▶️ تم فتح الفيديو في المشغل");
  } else {
    errorText.set(load.errorText);
  }
  isLoading.set(false);
}

void HlsPlayerController::playOrPause() {
  if (player) player->playOrPause();
}

void HlsPlayerController::setSpeed(double rate) {
  if (player) player->setRate(rate);
}

void HlsPlayerController::openFullscreen() {
  if (videoController) openHlsFullscreenPage(videoController);
}

void HlsPlayerController::onClose() {
  // Neither request is awaited.
  framework::spawn(SystemUi::setMode(SystemUiMode::EdgeToEdge));
  framework::spawn(
      SystemUi::setPreferredOrientations({Orientation::PortraitUp, Orientation::PortraitDown}));
  // Stops playback at once and releases the media engine's instance.
  if (player) player->dispose();
}
