// Tests of the fake Student API itself: the HTTP handling tests rely on (requests recorded as
// sent, keep-alive, late answers, holding) and the account operations.

#include "fake_student_api.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

// Lets a CannedResponse travel through QTest::addColumn and QFETCH as a test data column. The
// macro specialises a Qt template, so it has to stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(CannedResponse)

namespace {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One response cut out of the byte stream by RawClient. A status of 0 means the status line held
// no number.
struct RawResponse {
  int status = 0;
  HeaderList headers;
  QByteArray body;

  // Returns the first match and a null QByteArray when the header is absent. connectionReuse()
  // relies on that null to tell a missing Connection header from a present one.
  QByteArray header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
      if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
  }
};

// A client that speaks raw bytes, to control exactly what the server sees. It never blocks the
// thread: the server runs on the same event loop.
class RawClient {
 public:
  // connectToHost() only starts the connection, so the state is polled while events run. False
  // means the socket was not connected within five seconds.
  bool connectTo(quint16 port) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
  }

  // flush() hands the bytes to the system at once where it can, instead of leaving them until the
  // event loop next runs.
  void send(const QByteArray& bytes) {
    m_socket.write(bytes);
    m_socket.flush();
  }

  // Sends the bytes in two writes with a pause between, so the server sees a partial request.
  void sendInTwoParts(const QByteArray& bytes) {
    // Both cuts use the same rounded-down half, so no byte is lost or doubled with an odd size: 5
    // bytes go out as 2 and then 3.
    send(bytes.left(bytes.size() / 2));
    // qWait() runs the event loop, which gives the server a chance to read and parse the first
    // half before the second is written.
    QTest::qWait(20);
    send(bytes.mid(bytes.size() / 2));
  }

  // The next complete response, or nothing within the time.
  std::optional<RawResponse> readResponse(int timeoutMs = 5000) {
    std::optional<RawResponse> response;
    // The condition stores the parsed response as a side effect of testing for it. On a timeout it
    // stays empty, and bytes of an unfinished response remain in m_buffer for the next call.
    waitFor([&] { return (response = takeResponse()).has_value(); }, timeoutMs);
    return response;
  }

  bool waitForDisconnect(int timeoutMs = 5000) {
    return waitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                   timeoutMs);
  }

  QTcpSocket& socket() { return m_socket; }

 private:
  // Polls the condition, running the event loop for about 5 ms between checks. The condition is
  // tested before the time, so it is checked at least once and one that already holds succeeds
  // without waiting.
  template <typename Done>
  bool waitFor(Done done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QTest::qWait(5);
    }
    return true;
  }

  // Takes one response off the front of m_buffer, or returns nothing and leaves the buffer as it
  // is until the head and the whole body have arrived. It can therefore be called again and again
  // while bytes trickle in.
  std::optional<RawResponse> takeResponse() {
    m_buffer += m_socket.readAll();
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    RawResponse response;
    // Splitting at the line feed leaves a carriage return at the end of each line but the last. It
    // does no harm in the status line, where only the second word is read, and trimmed() removes
    // it from the header lines.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    // value(1) yields an empty QByteArray when there is no second word, so a broken status line
    // gives 0 rather than an out-of-range access. "HTTP/1.1 404 Not Found" gives 404.
    response.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length converts to 0, so such a response counts as complete with an empty
    // body as soon as its head ends.
    const qsizetype length = response.header("Content-Length").toLongLong();
    // The 4 is the blank-line separator itself. With the head ending at offset 60 and a length of
    // 7, the response is complete from 71 buffered bytes on.
    if (m_buffer.size() < headEnd + 4 + length) return std::nullopt;
    response.body = m_buffer.mid(headEnd + 4, length);
    // Removes just this response, so bytes of a following one on the same connection are kept for
    // the next read.
    m_buffer.remove(0, headEnd + 4 + length);
    return response;
  }

  QTcpSocket m_socket;
  // Bytes received but not yet returned as a response. It lasts as long as the client, across
  // several reads on a kept-alive connection.
  QByteArray m_buffer;
};

// Gives an empty object when the bytes are not JSON or hold something other than an object, so a
// wrong answer shows up as a failed comparison on its fields.
QJsonObject object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

const QByteArray kLogin = "/Tamrel/Student/Api/StudentLogin";
const QByteArray kCreate = "/Tamrel/Student/Api/CreateNewStudent";
const QByteArray kSendPassword = "/Tamrel/Support/Api/SendPassViaWhats";

}  // namespace

// Qt Test runs each private slot as a test, feeding it the rows of the slot of the same name
// ending in _data. init() and cleanup() surround every row, so no row sees requests, students or
// tokens left by another.
class FakeStudentApiTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void recordsRequestAsSent();
  void readsBody_data();
  void readsBody();
  void rejectsMalformedRequest_data();
  void rejectsMalformedRequest();
  void connectionReuse_data();
  void connectionReuse();
  void cannedResponses_data();
  void cannedResponses();
  void lateAnswerToDepartedClient_data();
  void lateAnswerToDepartedClient();
  void holdAndRelease();
  void accountOperations_data();
  void accountOperations();
  void signUpThenSignIn();
  void addedOperationForTheSignedInStudent();

 private:
  // What fetch() saw. The status is 0 when no HTTP answer came, and json is empty when the body
  // was not a JSON object.
  struct HttpResult {
    int status = 0;
    QJsonObject json;
  };
  HttpResult fetch(const QByteArray& method, const QByteArray& target,
                   const QList<QByteArray>& headerLines = {}, const QByteArray& body = {});

  // Created anew by init() for each row, together with its own data set. Tests reach into data()
  // directly to check what an operation changed.
  std::unique_ptr<FakeStudentApi> m_api;
  std::unique_ptr<QNetworkAccessManager> m_network;
};

// Builds a fresh server, data set and client. The ids expected further down, 57 and 58 for the
// sample students and 59 for the next sign-up, hold only because the data is seeded anew each
// time.
void FakeStudentApiTest::init() {
  m_api = std::make_unique<FakeStudentApi>();
  m_api->installDefaultOperations();
  seedDemoData(m_api->data());
  QVERIFY(m_api->start());
  QVERIFY(m_api->port() != 0);
  QCOMPARE(m_api->baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(m_api->port()));
  m_network = std::make_unique<QNetworkAccessManager>();
  // Requests must go straight to the loopback server; a proxy configured for the application or
  // the system would otherwise be able to step in between.
  m_network->setProxy(QNetworkProxy::NoProxy);
}

void FakeStudentApiTest::cleanup() {
  // The client goes first, so its connections are closed while the server they lead to still
  // exists.
  m_network.reset();
  m_api.reset();
}

// Sends one request through Qt's HTTP client and waits for the answer while the event loop, which
// also drives the server, keeps running. After five seconds without an answer it returns status 0
// and an empty object instead of hanging.
FakeStudentApiTest::HttpResult FakeStudentApiTest::fetch(const QByteArray& method,
                                                         const QByteArray& target,
                                                         const QList<QByteArray>& headerLines,
                                                         const QByteArray& body) {
  // The target must already be percent-encoded: an escape such as %2B has to reach the server as
  // written, because the send-password rows depend on it.
  QNetworkRequest request(QUrl(m_api->baseUrl() + QString::fromUtf8(target)));
  for (const QByteArray& line : headerLines) {
    // Splits at the first colon, so any later colon stays in the value.
    const qsizetype colon = line.indexOf(':');
    request.setRawHeader(line.left(colon), line.mid(colon + 1).trimmed());
  }
  if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, method, body));
  QEventLoop loop;
  connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Ends the wait if finished() never comes. The loop is the timer's context object, so a shot
  // still pending when the function returns is dropped with it.
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  // If the reply has already finished, its signal is past and exec() would sit until the timer
  // fires.
  if (!reply->isFinished()) loop.exec();
  HttpResult result;
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.json = object(reply->readAll());
  return result;
}

// Uses the raw client because Qt's own would add headers and tidy the request, and the point here
// is that the recording matches the sent bytes.
void FakeStudentApiTest::recordsRequestAsSent() {
  // The spy must be connected before the request goes out, or the signal would be missed.
  QSignalSpy received(m_api.get(), &FakeStudentApi::requestReceived);
  RawClient client;
  QVERIFY(client.connectTo(m_api->port()));
  // Covers an escaped space in the path, a UTF-8 letter escaped in the query and a key with an
  // empty value. The path is compared decoded, while rawTarget must keep the escapes.
  const QByteArray target =
      "/Tamrel/Student/Api/Some%20Op?StudentPhone=962791234567&name=%D8%A3&e=";
  client.send("GET " + target +
              " HTTP/1.1\r\n"
              "Host: 127.0.0.1\r\n"
              "X-Dup: one\r\n"
              "PhoneNumber: +962791234567\r\n"
              "x-dup:   two  \r\n"
              "X-Empty:\r\n"
              "Password: a b\r\n"
              "\r\n");
  const auto response = client.readResponse();
  QVERIFY(response);
  // No handler exists for this path, so the answer is 404, yet the request must be recorded all
  // the same.
  QCOMPARE(response->status, 404);

  QCOMPARE(m_api->requests().size(), 1);
  QCOMPARE(received.size(), 1);
  const RecordedRequest request = m_api->requests().first();
  QCOMPARE(request.method, QByteArray("GET"));
  QCOMPARE(request.path, QStringLiteral("/Tamrel/Student/Api/Some Op"));
  QCOMPARE(request.rawTarget, target);
  QCOMPARE(request.query.queryItemValue("StudentPhone"), QStringLiteral("962791234567"));
  QCOMPARE(request.query.queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("أ"));
  QVERIFY(request.query.hasQueryItem("e"));
  // Order, spelling of names and the repeated header are kept, while the padding around "two" is
  // gone: surrounding whitespace is not part of a header value.
  const HeaderList expected{
      {"Host", "127.0.0.1"}, {"X-Dup", "one"}, {"PhoneNumber", "+962791234567"},
      {"x-dup", "two"},      {"X-Empty", ""},  {"Password", "a b"}};
  QCOMPARE(request.headers, expected);
  QCOMPARE(request.header("X-DUP"), QByteArray("one"));
  QVERIFY(request.hasHeader("x-empty"));
  // A null and an empty QByteArray compare equal, so isNull() is needed to tell a header sent
  // without a value from one that was not sent.
  QVERIFY(!request.header("X-Empty").isNull());
  QVERIFY(request.header("X-Empty").isEmpty());
  QVERIFY(!request.hasHeader("Content-Length"));
  QVERIFY(request.header("Content-Length").isNull());
  QVERIFY(request.body.isEmpty());
  QVERIFY(request.json().isUndefined());
  // The signal has to carry the complete request, not just announce it. The QVariant conversion
  // works through the metatype declared for RecordedRequest.
  QCOMPARE(received.first().first().value<RecordedRequest>().headers, expected);

  QCOMPARE(m_api->requestsTo(QStringLiteral("/Tamrel/Student/Api/Some Op")).size(), 1);
  QCOMPARE(m_api->requestsTo(QString::fromLatin1(kLogin)).size(), 0);
  m_api->clearRequests();
  QVERIFY(m_api->requests().isEmpty());
}

void FakeStudentApiTest::readsBody_data() {
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QJsonValue>("json");

  // Ends without the blank line, so each row can add its own body headers before closing the head.
  const QByteArray head = "POST /Tamrel/Test HTTP/1.1\r\nHost: x\r\n";
  QTest::newRow("no body") << head + "\r\n" << QByteArray() << QJsonValue(QJsonValue::Undefined);
  // The length matches the 24 bytes of the JSON text exactly; the server has to take that many, no
  // more and no fewer.
  QTest::newRow("content-length json")
      << head + "Content-Length: 24\r\n\r\n{\"PhoneNumber\":\"+96279\"}"
      << QByteArray("{\"PhoneNumber\":\"+96279\"}")
      << QJsonValue(QJsonObject{{"PhoneNumber", "+96279"}});
  QTest::newRow("content-length not json")
      << head + "Content-Length: 5\r\n\r\nhello" << QByteArray("hello")
      << QJsonValue(QJsonValue::Undefined);
  QTest::newRow("json scalar") << head + "Content-Length: 4\r\n\r\ntrue" << QByteArray("true")
                               << QJsonValue(true);
  // Chunk sizes are hexadecimal: 4 bytes, then a (10) bytes, then 1, which join to the 15 bytes of
  // the array. The extension after the semicolon and the trailer after the zero chunk must not
  // leak into the body.
  QTest::newRow("chunked with extension and trailer")
      << head + "Transfer-Encoding: chunked\r\n\r\n" + "4;x=y\r\n[1,2\r\n" + "a\r\n,3,4,5,6,7\r\n" +
             "1\r\n]\r\n" + "0\r\nX-Trailer: t\r\n\r\n"
      << QByteArray("[1,2,3,4,5,6,7]") << QJsonValue(QJsonArray{1, 2, 3, 4, 5, 6, 7});
}

void FakeStudentApiTest::readsBody() {
  QFETCH(QByteArray, request);
  QFETCH(QByteArray, body);
  QFETCH(QJsonValue, json);
  RawClient client;
  QVERIFY(client.connectTo(m_api->port()));
  // Each request is cut in the middle, so the parser must cope with a head, body or chunk that is
  // not complete when it first looks.
  client.sendInTwoParts(request);
  // No answer is set for this path, so just the arrival of a response matters: it shows that the
  // request was read to its end and can be inspected.
  QVERIFY(client.readResponse());
  QCOMPARE(m_api->requests().size(), 1);
  QCOMPARE(m_api->requests().first().body, body);
  QCOMPARE(m_api->requests().first().json(), json);
}

void FakeStudentApiTest::rejectsMalformedRequest_data() {
  QTest::addColumn<QByteArray>("request");
  QTest::addColumn<int>("status");

  QTest::newRow("request line without version") << QByteArray("GET /x\r\n\r\n") << 400;
  QTest::newRow("unsupported version") << QByteArray("GET /x HTTP/2.0\r\n\r\n") << 505;
  QTest::newRow("header without colon") << QByteArray("GET /x HTTP/1.1\r\nHost x\r\n\r\n") << 400;
  QTest::newRow("space before colon") << QByteArray("GET /x HTTP/1.1\r\nHost : x\r\n\r\n") << 400;
  // With 3 in one header and 4 in the other there is no telling where the body ends, so the
  // request is refused rather than one value being picked.
  QTest::newRow("conflicting lengths")
      << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd")
      << 400;
  QTest::newRow("negative length")
      << QByteArray("POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
  QTest::newRow("unknown transfer coding")
      << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\nabc") << 400;
  QTest::newRow("bad chunk size")
      << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")
      << 400;
  // After the 2 announced bytes "ab" a line end is due, but "c" follows, which breaks the framing.
  QTest::newRow("chunk longer than its size")
      << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n")
      << 400;
}

// A malformed request gets its error status, then the connection is closed, because the start of a
// next request could no longer be found reliably. It must not appear among the recorded requests,
// which tests count.
void FakeStudentApiTest::rejectsMalformedRequest() {
  QFETCH(QByteArray, request);
  QFETCH(int, status);
  RawClient client;
  QVERIFY(client.connectTo(m_api->port()));
  client.send(request);
  const auto response = client.readResponse();
  QVERIFY(response);
  QCOMPARE(response->status, status);
  QVERIFY(client.waitForDisconnect());
  QVERIFY(m_api->requests().isEmpty());
}

// HTTP/1.1 keeps a connection open unless told to close, and HTTP/1.0 closes it unless told to
// keep it. The capital in "Close" checks that the option is matched regardless of case.
void FakeStudentApiTest::connectionReuse_data() {
  QTest::addColumn<QByteArray>("version");
  QTest::addColumn<QByteArray>("connectionHeader");
  QTest::addColumn<bool>("staysOpen");

  QTest::newRow("1.1 default keep-alive") << QByteArray("HTTP/1.1") << QByteArray() << true;
  QTest::newRow("1.1 close") << QByteArray("HTTP/1.1") << QByteArray("Connection: Close\r\n")
                             << false;
  QTest::newRow("1.0 default close") << QByteArray("HTTP/1.0") << QByteArray() << false;
  QTest::newRow("1.0 keep-alive") << QByteArray("HTTP/1.0")
                                  << QByteArray("Connection: keep-alive\r\n") << true;
}

void FakeStudentApiTest::connectionReuse() {
  QFETCH(QByteArray, version);
  QFETCH(QByteArray, connectionHeader);
  QFETCH(bool, staysOpen);
  m_api->setResponse("POST", "/one", CannedResponse::json(QJsonObject{{"n", 1}}));
  m_api->setResponse("POST", "/two", CannedResponse::json(QJsonObject{{"n", 2}}));
  RawClient client;
  QVERIFY(client.connectTo(m_api->port()));

  // The body matters although the answer ignores it: unless its two bytes are consumed, they would
  // be taken for the start of the next request line, "abPOST /two".
  client.send("POST /one " + version + "\r\n" + connectionHeader + "Content-Length: 2\r\n\r\nab");
  auto first = client.readResponse();
  QVERIFY(first);
  QCOMPARE(object(first->body).value("n").toInt(), 1);
  // The response names a Connection header exactly when the server is going to close, so null must
  // coincide with staysOpen.
  QCOMPARE(first->header("Connection").isNull(), staysOpen);
  if (!staysOpen) {
    QVERIFY(client.waitForDisconnect());
    return;
  }
  client.send("POST /two " + version + "\r\n" + connectionHeader + "Content-Length: 0\r\n\r\n");
  auto second = client.readResponse();
  QVERIFY(second);
  QCOMPARE(object(second->body).value("n").toInt(), 2);
  // A second answer alone would not show that the connection outlives it, so the state is checked
  // again after the exchange.
  QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
  QCOMPARE(m_api->requests().size(), 2);
  QCOMPARE(m_api->requests().at(0).body, QByteArray("ab"));
  QCOMPARE(m_api->requests().at(1).path, QStringLiteral("/two"));
}

void FakeStudentApiTest::cannedResponses_data() {
  QTest::addColumn<QByteArray>("method");  // of the request; the response is set for GET /canned
  QTest::addColumn<CannedResponse>("response");
  QTest::addColumn<int>("status");  // 0: no answer expected
  QTest::addColumn<QByteArray>("contentType");
  QTest::addColumn<QByteArray>("extraHeader");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("minElapsedMs");

  CannedResponse withHeaders = CannedResponse::json(QJsonArray{1, "ب"}, 201);
  withHeaders.headers = {{"X-Request-Id", "r-1"}};
  CannedResponse plain;
  plain.status = 503;
  plain.body = "busy";
  plain.contentType = "";
  // A bare number is a valid JSON document too, so the body is the single character 7.
  CannedResponse delayed = CannedResponse::json(7);
  delayed.delayMs = 150;
  CannedResponse silent;
  silent.noAnswer = true;

  QTest::newRow("json with extra header")
      << QByteArray("GET") << withHeaders << 201 << QByteArray("application/json")
      << QByteArray("X-Request-Id") << QByteArray("[1,\"ب\"]") << 0;
  QTest::newRow("no content type") << QByteArray("GET") << plain << 503 << QByteArray()
                                   << QByteArray() << QByteArray("busy") << 0;
  // QJsonObject keeps its keys sorted, so the compact text runs payload, resultmessage, status
  // whatever order they were inserted in. The null QString must come out as null, not as "".
  QTest::newRow("envelope with null message")
      << QByteArray("GET") << CannedResponse::envelope(true, QString(), QJsonObject{{"a", 1}})
      << 200 << QByteArray("application/json") << QByteArray()
      << QByteArray("{\"payload\":{\"a\":1},\"resultmessage\":null,\"status\":true}") << 0;
  QTest::newRow("delayed") << QByteArray("GET") << delayed << 200 << QByteArray("application/json")
                           << QByteArray() << QByteArray("7") << 150;
  QTest::newRow("never answered") << QByteArray("GET") << silent << 0 << QByteArray()
                                  << QByteArray() << QByteArray() << 0;
  // The path is the one that was set, but the method differs, so the lookup fails and the default
  // 404 envelope is sent.
  QTest::newRow("other method is unknown")
      << QByteArray("POST") << CannedResponse::json(1) << 404 << QByteArray("application/json")
      << QByteArray()
      << QByteArray("{\"payload\":null,\"resultmessage\":\"unknown operation\",\"status\":false}")
      << 0;
}

void FakeStudentApiTest::cannedResponses() {
  QFETCH(QByteArray, method);
  QFETCH(CannedResponse, response);
  QFETCH(int, status);
  QFETCH(QByteArray, contentType);
  QFETCH(QByteArray, extraHeader);
  QFETCH(QByteArray, body);
  QFETCH(int, minElapsedMs);
  m_api->setResponse("GET", "/canned", response);
  RawClient client;
  QVERIFY(client.connectTo(m_api->port()));
  QElapsedTimer elapsed;
  // Started before the request is sent, so the measured time covers the whole delay and can be
  // compared with the minimum.
  elapsed.start();
  client.send(method + " /canned?ignored=1 HTTP/1.1\r\nHost: x\r\n\r\n");
  if (status == 0) {
    // Silence for 300 ms is taken as no answer. The open socket and the recorded request then show
    // that the server received it and chose not to reply, rather than dropping it.
    QVERIFY(!client.readResponse(300));
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(m_api->requests().size(), 1);
    return;
  }
  const auto answer = client.readResponse();
  QVERIFY(answer);
  QVERIFY(elapsed.elapsed() >= minElapsedMs);
  QCOMPARE(answer->status, status);
  QCOMPARE(answer->header("Content-Type"), contentType);
  // Checks that the extra header is present, not what it contains.
  if (!extraHeader.isEmpty()) QVERIFY(!answer->header(extraHeader).isNull());
  QCOMPARE(answer->body, body);
}

void FakeStudentApiTest::lateAnswerToDepartedClient_data() {
  QTest::addColumn<bool>("held");
  QTest::newRow("delayed") << false;
  QTest::newRow("held") << true;
}

// Checks that an answer coming due after its client has gone is dropped quietly and that the
// server goes on serving others. One row reaches that state through a delay, the other through
// holding.
void FakeStudentApiTest::lateAnswerToDepartedClient() {
  QFETCH(bool, held);
  CannedResponse late = CannedResponse::json(1);
  late.delayMs = held ? 0 : 100;
  m_api->setResponse("GET", "/late", late);
  m_api->hold(held);
  {
    RawClient client;
    QVERIFY(client.connectTo(m_api->port()));
    client.send("GET /late HTTP/1.1\r\n\r\n");
    // The request must be recorded before the abort, or the connection could vanish before the
    // server has read it and no answer would ever be pending.
    QTRY_COMPARE(m_api->requests().size(), 1);
    client.socket().abort();
  }
  QTest::qWait(50);  // the server notices the client left
  if (held) {
    // An answer stays in the held list although its client has left; it goes away on release.
    QCOMPARE(m_api->heldCount(), 1);
    // Holding is turned off first so that the second request below is answered directly instead of
    // being kept.
    m_api->hold(false);
    m_api->releaseHeld();
  }
  QTest::qWait(150);  // the delayed answer comes due with no one to write to

  QSignalSpy sent(m_api.get(), &FakeStudentApi::responseSent);
  RawClient next;
  QVERIFY(next.connectTo(m_api->port()));
  // The canned response is still set, so in the delayed row this answer takes another 100 ms, well
  // within the reading time.
  next.send("GET /late HTTP/1.1\r\n\r\n");
  const auto response = next.readResponse();
  QVERIFY(response);
  QCOMPARE(response->status, 200);
  QCOMPARE(sent.size(), 1);  // only the answer that reached a client
}

// Walks through holding with two parallel requests, then a third kept after a release, and a
// fourth that passes freely once holding is off.
void FakeStudentApiTest::holdAndRelease() {
  m_api->hold(true);
  QNetworkRequest request(QUrl(m_api->baseUrl() + QString::fromLatin1(kLogin)));
  request.setRawHeader("PhoneNumber", "+962791234567");
  request.setRawHeader("Password", "123456");
  std::unique_ptr<QNetworkReply> first(m_network->get(request));
  // Qt's client opens several connections to one host, so both requests reach the server although
  // neither has been answered.
  std::unique_ptr<QNetworkReply> second(m_network->get(request));
  QTRY_COMPARE(m_api->heldCount(), 2);
  // Gives an answer that slipped past the hold time to arrive; without the pause the two checks
  // below could pass too early.
  QTest::qWait(100);
  QVERIFY(!first->isFinished());
  QVERIFY(!second->isFinished());

  m_api->releaseHeld();
  QCOMPARE(m_api->heldCount(), 0);
  QTRY_VERIFY(first->isFinished() && second->isFinished());
  QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  QVERIFY(object(second->readAll()).value("status").toBool());

  // Holding stays on until turned off.
  std::unique_ptr<QNetworkReply> third(m_network->get(request));
  QTRY_COMPARE(m_api->heldCount(), 1);
  // The third answer is already kept, so turning holding off is not enough to deliver it and the
  // release is still needed.
  m_api->hold(false);
  m_api->releaseHeld();
  QTRY_VERIFY(third->isFinished());
  // Finishes without any release, which shows that new answers are no longer kept.
  std::unique_ptr<QNetworkReply> fourth(m_network->get(request));
  QTRY_VERIFY(fourth->isFinished());
  QCOMPARE(m_api->heldCount(), 0);
}

void FakeStudentApiTest::accountOperations_data() {
  QTest::addColumn<QByteArray>("method");
  QTest::addColumn<QByteArray>("target");
  QTest::addColumn<QList<QByteArray>>("headers");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("status");
  QTest::addColumn<QJsonObject>("reply");  // an issued AccessToken shows as "*"

  // The headers of a sign-in: the credentials given (a null one is left out) and the device's.
  auto signIn = [](const QByteArray& phone, const QByteArray& password) {
    // The tests on null below let a row omit a credential altogether; an empty but non-null one
    // would still be sent as a header without a value.
    QList<QByteArray> lines;
    if (!phone.isNull()) lines << "PhoneNumber: " + phone;
    if (!password.isNull()) lines << "Password: " + password;
    return lines + QList<QByteArray>{"FcmToken: fcm-1", "Platform: Windows", "DeviceId: dev-1",
                                     "IpAddress: 10.0.0.5"};
  };
  // Shared by a wrong password, a missing password and an unknown phone: all three get status 200
  // and the same message. A missing phone number is the exception, with 400 and a message of its
  // own.
  const QJsonObject wrongCredentials{{"status", false},
                                     {"resultmessage", "رقم الهاتف أو كلمة المرور غير صحيحة"},
                                     {"payload", QJsonValue::Null}};
  // Sign-up replies spell the key resultMessage, with a capital M, unlike the other operations,
  // and an invalid one has no payload key at all. The comparison is exact, so both details count.
  const QJsonObject invalidSignUp{{"status", false}, {"resultMessage", "طلب غير صالح"}};
  // The agreement is inserted as raw JSON, so a row can pass true, false or, with its own quotes,
  // the text "true".
  auto signUp = [](const QByteArray& phone, const QByteArray& agreed) {
    return "{\"PhoneNumber\":\"" + phone + "\",\"VerificationMethods\":\"WhatsApp\"," +
           "\"IsAgreementAccepted\":" + agreed + "," +
           "\"DeviceId\":\"dev-1\",\"IpAddress\":\"10.0.0.5\",\"Platform\":\"Windows\"}";
  };
  auto signedIn = [](const QString& name, int id, const QString& phone, bool isNew) {
    return QJsonObject{{"status", true},
                       {"resultmessage", "تم تسجيل الدخول بنجاح"},
                       {"payload", QJsonObject{{"FullName", name},
                                               {"UserId", id},
                                               {"PhoneNumber", phone},
                                               {"AccessToken", "*"},
                                               {"IsNew", isNew}}}};
  };

  QTest::newRow("sign in") << QByteArray("GET") << kLogin << signIn("+962791234567", "123456")
                           << QByteArray() << 200
                           << signedIn("أحمد محمد", 57, "+962791234567", false);
  // The second sample student is still new, so IsNew is true here and false in the row above.
  QTest::newRow("sign in new student")
      << QByteArray("GET") << kLogin << signIn("+962781234567", "123456") << QByteArray() << 200
      << signedIn("سارة علي", 58, "+962781234567", true);
  QTest::newRow("wrong password") << QByteArray("GET") << kLogin
                                  << signIn("+962791234567", "654321") << QByteArray() << 200
                                  << wrongCredentials;
  QTest::newRow("no password") << QByteArray("GET") << kLogin
                               << signIn("+962791234567", QByteArray()) << QByteArray() << 200
                               << wrongCredentials;
  QTest::newRow("unknown phone") << QByteArray("GET") << kLogin << signIn("+962770000000", "123456")
                                 << QByteArray() << 200 << wrongCredentials;
  QTest::newRow("no phone") << QByteArray("GET") << kLogin << signIn(QByteArray(), "123456")
                            << QByteArray() << 400
                            << QJsonObject{{"status", false},
                                           {"resultmessage", "رقم الهاتف مطلوب"},
                                           {"payload", QJsonValue::Null}};

  QTest::newRow("sign up") << QByteArray("POST") << kCreate << QList<QByteArray>{}
                           << signUp("+962770000000", "true") << 200
                           << QJsonObject{{"status", true},
                                          {"resultMessage",
                                           "تم إنشاء الحساب وإرسال كلمة المرور عبر واتساب"},
                                          {"payload", QJsonValue::Null}};
  QTest::newRow("sign up taken number") << QByteArray("POST") << kCreate << QList<QByteArray>{}
                                        << signUp("+962791234567", "true") << 200
                                        << QJsonObject{{"status", false},
                                                       {"resultMessage", "رقم الهاتف مسجل مسبقاً"},
                                                       {"payload", QJsonValue::Null}};
  QTest::newRow("sign up without agreement")
      << QByteArray("POST") << kCreate << QList<QByteArray>{} << signUp("+962770000000", "false")
      << 400 << invalidSignUp;
  // The text "true" is not a JSON boolean and does not count as agreement.
  QTest::newRow("sign up agreement as text")
      << QByteArray("POST") << kCreate << QList<QByteArray>{} << signUp("+962770000000", "\"true\"")
      << 400 << invalidSignUp;
  // The number has to be in international form with its plus; the local form starting with 0 is
  // refused as invalid.
  QTest::newRow("sign up local number") << QByteArray("POST") << kCreate << QList<QByteArray>{}
                                        << signUp("0770000000", "true") << 400 << invalidSignUp;
  // Valid JSON, but not an object, so it is refused just like text that does not parse.
  QTest::newRow("sign up array") << QByteArray("POST") << kCreate << QList<QByteArray>{}
                                 << QByteArray("[]") << 400 << invalidSignUp;
  QTest::newRow("sign up not json")
      << QByteArray("POST") << kCreate << QList<QByteArray>{}
      << QByteArray("PhoneNumber=+962770000000") << 400 << invalidSignUp;

  const QJsonObject notFound{
      {"status", false}, {"resultmessage", "الطالب غير موجود"}, {"payload", QJsonValue::Null}};
  // This operation takes the number without the plus, although the same student signs in as
  // +962791234567.
  QTest::newRow("send password") << QByteArray("POST")
                                 << kSendPassword + "?StudentPhone=962791234567"
                                 << QList<QByteArray>{} << QByteArray() << 200
                                 << QJsonObject{{"status", true},
                                                {"resultmessage", "تم الإرسال"},
                                                {"payload", QJsonValue::Null}};
  QTest::newRow("send password unknown")
      << QByteArray("POST") << kSendPassword + "?StudentPhone=962770000000" << QList<QByteArray>{}
      << QByteArray() << 404 << notFound;
  // The escape %2B decodes to a plus, and with it the number is not found: the form that works for
  // signing in gets 404 here.
  QTest::newRow("send password with plus")
      << QByteArray("POST") << kSendPassword + "?StudentPhone=%2B962791234567"
      << QList<QByteArray>{} << QByteArray() << 404 << notFound;
  // A missing number is treated like an unknown one, with 404, where sign-in answers 400.
  QTest::newRow("send password without phone")
      << QByteArray("POST") << kSendPassword << QList<QByteArray>{} << QByteArray() << 404
      << notFound;
}

// Compares the complete reply object, so an extra, missing or misspelt key fails the row. The
// token differs on each sign-in, so it is checked separately and then replaced by the "*" of the
// expected data.
void FakeStudentApiTest::accountOperations() {
  QFETCH(QByteArray, method);
  QFETCH(QByteArray, target);
  QFETCH(QList<QByteArray>, headers);
  QFETCH(QByteArray, body);
  QFETCH(int, status);
  QFETCH(QJsonObject, reply);

  HttpResult result = fetch(method, target, headers, body);
  QCOMPARE(result.status, status);
  // Without a payload, or with a null one, this is an empty object, so the token block is skipped
  // and the reply is compared untouched.
  QJsonObject payload = result.json.value("payload").toObject();
  if (payload.contains("AccessToken")) {
    // A fresh token that the data set ties to the signed-in student.
    const QString token = payload.value("AccessToken").toString();
    QVERIFY(token.size() >= 32);
    const FakeStudent* owner = m_api->data().studentForToken(token);
    QVERIFY(owner);
    QCOMPARE(owner->id, payload.value("UserId").toInt());
    payload.insert("AccessToken", "*");
    // payload is a copy, so the replaced token has to be written back before the comparison.
    result.json.insert("payload", payload);
  }
  QCOMPARE(result.json, reply);
  QCOMPARE(m_api->requests().size(), 1);
}

// Follows one new account through sign-up, two sign-ins, token lookup and a password reminder, so
// each step uses what the step before left in the data set.
void FakeStudentApiTest::signUpThenSignIn() {
  const QByteArray phone = "+962770000001";
  const QByteArray signUp =
      "{\"PhoneNumber\":\"" + phone +
      "\",\"VerificationMethods\":\"WhatsApp\",\"IsAgreementAccepted\":true,"
      "\"DeviceId\":\"d\",\"IpAddress\":\"1.2.3.4\",\"Platform\":\"Windows\"}";
  QVERIFY(fetch("POST", kCreate, {}, signUp).json.value("status").toBool());

  // The pointer is compared again after both sign-ins, so the record must keep its address in the
  // data set until then.
  FakeStudent* student = m_api->data().studentByPhone(QString::fromLatin1(phone));
  QVERIFY(student);
  QCOMPARE(student->id, 59);
  // The sign-up request carries no password; the service makes one up, and the test has to read it
  // from the data set to sign in.
  const QString password = student->password;
  QCOMPARE(password.size(), 6);
  QVERIFY(std::all_of(password.begin(), password.end(), [](QChar c) { return c.isDigit(); }));
  QCOMPARE(m_api->data().whatsAppMessages.size(), 1);
  QCOMPARE(m_api->data().whatsAppMessages.first().phoneNumber, QString::fromLatin1(phone));
  QVERIFY(m_api->data().whatsAppMessages.first().text.contains(password));

  const QList<QByteArray> credentials{"PhoneNumber: " + phone, "Password: " + password.toLatin1()};
  // Two identical sign-ins: the first reports the student as new and, by doing so, ends that
  // state, so the second reports false. Each issues a token of its own.
  const QJsonObject first = fetch("GET", kLogin, credentials).json.value("payload").toObject();
  const QJsonObject second = fetch("GET", kLogin, credentials).json.value("payload").toObject();
  QCOMPARE(first.value("UserId").toInt(), 59);
  // Sign-up asks for no name, so the account starts with an empty one.
  QCOMPARE(first.value("FullName").toString(), QString());
  QCOMPARE(first.value("IsNew").toBool(), true);
  QCOMPARE(second.value("IsNew").toBool(), false);
  const QString token = first.value("AccessToken").toString();
  QVERIFY(token != second.value("AccessToken").toString());

  // Later areas find the student from "Authorization: Bearer <token>".
  RecordedRequest authorized;
  // Built by hand, without going through the server. The lower-case name checks that the lookup
  // ignores the case of headers.
  authorized.headers = {{"authorization", "Bearer " + token.toLatin1()}};
  QCOMPARE(m_api->data().studentForRequest(authorized), student);
  authorized.headers = {{"Authorization", "Basic " + token.toLatin1()}};
  // The token is valid, but the scheme is not Bearer, so no student may be found.
  QVERIFY(!m_api->data().studentForRequest(authorized));

  // mid(1) drops the plus, turning +962770000001 into the form this operation looks up.
  QVERIFY(
      fetch("POST", kSendPassword + "?StudentPhone=" + phone.mid(1)).json.value("status").toBool());
  QCOMPARE(m_api->data().whatsAppMessages.size(), 2);
  // The second message repeats the existing password, so asking for it again does not invalidate
  // the one already sent.
  QVERIFY(m_api->data().whatsAppMessages.last().text.contains(password));
}

// An operation added by family and name, answering only the student whose token it carries.
void FakeStudentApiTest::addedOperationForTheSignedInStudent() {
  StudentApiData& data = m_api->data();
  // The operation is added while the server is already listening and must take effect for the next
  // request.
  m_api->addOperation("GET", FakeStudentApi::Family::Dashboard, "WhoAmI",
                      FakeStudentApi::forStudent(data, [](const RecordedRequest&, FakeStudent& s) {
                        return CannedResponse::envelope(true, QString(), s.id);
                      }));
  QCOMPARE(FakeStudentApi::pathOf(FakeStudentApi::Family::Dashboard, "WhoAmI"),
           QString("/Dashboard/Api/WhoAmI"));
  const FakeStudent& student = data.addStudent("+962770000002", "pw", "Ali", false);
  // Issues the token directly in the data set, so the test needs no sign-in request first.
  const QByteArray token = data.issueAccessToken(student.id).toLatin1();

  const HttpResult signedIn = fetch("GET", "/Dashboard/Api/WhoAmI?x=1", {"Authorization: Bearer " + token});
  QCOMPARE(signedIn.status, 200);
  QCOMPARE(signedIn.json.value("payload").toInt(), student.id);
  // A missing header and a token that nobody owns must be refused in the same way.
  for (const QList<QByteArray>& headers :
       {QList<QByteArray>(), QList<QByteArray>{"Authorization: Bearer unknown"}}) {
    const HttpResult refused = fetch("GET", "/Dashboard/Api/WhoAmI", headers);
    QCOMPARE(refused.status, 401);
    // The default of true makes a reply without a boolean status fail too, instead of passing as
    // false.
    QCOMPARE(refused.json.value("status").toBool(true), false);
  }
}

// Runs the tests with a QCoreApplication, which supplies the event loop that sockets and timers
// need without requiring a display.
QTEST_GUILESS_MAIN(FakeStudentApiTest)
#include "fake_student_api_test.moc"
