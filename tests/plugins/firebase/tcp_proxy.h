#pragma once

// A TCP proxy on 127.0.0.1 in front of a local service, for tests of what the Firebase clients do
// when the link misbehaves. It passes bytes both ways and counts the HTTP requests that go through.
// cutSilently() makes every connection open at that moment stop passing data in both directions
// while its sockets stay open, as when a router on the way forgets the connection: neither end
// hears of it. Connections opened later pass again.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace firebase_testing {

class TcpProxy : public QObject {
 public:
  explicit TcpProxy(quint16 targetPort) : targetPort_(targetPort) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) link(client);
    });
  }
  ~TcpProxy() override {
    // The sockets close as they go; nobody is told any more.
    for (const auto& link : links_)
      for (QTcpSocket* socket : {link->client.data(), link->service.data()})
        if (socket) socket->disconnect(this);
  }

  // From "host:port".
  static quint16 portOf(const QString& address) { return static_cast<quint16>(address.section(':', -1).toUInt()); }

  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
  // Requests of the method ("POST") that went through.
  int requests(const QByteArray& method) const {
    int count = 0;
    for (const auto& link : links_) count += static_cast<int>(link->upstream.count(method + " /"));
    return count;
  }
  int connections() const { return static_cast<int>(links_.size()); }

  void cutSilently() {
    for (auto& link : links_) link->cut = true;
  }

 private:
  struct Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> service;
    QByteArray upstream;  // everything the client sent, for counting requests
    QByteArray waiting;   // what the client sent before the service's side was connected
    bool cut = false;
  };

  void link(QTcpSocket* client) {
    auto link = std::make_shared<Link>();
    auto* service = new QTcpSocket(client);
    link->client = client;
    link->service = service;
    links_.push_back(link);
    QObject::connect(client, &QTcpSocket::readyRead, this, [link] {
      const QByteArray data = link->client->readAll();
      if (link->cut) return;
      link->upstream += data;
      if (link->service->state() == QAbstractSocket::ConnectedState)
        link->service->write(data);
      else
        link->waiting += data;
    });
    QObject::connect(service, &QTcpSocket::connected, this, [link] {
      if (!link->cut) link->service->write(std::exchange(link->waiting, {}));
    });
    QObject::connect(service, &QTcpSocket::readyRead, this, [link] {
      const QByteArray data = link->service->readAll();
      if (!link->cut && link->client) link->client->write(data);
    });
    // A side that closes closes the other, unless the link was cut: then nobody hears of it.
    QObject::connect(client, &QTcpSocket::disconnected, this, [link] {
      if (!link->cut && link->service) link->service->disconnectFromHost();
    });
    QObject::connect(service, &QTcpSocket::disconnected, this, [link] {
      if (!link->cut && link->client) link->client->disconnectFromHost();
    });
    service->connectToHost(QHostAddress::LocalHost, targetPort_);
  }

  quint16 targetPort_;
  QTcpServer server_;
  std::vector<std::shared_ptr<Link>> links_;
};

}  // namespace firebase_testing
