#pragma once

// Facts about the computer that sign-up sends with its request: the machine id and an IP address.
// Neither ever fails; each falls back to a fixed text.

#include <QCoro/QCoroTask>
#include <QString>

class DeviceNetInfo {
 public:
  DeviceNetInfo() = delete;

  // How long the public IP-echo service may take before the next source is tried.
  static constexpr int kEchoTimeoutMs = 6000;

  // The machine id, trimmed: on Windows the registry value "MachineId" under
  // HKLM\SOFTWARE\Microsoft\SQMClient, elsewhere the system's machine-id file (its path may be
  // overridden by TAMREL_MACHINE_ID_FILE). "unknown-windows" when the value is absent or blank,
  // "unknown" when it cannot be read at all.
  static QCoro::Task<QString> getDeviceId();
  // The first of: the Wi-Fi connection's IPv4 address, the public address the IP-echo service
  // reports, the first local IPv4 address, "unknown".
  static QCoro::Task<QString> getIpAddress();

  // Overrides the echo time-out (tests); a value of 0 or less restores the usual one.
  static void setEchoTimeoutForTesting(int milliseconds);

 private:
  static QString wifiIpv4();
  static QCoro::Task<QString> publicIp();
};
