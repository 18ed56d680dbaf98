#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The machine's hardware fingerprint: the MD5 digest, as 32 lower-case hexadecimal digits, of the
// board serial, processor id, disk serial and operating-system version that the Windows management
// command prints. Computed once per run.
class DeviceId {
 public:
  DeviceId() = delete;

  // The commands of one fingerprint get this long together; a command still running then is
  // ended and the fingerprint uses what the commands printed so far (a command not yet started
  // adds nothing). One log line says so.
  static constexpr int kTimeoutMs = 10000;

  static QCoro::Task<QString> uniqueIdentifier();
  // How many times the command was started in this run (tests).
  static int commandStarts();
  static void resetForTesting();
  static void setTimeoutForTesting(int milliseconds);

 private:
  static QCoro::Task<QString> fetchWinID(QStringList arguments);
  static QCoro::Task<QString> winBaseBoardID();
  static QCoro::Task<QString> winProcessorID();
  static QCoro::Task<QString> winDiskDrive();
  static QCoro::Task<QString> winOSVersion();
};
