// Connectivity through Qt's network information where the system offers a backend, and through
// the network interfaces (checked every two seconds) otherwise.

#include <connectivity/connectivity.h>
#include <plugins/registrations.h>

#include <QMetaMethod>
#include <QNetworkInformation>
#include <QTimer>

#include <memory>

namespace connectivity {

QList<InterfaceInfo> InterfaceInfo::of(const QList<QNetworkInterface>& interfaces) {
  QList<InterfaceInfo> infos;
  for (const QNetworkInterface& interface : interfaces)
    infos.append({interface.type(), interface.flags(), !interface.addressEntries().isEmpty()});
  return infos;
}

Kinds kindsOfInterfaces(const QList<InterfaceInfo>& interfaces) {
  Kinds kinds;
  auto add = [&kinds](ConnectionKind kind) {
    if (!kinds.contains(kind)) kinds.append(kind);
  };
  for (const InterfaceInfo& interface : interfaces) {
    const auto flags = interface.flags;
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack) || !interface.hasAddress)
      continue;
    switch (interface.type) {
      case QNetworkInterface::Wifi:
        add(ConnectionKind::Wifi);
        break;
      case QNetworkInterface::Ethernet:
        add(ConnectionKind::Ethernet);
        break;
      case QNetworkInterface::Ppp:
      case QNetworkInterface::Phonet:
      case QNetworkInterface::Ieee80216:
        add(ConnectionKind::Mobile);
        break;
      case QNetworkInterface::Virtual:
        add(ConnectionKind::Vpn);
        break;
      case QNetworkInterface::Loopback:
        break;
      default:
        add(ConnectionKind::Other);
    }
  }
  if (kinds.isEmpty()) kinds.append(ConnectionKind::None);
  return kinds;
}

namespace {

Kinds kindsOfInformation(const QNetworkInformation* information) {
  if (information->reachability() == QNetworkInformation::Reachability::Disconnected)
    return {ConnectionKind::None};
  switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi:
      return {ConnectionKind::Wifi};
    case QNetworkInformation::TransportMedium::Cellular:
      return {ConnectionKind::Mobile};
    case QNetworkInformation::TransportMedium::Ethernet:
      return {ConnectionKind::Ethernet};
    case QNetworkInformation::TransportMedium::Bluetooth:
      return {ConnectionKind::Bluetooth};
    default:
      return {ConnectionKind::Other};
  }
}

// Qt's network information backend (a plugin with the system's network libraries behind it) is
// loaded at the first question or the first listener, never when the component is registered:
// start-up registers every component before the first picture, and nothing asks before it.
class SystemConnectivity final : public Connectivity {
 public:
  SystemConnectivity() {
    // The interfaces are read every two seconds where the system has no backend, and only while
    // someone listens.
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (!isSignalConnected(QMetaMethod::fromSignal(&Connectivity::changed))) {
        timer_.stop();
        return;
      }
      report(current());
    });
  }

  QCoro::Task<Kinds> checkConnectivity() override {
    ensureBackend();
    co_return current();
  }

 protected:
  void connectNotify(const QMetaMethod& signal) override {
    if (signal != QMetaMethod::fromSignal(&Connectivity::changed)) return;
    ensureBackend();
    if (!information_ && !timer_.isActive()) timer_.start();
  }

 private:
  void ensureBackend() {
    if (backendChecked_) return;
    backendChecked_ = true;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
      information_ = QNetworkInformation::instance();
    if (information_) {
      connect(information_, &QNetworkInformation::reachabilityChanged, this,
              [this] { report(current()); });
      connect(information_, &QNetworkInformation::transportMediumChanged, this,
              [this] { report(current()); });
    }
    last_ = current();
  }

  Kinds current() const {
    return information_ ? kindsOfInformation(information_)
                        : kindsOfInterfaces(InterfaceInfo::of(QNetworkInterface::allInterfaces()));
  }

  void report(const Kinds& kinds) {
    if (kinds == last_) return;
    last_ = kinds;
    emit changed(kinds);
  }

  bool backendChecked_ = false;
  QNetworkInformation* information_ = nullptr;
  QTimer timer_;
  Kinds last_;
};

}  // namespace
}  // namespace connectivity

void plugins::registerConnectivity(engine::PluginRegistrar* registrar) {
  registrar->publish(std::make_shared<connectivity::SystemConnectivity>());
}
