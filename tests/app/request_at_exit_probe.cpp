// Starts one request that never gets an answer, ends the application while it waits, and then
// prints the network threads still running and exits with 1 if there is any. The request is
// either a Student API call ("api") or the public address lookup ("echo").

#include "core/services/remote/api_service.h"
#include "core/utils/device_net_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QStringList networkThreads() {
  QStringList names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly)) continue;
    const QString name = QString::fromUtf8(comm.readAll().trimmed());
    // Qt names each client's thread "QNetworkAccessManager thread" (cut to 15 bytes here).
    if (name.startsWith(QStringLiteral("QNetworkAccess"))) names << name;
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QByteArray kind = argv[1];
  auto* application = new QCoreApplication(argc, argv);
  // Accepts the connection and never answers.
  auto* silent = new QTcpServer(application);
  if (!silent->listen(QHostAddress::LocalHost)) return 2;
  const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(silent->serverPort());
  QObject::connect(silent, &QTcpServer::newConnection, application, &QCoreApplication::quit);

  std::optional<QCoro::Task<ApiResponse>> call;
  std::optional<QCoro::Task<QString>> lookup;
  if (kind == "api") {
    call.emplace(ApiService::get(url));
  } else if (kind == "echo") {
    qputenv("TAMREL_IP_ECHO_URL", url.toUtf8());
    lookup.emplace(DeviceNetInfo::getIpAddress());  // asks the echo when there is no Wi-Fi
  } else {
    return 2;
  }
  // Until the request is connected and waiting for its answer.
  QTimer::singleShot(20000, application, [] { QCoreApplication::exit(3); });
  if (const int code = application->exec(); code != 0) return code;  // no request was made
  delete application;

  const QStringList left = networkThreads();
  std::printf("network threads after the application: %lld\n", static_cast<long long>(left.size()));
  std::fflush(stdout);
  // Ends here: a thread left running may crash the exit itself, which is not what is asked.
  std::_Exit(left.isEmpty() ? 0 : 1);
}
