#pragma once

// Facts about the computer that sign-in sends with its request: the platform name, a device id
// and a local IP address. None of them ever fails; each falls back to a fixed text.

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

#include <functional>

// One network interface as the operating system lists it.
struct LocalNetworkInterface {
  QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
  QNetworkInterface::InterfaceFlags flags;
  QList<QHostAddress> addresses;
};

class DeviceHelpers {
 public:
  DeviceHelpers() = delete;

  // Always "windows".
  static QCoro::Task<QString> platformString();
  // Always "unknown": sign-in sends no machine id.
  static QCoro::Task<QString> deviceId();
  // The first local IPv4 address that is not a loopback address, or "" when there is none.
  static QCoro::Task<QString> ipAddress();

  // The machine's network interfaces in the operating system's order. The source may throw, which
  // counts as a listing that failed.
  using InterfaceSource = std::function<QList<LocalNetworkInterface>()>;
  static QList<LocalNetworkInterface> networkInterfaces();
  // Replaces the machine's interfaces with the given list (tests); an empty source restores them.
  static void setInterfaceSourceForTesting(InterfaceSource source);

  // Whether an address is listed at all: loopback and link-local addresses are not.
  static bool isListed(const QHostAddress& address);
  // The first listed IPv4 address of an interface that is up, or "" when there is none or the
  // listing fails.
  static QString firstLocalIpv4();
};
