#include "device_id.h"

#include "logging.h"

#include <tamrel/build_settings.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <framework/task.h>

namespace {
QString gFingerprint;
int gCommandStarts = 0;
int gTimeoutMs = DeviceId::kTimeoutMs;
QDeadlineTimer gDeadline;
bool gTimeOutLogged = false;

enum class Ending { OutputClosed, FailedToStart, TimedOut };

void logTimeOut() {
  if (std::exchange(gTimeOutLogged, true)) return;
  qCWarning(lcStartup).noquote() << QStringLiteral(
                              "⏱️ the hardware fingerprint command did not finish within %1 s; "
                              "start-up goes on with what it printed so far")
                              .arg(gTimeoutMs / 1000.0);
}
}  // namespace

QCoro::Task<QString> DeviceId::uniqueIdentifier() {
  // co_return of a non-local moves from it (QCoro's return_value takes any lvalue as movable):
  // return copies of the cache.
  if (!gFingerprint.isEmpty()) co_return QString(gFingerprint);
  gDeadline = QDeadlineTimer(gTimeoutMs);
  gTimeOutLogged = false;
  const QString board = co_await winBaseBoardID();
  const QString processor = co_await winProcessorID();
  const QString disk = co_await winDiskDrive();
  const QString os = co_await winOSVersion();
  const QByteArray joined = (board + processor + disk + os).toUtf8();
  gFingerprint = QString::fromLatin1(
      QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex());
  co_return QString(gFingerprint);
}

QCoro::Task<QString> DeviceId::winBaseBoardID() {
  return fetchWinID({"baseboard", "get", "serialnumber"});
}
QCoro::Task<QString> DeviceId::winProcessorID() {
  return fetchWinID({"cpu", "get", "processorid"});
}
QCoro::Task<QString> DeviceId::winDiskDrive() {
  return fetchWinID({"diskdrive", "get", "serialnumber"});
}
QCoro::Task<QString> DeviceId::winOSVersion() { return fetchWinID({"os", "get", "version"}); }

QCoro::Task<QString> DeviceId::fetchWinID(QStringList arguments) {
  if (gDeadline.hasExpired()) {
    logTimeOut();
    co_return QString();
  }
  // The command is started by its full path; it is never looked up in the current folder.
  auto* process = new QProcess;
  process->setProgram(tamrel::wmicCommand());
  process->setArguments(arguments);
  process->setProcessChannelMode(QProcess::SeparateChannels);

  // Done when the command's standard output closes (or it cannot start, or the time is up). On
  // Windows the output's end is seen as soon as the command closes it; Qt on Unix reports it when
  // the command ends. The command may still be running then, so the process object goes only once
  // it has finished.
  framework::Completer<Ending> ended;
  QObject::connect(process, &QProcess::readChannelFinished, process,
                   [ended]() mutable { ended.complete(Ending::OutputClosed); });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [ended](QProcess::ProcessError error) mutable {
                     if (error == QProcess::FailedToStart) ended.complete(Ending::FailedToStart);
                   });
  QObject::connect(process, &QProcess::finished, process, [process, ended]() mutable {
    ended.complete(Ending::OutputClosed);
    process->deleteLater();
  });
  auto* timer = new QTimer(process);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, process,
                   [ended]() mutable { ended.complete(Ending::TimedOut); });
  ++gCommandStarts;
  process->start(QIODevice::ReadOnly);
  timer->start(std::max<qint64>(0, gDeadline.remainingTime()));
  const Ending ending = co_await ended;
  if (ending == Ending::FailedToStart) {
    process->deleteLater();
    co_return QString();
  }
  timer->stop();
  const QByteArray output = process->readAllStandardOutput();
  if (ending == Ending::TimedOut) {
    gDeadline = QDeadlineTimer(0);  // the time is up for the commands after this one too
    logTimeOut();
    process->kill();  // its finished signal then deletes it
  }
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(output);
  if (decoder.hasError()) co_return QString();
  QString normalised;
  for (const QChar c : text.toLower())
    if (!c.isSpace()) normalised.append(c);
  co_return normalised;
}

int DeviceId::commandStarts() { return gCommandStarts; }

void DeviceId::resetForTesting() {
  gFingerprint.clear();
  gCommandStarts = 0;
  gTimeoutMs = kTimeoutMs;
}

void DeviceId::setTimeoutForTesting(int milliseconds) { gTimeoutMs = milliseconds; }
