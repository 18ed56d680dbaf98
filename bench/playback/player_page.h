#pragma once

// The program's HLS player page, as a student opens a lesson, for the playback benchmarks: the
// application's root in a window, the fake Student API of the caller answering "GetVideo" with
// the playlist given, and the player page opened on that lesson.

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "fake_student_api.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "operations/operations.h"

#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>
#include <video_player/video_player.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace bench {

// Has `api` (started) answer with the lesson's playlist, shows `window` at the size given with
// the application's root in it and opens the player page on the lesson. The page's controller,
// or null when it has no player.
inline HlsPlayerController* openPlayerPage(FakeStudentApi& api, const QByteArray& playlist,
                                           QWidget& window, QSize size) {
  addVideoOperations(api, api.data());
  const QString videoId = QStringLiteral("bench-lesson");
  api.data().videoPlaylists.insert(videoId, playlist);
  qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());
  video_player::registerDirectly();

  using namespace framework;
  Translations::setLocale(LocaleId{QStringLiteral("ar"), {}});
  Translations::addTables(AppTranslations::keys());
  Router::instance().setPages(getPages());
  QApplication::setLayoutDirection(Qt::LeftToRight);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppRoot(AppConfig{QStringLiteral("Tamrel"), QStringLiteral("GE_SS_Two")}));
  window.resize(size);
  window.show();
  Router::instance().open(Routes::videoPlayerScreen, {{QStringLiteral("videoId"), videoId}});
  auto* controller = Registry::find<HlsPlayerController>();
  return controller && controller->player ? controller : nullptr;
}

// What openPlayerPage set up, taken down.
inline void closePlayerPage() {
  framework::Router::instance().reset();
  framework::Registry::reset();
}

}  // namespace bench
