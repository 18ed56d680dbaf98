/*
 * Answers questions about the device: fixed platform and id strings, and a local IPv4 address
 * picked from the network interfaces. The coroutines finish without suspending, so the interface
 * listing runs on the calling thread.
 */
#include "device_helpers.h"

#include <QAbstractSocket>

#include <exception>

namespace {

DeviceHelpers::InterfaceSource& interfaceSource() {
  static DeviceHelpers::InterfaceSource source;
  return source;
}

QList<LocalNetworkInterface> systemInterfaces() {
  QList<LocalNetworkInterface> interfaces;
  for (const QNetworkInterface& entry : QNetworkInterface::allInterfaces()) {
    LocalNetworkInterface local;
    local.type = entry.type();
    local.flags = entry.flags();
    for (const QNetworkAddressEntry& address : entry.addressEntries()) {
      local.addresses.append(address.ip());
    }
    interfaces.append(local);
  }
  return interfaces;
}

}  // namespace

QCoro::Task<QString> DeviceHelpers::platformString() { co_return QStringLiteral("windows"); }

QCoro::Task<QString> DeviceHelpers::deviceId() { co_return QStringLiteral("unknown"); }

QCoro::Task<QString> DeviceHelpers::ipAddress() { co_return firstLocalIpv4(); }

QList<LocalNetworkInterface> DeviceHelpers::networkInterfaces() {
  // An empty source means the system's own interfaces, listed afresh on each call; setting an
  // empty one therefore restores them.
  const InterfaceSource& source = interfaceSource();
  return source ? source() : systemInterfaces();
}

void DeviceHelpers::setInterfaceSourceForTesting(InterfaceSource source) {
  interfaceSource() = std::move(source);
}

// Link-local covers the 169.254 range, which a machine gives itself when no address was assigned
// to it.
bool DeviceHelpers::isListed(const QHostAddress& address) {
  return !address.isNull() && !address.isLoopback() && !address.isLinkLocal();
}

// Takes the first match in listing order, with no ranking of interfaces; an empty string means
// that none qualified or the listing threw.
QString DeviceHelpers::firstLocalIpv4() {
  try {
    for (const LocalNetworkInterface& entry : networkInterfaces()) {
      if (!entry.flags.testFlag(QNetworkInterface::IsUp) ||
          entry.flags.testFlag(QNetworkInterface::IsLoopBack)) {
        continue;
      }
      for (const QHostAddress& address : entry.addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && isListed(address)) {
          return address.toString();
        }
      }
    }
  } catch (const std::exception&) {
    // A listing that fails gives no address.
  }
  return QString();
}
