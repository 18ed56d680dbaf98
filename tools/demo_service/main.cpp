// Runs the fake Student API with the sample data set until SIGTERM or SIGINT.
// Prints "TAMREL_API_BASE_URL=http://127.0.0.1:PORT" on standard output once listening, and one
// line per answered request (method, path, status) on standard error. Header values and bodies
// are never logged: they carry passwords and access tokens. The one exception is the demo's
// stand-in for WhatsApp: each password the service "sends" (sign-up, forgotten password) is
// printed on standard error as "WhatsApp to <number>: <password>", since that is the only way a
// demo account made by sign-up can be used.

#include "course_art.h"
#include "fake_student_api.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> g_stopSignal{0};

extern "C" void onStopSignal(int signal) { g_stopSignal.store(signal); }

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

  std::printf("TAMREL_API_BASE_URL=%s\n", api.baseUrl().toUtf8().constData());
  std::fflush(stdout);
  return app.exec();
}
