#include "device_id.h"

#include <tamrel/build_settings.h>

#include <QCryptographicHash>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>

#include <framework/task.h>

namespace {
QString gFingerprint;
int gCommandStarts = 0;
}  // namespace

QCoro::Task<QString> DeviceId::uniqueIdentifier() {
  // co_return of a non-local moves from it (QCoro's return_value takes any lvalue as movable):
  // return copies of the cache.
  if (!gFingerprint.isEmpty()) co_return QString(gFingerprint);
  const QString board = co_await _winBaseBoardID();
  const QString processor = co_await _winProcessorID();
  const QString disk = co_await _winDiskDrive();
  const QString os = co_await _winOSVersion();
  const QByteArray joined = (board + processor + disk + os).toUtf8();
  gFingerprint = QString::fromLatin1(
      QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex());
  co_return QString(gFingerprint);
}

QCoro::Task<QString> DeviceId::_winBaseBoardID() {
  return _fetchWinID({"baseboard", "get", "serialnumber"});
}
QCoro::Task<QString> DeviceId::_winProcessorID() {
  return _fetchWinID({"cpu", "get", "processorid"});
}
QCoro::Task<QString> DeviceId::_winDiskDrive() {
  return _fetchWinID({"diskdrive", "get", "serialnumber"});
}
QCoro::Task<QString> DeviceId::_winOSVersion() { return _fetchWinID({"os", "get", "version"}); }

QCoro::Task<QString> DeviceId::_fetchWinID(QStringList arguments) {
  // The command is started by its full path; it is never looked up in the current folder.
  auto* process = new QProcess;
  process->setProgram(tamrel::wmicCommand());
  process->setArguments(arguments);
  process->setProcessChannelMode(QProcess::SeparateChannels);

  // Done when the command's standard output closes (or it cannot start). On Windows the output's
  // end is seen as soon as the command closes it; Qt on Unix reports it when the command ends.
  // The command may still be running then, so the process object goes only once it has finished.
  framework::Completer<bool> outputClosed;
  QObject::connect(process, &QProcess::readChannelFinished, process,
                   [outputClosed]() mutable { outputClosed.complete(true); });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [outputClosed](QProcess::ProcessError error) mutable {
                     if (error == QProcess::FailedToStart) outputClosed.complete(false);
                   });
  QObject::connect(process, &QProcess::finished, process, [process, outputClosed]() mutable {
    outputClosed.complete(true);
    process->deleteLater();
  });
  ++gCommandStarts;
  process->start(QIODevice::ReadOnly);
  const bool started = co_await outputClosed;
  if (!started) {
    process->deleteLater();
    co_return QString();
  }
  const QByteArray output = process->readAllStandardOutput();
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
}
