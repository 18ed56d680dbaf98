#pragma once

// A local stand-in for the Student API: a small HTTP/1.1 server on 127.0.0.1 that records every
// request exactly as it arrived and answers each operation with a canned response or a handler.
// Tests point the client at baseUrl(); the demo service runs it with the sample data set.
//
// The server lives on the thread of the object: create it, start it and call every member from
// that thread, and keep that thread's event loop running while clients talk to it.

#include "student_api_data.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QTcpServer;

// One request as the server received it.
struct RecordedRequest {
  QByteArray method;     // "GET", "POST", ...
  QString path;          // decoded path without the query
  QByteArray rawTarget;  // the request target exactly as sent
  QUrlQuery query;       // the query part; read values with queryItemValue()
  QList<QPair<QByteArray, QByteArray>> headers;  // in order, names and values as sent
  QByteArray body;                               // after undoing a chunked transfer coding

  // The first value of the header, name compared case-insensitively; a null QByteArray when
  // absent, an empty non-null one when sent with an empty value.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  // The headers the caller chose, in order: without those Qt's HTTP client adds on its own
  // (Host, Connection, Accept-Encoding, Accept-Language, User-Agent, Content-Length).
  QList<QPair<QByteArray, QByteArray>> callerHeaders() const;
  // The body parsed as JSON (objects, arrays and bare scalars); undefined when it is not JSON.
  QJsonValue json() const;
};
Q_DECLARE_METATYPE(RecordedRequest)

// What the server answers to one request.
struct CannedResponse {
  int status = 200;
  QByteArray body;                               // sent as is
  QByteArray contentType = "application/json";   // empty: no Content-Type header at all
  QList<QPair<QByteArray, QByteArray>> headers;  // extra headers, after the usual ones
  int delayMs = 0;                               // answer this much later
  bool noAnswer = false;                         // never answer; the connection stays open

  // The value as compact JSON.
  static CannedResponse json(const QJsonValue& value, int status = 200);
  // The service's envelope {"status", "resultmessage", "payload"}; a null message is sent as null.
  static CannedResponse envelope(bool ok, const QString& message, const QJsonValue& payload = {},
                                 int httpStatus = 200);
};

class FakeStudentApi : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<CannedResponse(const RecordedRequest&)>;

  explicit FakeStudentApi(QObject* parent = nullptr);
  ~FakeStudentApi() override;

  // Listens on 127.0.0.1; port 0 picks a free one. False when the port cannot be had.
  bool start(quint16 port = 0);
  quint16 port() const;
  QString baseUrl() const;  // "http://127.0.0.1:PORT"

  QList<RecordedRequest> requests() const;
  QList<RecordedRequest> requestsTo(const QString& path) const;
  // Only those sent with "Authorization: Bearer <token>". A test that signs in with a token of its
  // own counts with this: a request that a page of the test before left in the network queue can
  // reach the server after that test's counts were cleared, and it carries the older token.
  QList<RecordedRequest> requestsTo(const QString& path, const QString& token) const;
  void clearRequests();

  // Answers are looked up by method and path; the query plays no part. Unknown method and path
  // get 404 {"status": false, "resultmessage": "unknown operation", "payload": null}.
  void setResponse(const QByteArray& method, const QString& path, CannedResponse response);
  void setHandler(const QByteArray& method, const QString& path, Handler handler);
  void clearResponses();

  // The three path families of the Student API, as the client's address builder writes them.
  enum class Family { Student, Support, Dashboard };
  // "/Tamrel/Student/Api/" + operation, "/Tamrel/Support/Api/" + operation or
  // "/Dashboard/Api/" + operation.
  static QString pathOf(Family family, const QString& operation);
  // Answers one operation with the handler (the query plays no part in finding it):
  //   api.addOperation("GET", FakeStudentApi::Family::Student, "GetStudentCourse",
  //                    FakeStudentApi::forStudent(data, [](const RecordedRequest&, FakeStudent& s) {
  //                      return CannedResponse::envelope(true, "", coursesOf(s));
  //                    }));
  void addOperation(const QByteArray& method, Family family, const QString& operation,
                    Handler handler);
  // A handler for an operation that needs the signed-in student: without a bearer token the
  // service knows, it answers 401 {"status": false, "resultmessage": "غير مصرح", "payload": null}.
  using StudentHandler = std::function<CannedResponse(const RecordedRequest&, FakeStudent&)>;
  static Handler forStudent(StudentApiData& data, StudentHandler handler);

  // While holding, answers that are due are kept instead of sent; releaseHeld() sends every kept
  // one. Turning holding off does not send the kept answers, it only stops keeping new ones.
  void hold(bool on);
  void releaseHeld();
  int heldCount() const;

  // The in-memory data set the operation handlers read and write.
  StudentApiData& data();
  const StudentApiData& data() const;
  // Installs the handlers of every operation area over data().
  void installDefaultOperations();

 signals:
  // Emitted for every request once it is recorded, before its handler runs.
  void requestReceived(const RecordedRequest& request);
  // Emitted when an answer has been written to a client still connected.
  void responseSent(const RecordedRequest& request, int status);

 private:
  struct Connection;
  struct PendingAnswer;

  void acceptConnections();
  void readFrom(const std::shared_ptr<Connection>& connection);
  void answer(const std::shared_ptr<Connection>& connection, RecordedRequest request,
              bool closeAfter);
  void queueError(const std::shared_ptr<Connection>& connection, int status);
  void makeDue(const std::shared_ptr<Connection>& connection,
               const std::shared_ptr<PendingAnswer>& pending);
  void flush(const std::shared_ptr<Connection>& connection);

  QTcpServer* m_server = nullptr;
  QList<std::shared_ptr<Connection>> m_connections;
  QList<RecordedRequest> m_requests;
  QHash<QByteArray, Handler> m_handlers;  // key: method + ' ' + path
  bool m_holding = false;
  QList<QPair<std::weak_ptr<Connection>, std::shared_ptr<PendingAnswer>>> m_held;
  StudentApiData m_data;
};
