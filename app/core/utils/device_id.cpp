#include "device_id.h"

#include "logging.h"

#include <tamrel/build_settings.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include <framework/task.h>

namespace {
QString gFingerprint;
int gCommandStarts = 0;
int gTimeoutMs = DeviceId::kTimeoutMs;
QDeadlineTimer gDeadline;
bool gTimeOutLogged = false;

enum class Ending { OutputClosed, FailedToStart, TimedOut };

// Resumes on the next turn of the event loop: the process object may then be deleted, which it
// may not be from inside one of its own signals (where a completion resumes the task).
QCoro::Task<> leaveSignal() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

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
  // The process object is this task's own: a command that is given up is killed and reaped before
  // the task ends, so no process and no process object outlives it.
  std::unique_ptr<QProcess> owned(new QProcess);
  QProcess* const process = owned.get();
  process->setProgram(tamrel::wmicCommand());
  process->setArguments(arguments);
  process->setProcessChannelMode(QProcess::SeparateChannels);

  // Done when the command's standard output closes (or it cannot start, or the time is up). On
  // Windows the output's end is seen as soon as the command closes it; Qt on Unix reports it when
  // the command ends.
  framework::Completer<Ending> ended;
  framework::Completer<bool> reaped;   // the command has ended and the system has let it go
  framework::Completer<bool> inTime;   // it ended before the deadline (true) or not
  QObject::connect(process, &QProcess::readChannelFinished, process,
                   [ended]() mutable { ended.complete(Ending::OutputClosed); });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [ended](QProcess::ProcessError error) mutable {
                     if (error == QProcess::FailedToStart) ended.complete(Ending::FailedToStart);
                   });
  QObject::connect(process, &QProcess::finished, process, [ended, reaped, inTime]() mutable {
    ended.complete(Ending::OutputClosed);
    reaped.complete(true);
    inTime.complete(true);
  });
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, process,
                   [ended]() mutable { ended.complete(Ending::TimedOut); });
  ++gCommandStarts;
  process->start(QIODevice::ReadOnly);
  timer.start(std::max<qint64>(0, gDeadline.remainingTime()));
  Ending ending = co_await ended;
  if (ending == Ending::FailedToStart) {
    co_await leaveSignal();
    co_return QString();
  }
  if (ending == Ending::OutputClosed && process->state() != QProcess::NotRunning) {
    // The output has closed but the command runs on: it has until the deadline to end.
    QObject::connect(&timer, &QTimer::timeout, process,
                     [inTime]() mutable { inTime.complete(false); });
    if (!co_await inTime) ending = Ending::TimedOut;
  }
  timer.stop();
  const QByteArray output = process->readAllStandardOutput();
  if (ending == Ending::TimedOut) {
    gDeadline = QDeadlineTimer(0);  // the time is up for the commands after this one too
    logTimeOut();
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      co_await reaped;  // its finished signal comes once the system has ended it
    }
  }
  co_await leaveSignal();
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
