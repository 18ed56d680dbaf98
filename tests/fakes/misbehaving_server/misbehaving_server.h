#pragma once

// An HTTP server on 127.0.0.1 that misbehaves on purpose, one way per server: it trickles its
// answer, never answers, closes or resets the connection early, cuts its answer short, or sends
// far more than any client should accept. Transport tests point a request at url() and see how
// it ends. Every request gets the same treatment.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class MisbehavingServer : public QObject {
  Q_OBJECT

 public:
  enum class Behaviour {
    DripBody,           // the headers at once, then one byte of the body per interval
    DripHeaders,        // the status line, then one byte of the headers per interval
    NeverAnswer,        // reads the request and stays silent, the connection open
    CloseAtOnce,        // closes the connection as soon as the request has arrived
    TruncatedBody,      // a Content-Length larger than the body it sends, then closes
    OversizedDeclared,  // announces and streams a body of oversizedBytes
    OversizedChunked,   // streams oversizedBytes in chunks, without announcing a length
    Reset,              // sends part of the headers, then resets the connection
  };

  explicit MisbehavingServer(Behaviour behaviour, QObject* parent = nullptr);
  ~MisbehavingServer() override;

  bool start();
  QString url() const;  // "http://127.0.0.1:PORT"

  // The complete body that the truncated answers start to send (a successful sign-in answer).
  QByteArray body = R"({"status":true,"payload":{"AccessToken":"tok-cut","UserId":5}})";
  int dripIntervalMs = 250;
  qint64 oversizedBytes = qint64(1) << 30;

  int requestsReceived() const { return requests_; }
  // What the server managed to write, all connections together.
  qint64 bytesWritten() const { return written_; }

 private:
  void accept();
  void onRequest(QTcpSocket* socket);
  void drip(QTcpSocket* socket, QByteArray bytes);
  void stream(QTcpSocket* socket, bool chunked);
  void send(QTcpSocket* socket, const QByteArray& bytes);

  Behaviour behaviour_;
  QTcpServer* server_;
  int requests_ = 0;
  qint64 written_ = 0;
};
