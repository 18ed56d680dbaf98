#pragma once

// A port of 127.0.0.1 that refuses connections for as long as this object lives.
//
// A stopped server's port is free again at once, and a test running beside this one may take it
// before a "nothing listens there" case connects: that case would then reach a stranger that may
// answer late or never. This socket is bound without listening and without sharing its address, so
// connections are refused and no other server can bind the port until it goes.

#include <QHostAddress>
#include <QTcpSocket>

namespace testing {

class ClosedPort {
 public:
  ClosedPort() { socket_.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
  bool isValid() const { return socket_.state() == QAbstractSocket::BoundState; }
  quint16 port() const { return socket_.localPort(); }

 private:
  QTcpSocket socket_;
};

}  // namespace testing
