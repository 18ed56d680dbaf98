// The player page with a lesson whose master playlist names a second master that names the
// first (a -> b -> a), against the same page playing a well-formed lesson: the page stays open
// for the seconds given, then goes back. Prints one line: the process's peak resident memory,
// how long back took until the event loop answered again, when the page showed an error (if it
// did) and how many playlists the server was asked for. bench/playback/looping.py runs both
// kinds alternately.
//
// usage: bench_looping_playlist loop SECONDS
//        bench_looping_playlist lesson SECONDS STREAM_FOLDER

#include "player_page.h"

#include <fake_hls_server.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// The peak resident memory of this process so far, in MiB (Linux).
double peakResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  }
  return -1;
}

QByteArray master(const QByteArray& named) {
  return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\n" + named + '\n';
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if (argc < 3 || (mode != "loop" && mode != "lesson") || (mode == "lesson" && argc < 4)) {
    std::fprintf(stderr, "usage: %s loop SECONDS | lesson SECONDS STREAM_FOLDER\n", argv[0]);
    return 2;
  }
  const int seconds = QByteArray(argv[2]).toInt();

  FakeStudentApi api;
  if (!api.start()) return 1;
  std::unique_ptr<FakeHlsServer> stream;
  QByteArray playlist;
  int playlistRequests = 0;
  if (mode == "loop") {
    const QByteArray base = api.baseUrl().toUtf8();
    const CannedResponse a{200, master(base + "/loop/b.m3u8"), "application/vnd.apple.mpegurl"};
    const CannedResponse b{200, master(base + "/loop/a.m3u8"), "application/vnd.apple.mpegurl"};
    api.setResponse("GET", QStringLiteral("/loop/a.m3u8"), a);
    api.setResponse("GET", QStringLiteral("/loop/b.m3u8"), b);
    QObject::connect(&api, &FakeStudentApi::requestReceived, [&](const RecordedRequest& request) {
      if (request.path.startsWith(QLatin1String("/loop/"))) ++playlistRequests;
    });
    playlist = a.body;
  } else {
    stream = std::make_unique<FakeHlsServer>(QString::fromLocal8Bit(argv[3]));
    if (!stream->start()) return 1;
    playlist = stream->absolutePlaylist();
  }

  QWidget window;
  auto* controller = bench::openPlayerPage(api, playlist, window, QSize(1280, 720));
  if (!controller) return 1;
  QElapsedTimer opened;
  opened.start();
  qint64 errorAfter = -1;
  auto failed = controller->errorText.listen([&](const std::optional<QString>& error) {
    if (error && errorAfter < 0) errorAfter = opened.elapsed();
  });
  QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
  application.exec();

  const double peak = peakResidentMiB();
  // Back, then the first turn of the event loop after it: what the student waits for.
  QElapsedTimer back;
  back.start();
  framework::Router::instance().back();
  QTimer::singleShot(0, &application, &QApplication::quit);
  application.exec();
  const qint64 backMs = back.elapsed();

  std::printf("mode=%s seconds=%d peak_rss_mib=%.1f back_ms=%lld error_after_ms=%lld "
              "playlist_requests=%d\n",
              mode.constData(), seconds, peak, static_cast<long long>(backMs),
              static_cast<long long>(errorAfter), playlistRequests);
  bench::closePlayerPage();
  return 0;
}
