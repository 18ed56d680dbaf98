// The program's HLS player page, as a student opens a lesson: the page asks the Student API (a
// fake one in this process, answering "GetVideo" with the playlist file given) for the playlist
// and plays it in a window of the given size until the lesson ends. bench/playback/run.py
// measures its CPU time against the mpv program's.
//
// usage: bench_playback_page PLAYLIST_FILE WIDTH HEIGHT

#include "player_page.h"

#include <QFile>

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
  if (!api.start()) return 1;
  QWidget window;
  auto* controller = bench::openPlayerPage(
      api, playlist.readAll(), window,
      QSize(QString::fromUtf8(argv[2]).toInt(), QString::fromUtf8(argv[3]).toInt()));
  if (!controller) return 1;
  int result = 0;
  QObject::connect(controller->player.get(), &video_player::Player::completedChanged, &application,
                   [&](bool completed) {
                     if (completed) application.quit();
                   });
  auto failed = controller->errorText.listen([&](const std::optional<QString>& error) {
    if (!error) return;
    std::fprintf(stderr, "%s\n", qPrintable(*error));
    result = 1;
    application.quit();
  });
  application.exec();
  bench::closePlayerPage();
  return result;
}
