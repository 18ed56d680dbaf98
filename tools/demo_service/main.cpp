// Runs the fake Student API with the sample data set until SIGTERM or SIGINT.
// Prints "TAMREL_API_BASE_URL=http://127.0.0.1:PORT" on standard output once listening, and one
// line per answered request (method, path, status) on standard error. Header values and bodies
// are never logged: they carry passwords and access tokens. The one exception is the demo's
// stand-in for WhatsApp: each password the service "sends" (sign-up, forgotten password) is
// printed on standard error as "WhatsApp to <number>: <password>", since that is the only way a
// demo account made by sign-up can be used. What students send from the lesson and exam pages
// (comments, attendance, exam marks) is printed too, as it arrived.
//
// It also serves the demo lesson's video: an HLS stream made with ffmpeg (when the service is
// built, or here at start when it is missing), answered by "GetVideo" for kDemoLessonVideoId and
// for every HLS lesson of the catalogue with a playlist whose segments are addresses of this
// service.

#include "course_art.h"
#include "fake_hls_server.h"
#include "fake_student_api.h"
#include "lesson_records.h"
#include "youtube_media.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> g_stopSignal{0};

extern "C" void onStopSignal(int signal) { g_stopSignal.store(signal); }

// Serves the demo lesson's stream under /media/demo-lesson and its playlist through "GetVideo".
void installDemoLesson(FakeStudentApi& api) {
  const QString folder = QStringLiteral(TAMREL_DEMO_LESSON_DIR);
  const QString playlistFile = QDir(folder).filePath(QStringLiteral("index.m3u8"));
  if (!QFile::exists(playlistFile)) {
    std::fprintf(stderr, "tamrel_demo_service: making the demo lesson's video with ffmpeg\n");
    QProcess::execute(QStringLiteral(TAMREL_MAKE_HLS_STREAM),
                      {folder, QStringLiteral("30"), QStringLiteral("640x360")});
  }
  const QString prefix = QStringLiteral("/media/demo-lesson");
  QFile playlist(playlistFile);
  if (!installHlsStream(api, folder, prefix) || !playlist.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "tamrel_demo_service: the demo lesson's video is missing (%s)\n",
                 qPrintable(folder));
    return;
  }
  // Every HLS lesson of the catalogue plays the one demo stream.
  const QByteArray lesson = absolutePlaylist(playlist.readAll(), QUrl(api.baseUrl() + prefix + u'/'));
  StudentApiData& data = api.data();
  data.videoPlaylists.insert(QString::fromLatin1(kDemoLessonVideoId), lesson);
  for (const FakeCourse& course : data.courses)
    for (const FakeUnit& unit : course.units)
      for (const FakeChapter& chapter : unit.chapters)
        for (const FakeLesson& video : chapter.lessons)
          if (video.type == QLatin1String("HLS")) data.videoPlaylists.insert(video.cdn, lesson);
  std::fprintf(stderr, "demo lesson: videoId %s, and every HLS lesson of the catalogue\n",
               kDemoLessonVideoId);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tamrel_demo_service"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local Student API for the demo run."));
  parser.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"),
                                      QStringLiteral("Port to listen on; 0 picks a free one."),
                                      QStringLiteral("N"), QStringLiteral("0"));
  parser.addOption(portOption);
  parser.process(app);

  bool portOk = false;
  const uint port = parser.value(portOption).toUInt(&portOk);
  if (!portOk || port > 65535) {
    std::fprintf(stderr, "tamrel_demo_service: --port needs a number from 0 to 65535\n");
    return 2;
  }

  FakeStudentApi api;
  api.installDefaultOperations();
  seedDemoData(api.data());
  qsizetype whatsAppShown = 0;
  QObject::connect(&api, &FakeStudentApi::responseSent,
                   [&api, &whatsAppShown](const RecordedRequest& request, int status) {
                     std::fprintf(stderr, "%s %s %d\n", request.method.constData(),
                                  request.path.toUtf8().constData(), status);
                     const auto& sent = api.data().whatsAppMessages;
                     for (; whatsAppShown < sent.size(); ++whatsAppShown) {
                       std::fprintf(stderr, "WhatsApp to %s: %s\n",
                                    sent[whatsAppShown].phoneNumber.toUtf8().constData(),
                                    sent[whatsAppShown].password.toUtf8().constData());
                     }
                     printLessonRecords(api.data());
                     std::fflush(stderr);
                   });
  if (!api.start(quint16(port))) {
    std::fprintf(stderr, "tamrel_demo_service: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }

  // The handlers only set a flag; the event loop looks at it and quits.
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGINT, onStopSignal);
  QTimer stopCheck;
  QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
    if (g_stopSignal.load() != 0) QCoreApplication::quit();
  });
  stopCheck.start(50);

  // Every course image that is a path on the service is drawn on first request and kept.
  for (const FakeCourse& course : api.data().courses) {
    if (!course.image.startsWith(u'/')) continue;
    api.setHandler("GET", course.image,
                   [id = course.id, subject = course.subject, png = QByteArray()](
                       const RecordedRequest&) mutable {
                     if (png.isEmpty()) png = drawCourseImage(id, subject);
                     CannedResponse answer;
                     answer.body = png;
                     answer.contentType = "image/png";
                     return answer;
                   });
  }

  // The application's download page, which the settings tab opens in the browser.
  CannedResponse downloadPage;
  downloadPage.contentType = "text/html; charset=utf-8";
  downloadPage.body = QStringLiteral(
      "<!doctype html><html lang=\"ar\" dir=\"rtl\"><meta charset=\"utf-8\">"
      "<title>تحميل تطبيق Tamrel</title><h1>تحميل تطبيق Tamrel</h1>"
      "<p>هذه صفحة التحميل في الخدمة التجريبية.</p></html>").toUtf8();
  api.setResponse("GET", QStringLiteral("/downloads/app"), downloadPage);

  installDemoLesson(api);
  installYoutubeMedia(api);

  std::printf("TAMREL_API_BASE_URL=%s\n", api.baseUrl().toUtf8().constData());
  std::fflush(stdout);
  return app.exec();
}
