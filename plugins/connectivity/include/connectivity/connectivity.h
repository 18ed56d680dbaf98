#pragma once

// Network connectivity: the kinds of connection that are active now, and their changes.

#include <engine/engine.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkInterface>
#include <QObject>

namespace connectivity {

enum class ConnectionKind { Wifi, Mobile, Ethernet, Bluetooth, Vpn, Other, None };

using Kinds = QList<ConnectionKind>;

class Connectivity : public QObject, public engine::Component {
  Q_OBJECT

 public:
  ~Connectivity() override;
  // The active connection kinds; [None] without any connection.
  virtual QCoro::Task<Kinds> checkConnectivity() = 0;

 signals:
  // The active kinds changed: sent each time they differ from the ones sent before. The
  // component watches the system only while something is connected to it.
  void changed(const connectivity::Kinds& kinds);
};

// What connectivity needs to know of one network interface.
struct InterfaceInfo {
  QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
  QNetworkInterface::InterfaceFlags flags;
  bool hasAddress = false;
  static QList<InterfaceInfo> of(const QList<QNetworkInterface>& interfaces);
};

// The kinds of a list of network interfaces: every interface that is up and running, has an
// address and is not the loopback, by its type; [None] when there is none.
Kinds kindsOfInterfaces(const QList<InterfaceInfo>& interfaces);

}  // namespace connectivity
