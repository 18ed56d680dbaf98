#pragma once

// A request still waiting when the application ends must not leave a network client's thread
// running while the process exits (such a thread crashed the exit). A probe program starts one
// request to a server that accepts and never answers, ends the application while the request
// waits, and reports the network threads left; a test runs the probe and reads its report.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace testing {

inline const QByteArray kNoNetworkThreadLeft = "network threads after the application: 0";

// The probe's side: `start` begins the request at `url` and may leave its task running. Never
// returns; exits with 0 when no network thread is left, 1 when one is, 3 when no request came.
[[noreturn]] inline void endTheApplicationWhileARequestWaits(
    int argc, char** argv, const std::function<void(const QString& url)>& start) {
  auto* application = new QCoreApplication(argc, argv);
  auto* silent = new QTcpServer(application);
  if (!silent->listen(QHostAddress::LocalHost)) std::_Exit(2);
  QObject::connect(silent, &QTcpServer::newConnection, application, &QCoreApplication::quit);
  QTimer::singleShot(20000, application, [] { QCoreApplication::exit(3); });
  start(QStringLiteral("http://127.0.0.1:%1/").arg(silent->serverPort()));
  // Until the request has connected and waits for its answer.
  if (const int code = application->exec(); code != 0) std::_Exit(code);
  delete application;

  // A client's thread that was stopped may still be ending in the system for a moment after its
  // client has waited for it (the thread's own clean-up after Qt's): such a thread is waited out,
  // a thread still running is not, and counts.
  const auto networkThreads = [] {
    qsizetype count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
      // Qt names each client's thread "QNetworkAccessManager thread" (cut to 15 bytes there).
      if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess")) ++count;
    }
    return count;
  };
  qsizetype left = networkThreads();
  for (int waited = 0; left > 0 && waited < 5000; waited += 10) {
    QThread::msleep(10);
    left = networkThreads();
  }
  std::printf("network threads after the application: %lld\n", static_cast<long long>(left));
  std::fflush(stdout);
  // Ends here: a thread left running may crash the exit itself, which is not what is asked.
  std::_Exit(left == 0 ? 0 : 1);
}

// The test's side: the probe's report, or what went wrong instead.
inline QByteArray reportOfProbe(const QString& program, const QStringList& arguments = {}) {
  QProcess probe;
  probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe.start(program, arguments);
  if (!probe.waitForFinished(60000)) return "the probe did not end";
  if (probe.exitStatus() != QProcess::NormalExit) return "the probe crashed";
  if (probe.exitCode() == 3) return "the probe's request never reached the server";
  return probe.readAllStandardOutput().trimmed();
}

}  // namespace testing
