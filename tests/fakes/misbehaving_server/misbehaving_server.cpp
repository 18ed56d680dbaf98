/*
 * Accepts TCP connections and answers each complete request head with the one fault chosen at
 * construction, writing raw bytes so that an answer can be broken on purpose. accept() gathers a
 * connection's bytes up to the blank line and calls onRequest(), which writes, closes, or starts
 * drip() or stream(). Those two carry on from timer and socket signals, so they need a running
 * event loop and end with their socket.
 */
#include "misbehaving_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

constexpr qint64 kStreamChunk = 64 * 1024;
// Keep at most this much queued in the socket, so the server's memory stays small and the client
// reads at its own pace.
constexpr qint64 kStreamQueue = 256 * 1024;

QByteArray headers(const QByteArray& extra) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

}  // namespace

MisbehavingServer::MisbehavingServer(Behaviour behaviour, QObject* parent)
    : QObject(parent), behaviour_(behaviour), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &MisbehavingServer::accept);
}

MisbehavingServer::~MisbehavingServer() = default;

bool MisbehavingServer::start() { return server_->listen(QHostAddress::LocalHost); }

QString MisbehavingServer::url() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

void MisbehavingServer::accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(this);
    auto* request = new QByteArray;
    // The buffer lives across readyRead calls and is freed with the socket, also when the server
    // deletes the socket as its child.
    connect(socket, &QObject::destroyed, [request] { delete request; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
      request->append(socket->readAll());
      // The answer starts once the request's headers are complete (the requests sent here have
      // no body, or a small one that is ignored).
      if (request->isEmpty() || !request->contains("\r\n\r\n")) return;
      // Emptied so that a further request on the same connection is counted and answered too.
      request->clear();
      onRequest(socket);
    });
  }
}

void MisbehavingServer::send(QTcpSocket* socket, const QByteArray& bytes) {
  // write() returns the bytes it took into the socket's buffer, or -1 on failure, which must not
  // lower the total.
  const qint64 n = socket->write(bytes);
  if (n > 0) written_ += n;
}

void MisbehavingServer::onRequest(QTcpSocket* socket) {
  ++requests_;
  switch (behaviour_) {
    case Behaviour::DripBody:
      // The true length is declared, so the client waits for all of it: the default body of 62
      // bytes at 250 ms each takes 15.5 s.
      send(socket, headers("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
      drip(socket, body);
      break;
    case Behaviour::DripHeaders:
      send(socket, "HTTP/1.1 200 OK\r\n");
      // No blank line ends these headers, so the client never sees them complete, even after all
      // 4139 bytes.
      drip(socket, "Content-Type: application/json\r\nX-Padding: " + QByteArray(4096, 'x'));
      break;
    case Behaviour::NeverAnswer:
      break;
    case Behaviour::CloseAtOnce:
      socket->disconnectFromHost();
      break;
    case Behaviour::TruncatedBody:
      // For the default body this declares 102 bytes and sends 62, so the client still lacks 40
      // when the connection closes.
      send(socket, headers("Content-Length: " + QByteArray::number(body.size() + 40) + "\r\n") +
                       body);
      socket->disconnectFromHost();
      break;
    case Behaviour::OversizedDeclared:
      send(socket, headers("Content-Length: " + QByteArray::number(oversizedBytes) + "\r\n"));
      stream(socket, false);
      break;
    case Behaviour::OversizedChunked:
      send(socket, headers("Transfer-Encoding: chunked\r\n"));
      stream(socket, true);
      break;
    case Behaviour::Reset: {
      send(socket, "HTTP/1.1 200 OK\r\nContent-Le");
      // Hands the bytes to the system now, because abort() discards what is still in Qt's buffer.
      socket->flush();
      // Closing with a zero linger time sends a reset instead of an orderly end.
      const linger reset{1, 0};
      ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      socket->abort();
      break;
    }
  }
}

void MisbehavingServer::drip(QTcpSocket* socket, QByteArray bytes) {
  auto* timer = new QTimer(socket);
  auto remaining = std::make_shared<QByteArray>(std::move(bytes));
  connect(timer, &QTimer::timeout, socket, [this, socket, timer, remaining] {
    if (remaining->isEmpty()) {
      timer->stop();
      return;
    }
    send(socket, remaining->left(1));
    remaining->remove(0, 1);
  });
  timer->start(dripIntervalMs);
}

void MisbehavingServer::stream(QTcpSocket* socket, bool chunked) {
  auto left = std::make_shared<qint64>(oversizedBytes);
  const QByteArray filler(kStreamChunk, ' ');
  auto more = [this, socket, chunked, left, filler] {
    // The queue is tested before each piece, so it may pass kStreamQueue by one piece;
    // bytesWritten then calls this again as the client reads.
    while (*left > 0 && socket->bytesToWrite() < kStreamQueue &&
           socket->state() == QAbstractSocket::ConnectedState) {
      const qint64 n = std::min(*left, kStreamChunk);
      const QByteArray piece = filler.left(n);
      send(socket, chunked ? QByteArray::number(n, 16) + "\r\n" + piece + "\r\n" : piece);
      *left -= n;
    }
  };
  connect(socket, &QTcpSocket::bytesWritten, socket, more);
  more();
}
