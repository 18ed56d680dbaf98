// The program's YouTube lesson page, as a student opens a YouTube lesson: the page asks the
// resolver that TAMREL_YOUTUBE_RESOLVER names (the demo resolver, whose streams are addresses
// under TAMREL_API_BASE_URL) for the video's streams and plays the best one in a window of the
// given size until it ends. bench/playback/youtube.py measures its CPU time against the mpv
// program's.
//
// usage: bench_youtube_page VIDEO_ID WIDTH HEIGHT

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "features/youtube/presentation/controllers/windows_youtube_stream_state.h"
#include "features/youtube/presentation/screens/youtube_player_screen.h"

#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>
#include <video_player/video_player.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s VIDEO_ID WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  video_player::registerDirectly();
  using namespace framework;
  Translations::setLocale(LocaleId{QStringLiteral("ar"), {}});
  Translations::addTables(AppTranslations::keys());
  Router::instance().setPages(getPages());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppRoot(AppConfig{QStringLiteral("Tamrel"), QStringLiteral("GE_SS_Two")}));
  window.resize(QString::fromUtf8(argv[2]).toInt(), QString::fromUtf8(argv[3]).toInt());
  window.show();
  Router::instance().open(Routes::youtubePlayerScreen,
                          {{QStringLiteral("youtubeUrl"), QString::fromUtf8(argv[1])}});
  auto* page = qobject_cast<YoutubePlayerScreen*>(Router::instance().currentPage());
  if (!page || !page->streamView()->state().player) return 1;
  WindowsYoutubeStreamState& state = page->streamView()->state();

  int result = 0;
  QObject::connect(state.player.get(), &video_player::Player::completedChanged, &application,
                   [&](bool completed) {
                     if (completed) application.quit();
                   });
  auto failed = state.error.listen([&](const std::optional<QString>& error) {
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
