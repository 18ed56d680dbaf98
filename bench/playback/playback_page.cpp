// The program's HLS player page, as a student opens a lesson: the page asks the Student API (a
// fake one in this process, answering "GetVideo" with the playlist file given) for the playlist
// and plays it in a window of the given size until the lesson ends. bench/playback/run.py
// measures its CPU time against the mpv program's.
//
// usage: bench_playback_page PLAYLIST_FILE WIDTH HEIGHT

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "fake_student_api.h"
#include "features/player/presentation/controllers/hls_player_controller.h"
#include "operations/operations.h"

#include <engine/components.h>
#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>
#include <plugins/registrations.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PLAYLIST_FILE WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  QFile playlist(QString::fromLocal8Bit(argv[1]));
  if (!playlist.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  FakeStudentApi api;
  addVideoOperations(api, api.data());
  const QString videoId = QStringLiteral("bench-lesson");
  api.data().videoPlaylists.insert(videoId, playlist.readAll());
  if (!api.start()) return 1;
  qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());

  video_player::registerDirectly();

  // The application's root, with the player page as its first page.
  using namespace framework;
  Translations::setLocale(LocaleId{QStringLiteral("ar"), {}});
  Translations::addTables(AppTranslations::keys());
  Router::instance().setPages(getPages());
  QApplication::setLayoutDirection(Qt::LeftToRight);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppRoot(AppConfig{QStringLiteral("Tamrel"), QStringLiteral("GE_SS_Two")}));
  window.resize(QString::fromUtf8(argv[2]).toInt(), QString::fromUtf8(argv[3]).toInt());
  window.show();
  Router::instance().open(Routes::videoPlayerScreen, {{QStringLiteral("videoId"), videoId}});

  auto* controller = Registry::find<HlsPlayerController>();
  if (!controller->player) return 1;
  int result = 0;
  auto ended = controller->player->completedStream().listen([&](bool completed) {
    if (completed) application.quit();
  });
  auto failed = controller->errorText.listen([&](const std::optional<QString>& error) {
    if (!error) return;
    std::fprintf(stderr, "%s\n", qPrintable(*error));
    result = 1;
    application.quit();
  });
  application.exec();
  Router::instance().reset();
  Registry::reset();
  return result;
}
