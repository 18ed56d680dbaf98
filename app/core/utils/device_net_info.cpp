#include "device_net_info.h"

#include "device_helpers.h"
#include "../services/remote/api_service.h"
#include "../services/remote/request_client.h"

#include <tamrel/build_settings.h>

#include <QAbstractSocket>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace {

int gEchoTimeoutMs = DeviceNetInfo::kEchoTimeoutMs;

const QString kUnknown = QStringLiteral("unknown");
const QString kUnknownWindows = QStringLiteral("unknown-windows");

// The machine id: none when it cannot be read at all, an empty text when the value is absent.
std::optional<QString> readMachineId() {
#ifdef Q_OS_WIN
  // A missing SQMClient key is a failed read; a key without the value is an absent value.
  const QSettings microsoft(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft"),
                            QSettings::NativeFormat);
  if (!microsoft.childGroups().contains(QStringLiteral("SQMClient"), Qt::CaseInsensitive)) {
    return std::nullopt;
  }
  const QSettings sqmClient(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"),
                            QSettings::NativeFormat);
  if (sqmClient.status() != QSettings::NoError) return std::nullopt;
  return sqmClient.value(QStringLiteral("MachineId")).toString();
#else
  const QString path = qEnvironmentVariable("TAMREL_MACHINE_ID_FILE",
                                            QStringLiteral("/etc/machine-id"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
#endif
}

// The address that an IP-echo answer names: the text between the two double quotes that follow
// the key "ip", trimmed. Found by text search; the body is not decoded as JSON.
QString addressInEchoBody(const QString& body) {
  const qsizetype key = body.indexOf(QStringLiteral("\"ip\""));
  if (key < 0) return QString();
  const qsizetype open = body.indexOf(u'"', key + 4);
  if (open < 0) return QString();
  const qsizetype close = body.indexOf(u'"', open + 1);
  if (close < 0) return QString();
  return body.mid(open + 1, close - open - 1).trimmed();
}

}  // namespace

QCoro::Task<QString> DeviceNetInfo::getDeviceId() {
  const std::optional<QString> machineId = readMachineId();
  if (!machineId) co_return QString(kUnknown);
  const QString trimmed = machineId->trimmed();
  if (trimmed.isEmpty()) co_return QString(kUnknownWindows);
  co_return trimmed;
}

QCoro::Task<QString> DeviceNetInfo::getIpAddress() {
  const QString wifi = wifiIpv4();
  if (!wifi.isEmpty()) co_return wifi;
  const QString publicAddress = co_await publicIp();
  if (!publicAddress.isEmpty()) co_return publicAddress;
  const QString local = DeviceHelpers::firstLocalIpv4();
  if (!local.isEmpty()) co_return local;
  co_return QString(kUnknown);
}

void DeviceNetInfo::setEchoTimeoutForTesting(int milliseconds) {
  gEchoTimeoutMs = milliseconds > 0 ? milliseconds : kEchoTimeoutMs;
}

QString DeviceNetInfo::wifiIpv4() {
  try {
    for (const LocalNetworkInterface& entry : DeviceHelpers::networkInterfaces()) {
      if (entry.type != QNetworkInterface::Wifi ||
          !entry.flags.testFlag(QNetworkInterface::IsUp) ||
          !entry.flags.testFlag(QNetworkInterface::IsRunning)) {
        continue;
      }
      for (const QHostAddress& address : entry.addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol &&
            DeviceHelpers::isListed(address)) {
          return address.toString();
        }
      }
    }
  } catch (const std::exception&) {
    // A listing that fails passes to the next source.
  }
  return QString();
}

QCoro::Task<QString> DeviceNetInfo::publicIp() {
  // A client and a connection of its own, closed when the lookup ends. Nothing is logged.
  RequestClient client;
  QNetworkRequest request{QUrl(tamrel::ipEchoUrl())};
  request.setRawHeader("Accept", "application/json");
  QNetworkReply* const reply = client->get(request);  // the client's child, gone with it
  // The whole lookup is bounded: an echo that does not answer in time is given up.
  QTimer::singleShot(gEchoTimeoutMs, reply, [reply] { reply->abort(); });
  co_await qCoro(reply).waitForFinished();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError) {
    co_return QString();  // no answer: time-out, no connection
  }
  ApiResponse answer;
  answer.statusCode = status.toInt();
  if (!answer.isSuccess()) co_return QString();
  for (const auto& pair : reply->rawHeaderPairs()) answer.headers.append(pair);
  answer.rawBody = reply->readAll();
  try {
    co_return addressInEchoBody(answer.body());
  } catch (const std::exception&) {
    co_return QString();  // a body that cannot be read as text
  }
}
