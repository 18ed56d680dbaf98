/*
 * Runs a small HTTP/1.x server on the local host whose answers come from a table of handlers keyed
 * by method and path. Bytes go from acceptConnections() to readFrom(), which cuts whole requests
 * off a connection's buffer with parseRequest() and passes them to answer(). That records the
 * request, runs the handler and queues the result; makeDue() and flush() then write the queue in
 * request order, whatever delay or hold a single answer had. Everything runs from Qt signals and
 * timers without locks, so the object must be used from one thread.
 */
#include "fake_student_api.h"

#include "operations/operations.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// An unfinished request line or header block beyond this gets 431. Empty lines before the request
// line count towards it, as positions are measured from the start of the buffer.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

// Gives keys such as "GET /hls/index.m3u8". Look-ups use the recorded path, which is
// percent-decoded and has no query, so handlers must be registered in that form; the method is
// case-sensitive.
QByteArray handlerKey(const QByteArray& method, const QString& path) {
  return method + ' ' + path.toUtf8();
}

// Makes an empty value non-null, so that a header sent with an empty value is told apart from a
// missing one.
QByteArray nonNull(QByteArray value) { return value.isNull() ? QByteArray("", 0) : value; }

// Strips only spaces and tabs, the blanks HTTP allows around a header value. A value made of
// blanks alone comes back empty but not null.
QByteArray trimOws(const QByteArray& value) {
  qsizetype begin = 0;
  qsizetype end = value.size();
  while (begin < end && (value[begin] == ' ' || value[begin] == '\t')) ++begin;
  while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
  return nonNull(value.mid(begin, end - begin));
}

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Applied to the method and to header names, so "Host : x" is refused: the name before the colon
// would be "Host " with a blank.
bool isToken(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

// The line starting at `from`, without its LF or CR LF; returns the index just past the line end,
// or -1 when the line end has not arrived yet.
qsizetype nextLine(const QByteArray& buffer, qsizetype from, QByteArray& line) {
  const qsizetype lf = buffer.indexOf('\n', from);
  if (lf < 0) return -1;
  qsizetype end = lf;
  // The test against `from` matters for an empty line ending in a bare LF, where buffer[end - 1]
  // would belong to the line before or lie outside the buffer.
  if (end > from && buffer[end - 1] == '\r') --end;
  line = buffer.mid(from, end - from);
  return lf + 1;
}

// Treats repeated headers and comma lists as one list: the values "Keep-Alive, Upgrade" and
// "close" give keep-alive, upgrade, close. Lower case lets callers compare directly.
QList<QByteArray> commaTokens(const QList<QByteArray>& values) {
  QList<QByteArray> tokens;
  for (const QByteArray& value : values) {
    for (const QByteArray& part : value.split(',')) {
      const QByteArray token = part.trimmed().toLower();
      if (!token.isEmpty()) tokens.append(token);
    }
  }
  return tokens;
}

QList<QByteArray> headerValues(const RecordedRequest& request, const QByteArray& name) {
  QList<QByteArray> values;
  for (const auto& [headerName, value] : request.headers) {
    if (headerName.compare(name, Qt::CaseInsensitive) == 0) values.append(value);
  }
  return values;
}

enum class ParseState { Incomplete, Complete, Error };

// The answer of parseRequest(). `consumed` counts only when the state is Complete and
// `errorStatus` only when it is Error; keepAlive and expectContinue mean something only once
// headersDone is set.
struct ParseOutcome {
  ParseState state = ParseState::Incomplete;
  qsizetype consumed = 0;  // bytes of the buffer the complete request took
  int errorStatus = 400;
  bool keepAlive = true;
  bool headersDone = false;
  bool expectContinue = false;
};

ParseOutcome error(int status) {
  ParseOutcome outcome;
  outcome.state = ParseState::Error;
  outcome.errorStatus = status;
  return outcome;
}

// Splits the request target into the recorded path and query. Accepts the origin form
// ("/path?query") and the absolute form ("http://host/path?query").
void splitTarget(RecordedRequest& request) {
  QByteArray target = request.rawTarget;
  const qsizetype hash = target.indexOf('#');
  if (hash >= 0) target.truncate(hash);
  if (target.startsWith("http://") || target.startsWith("https://")) {
    const qsizetype authority = target.indexOf("//") + 2;
    qsizetype pathStart = authority;
    while (pathStart < target.size() && target[pathStart] != '/' && target[pathStart] != '?') {
      ++pathStart;
    }
    target = target.mid(pathStart);
    if (!target.startsWith('/')) target.prepend('/');
  }
  const qsizetype question = target.indexOf('?');
  const QByteArray pathPart = question < 0 ? target : target.left(question);
  // Decoded only after the split at '?', so an encoded question mark stays in the path:
  // "/a%3Fb?c=1" gives the path "/a?b" and the query c=1.
  request.path = QUrl::fromPercentEncoding(pathPart);
  if (question >= 0) request.query = QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
}

// Reads a chunked body starting at `pos`; on success sets `body` and the index past the body.
ParseOutcome parseChunkedBody(const QByteArray& buffer, qsizetype pos, QByteArray& body) {
  // headersDone is set even here, because readFrom() may have to send "100 Continue" before the
  // first chunk can arrive.
  ParseOutcome incomplete;
  incomplete.headersDone = true;
  QByteArray line;
  body.clear();
  for (;;) {
    // Each round takes a size line, that many bytes and a line end. From "5\r\nhello\r\n0\r\n\r\n"
    // the first round takes "hello", and the 0 of the second leads to the trailer loop, which ends
    // at the empty line.
    const qsizetype afterSize = nextLine(buffer, pos, line);
    if (afterSize < 0) return incomplete;
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray sizeText = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    bool ok = false;
    const qlonglong size = sizeText.toLongLong(&ok, 16);
    // The number parser accepts a sign, which a chunk size may not have, so signs are refused by
    // looking at the text.
    if (!ok || size < 0 || sizeText.startsWith('+') || sizeText.startsWith('-')) return error(400);
    if (body.size() + size > kMaxBodyBytes) return error(413);
    pos = afterSize;
    if (size == 0) {
      // Trailer fields up to the empty line; they are not request headers and are dropped.
      for (;;) {
        const qsizetype afterTrailer = nextLine(buffer, pos, line);
        if (afterTrailer < 0) return incomplete;
        pos = afterTrailer;
        if (line.isEmpty()) {
          ParseOutcome done;
          done.state = ParseState::Complete;
          done.consumed = pos;
          done.headersDone = true;
          return done;
        }
      }
    }
    if (buffer.size() < pos + size) return incomplete;
    body += buffer.mid(pos, size);
    pos += size;
    const qsizetype afterData = nextLine(buffer, pos, line);
    if (afterData < 0) return incomplete;
    // Only the line end may follow the data. "3\r\nhello\r\n" leaves "lo" here, so the stated size
    // was wrong.
    if (!line.isEmpty()) return error(400);
    pos = afterData;
  }
}

// Parses one request from the start of the buffer.
ParseOutcome parseRequest(const QByteArray& buffer, RecordedRequest& request) {
  // No state is kept between calls: an unfinished request is parsed again from its first byte when
  // more arrives. `request` may therefore be partly filled unless the outcome is Complete.
  qsizetype pos = 0;
  // Empty lines before a request line are allowed and skipped.
  while (pos < buffer.size() && (buffer[pos] == '\r' || buffer[pos] == '\n')) ++pos;

  QByteArray line;
  qsizetype next = nextLine(buffer, pos, line);
  // Without a line end more bytes are awaited, but the limit keeps a line that never ends from
  // growing the buffer for ever.
  if (next < 0) return buffer.size() > kMaxHeaderBytes ? error(431) : ParseOutcome{};
  const QList<QByteArray> parts = line.split(' ');
  // The parts must be separated by single spaces: "GET  /x HTTP/1.1" with two spaces splits into
  // four parts and gets 400.
  if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty()) return error(400);
  const QByteArray& version = parts[2];
  // Another HTTP version, such as "HTTP/2.0", gets 505; text that does not name HTTP at all gets
  // 400.
  if (version != "HTTP/1.1" && version != "HTTP/1.0")
    return error(version.startsWith("HTTP/") ? 505 : 400);
  request = RecordedRequest{};
  request.method = parts[0];
  request.rawTarget = parts[1];
  pos = next;

  for (;;) {
    next = nextLine(buffer, pos, line);
    if (next < 0) return buffer.size() > kMaxHeaderBytes ? error(431) : ParseOutcome{};
    if (next > kMaxHeaderBytes) return error(431);
    pos = next;
    if (line.isEmpty()) break;
    const qsizetype colon = line.indexOf(':');
    // Refuses a line without a colon, one with an empty name, and one that starts with a blank,
    // which would continue the header above it.
    if (colon <= 0 || line[0] == ' ' || line[0] == '\t') return error(400);
    const QByteArray name = line.left(colon);
    if (!isToken(name)) return error(400);
    request.headers.append({name, trimOws(line.mid(colon + 1))});
  }
  splitTarget(request);

  ParseOutcome outcome;
  outcome.headersDone = true;
  const QList<QByteArray> connection = commaTokens(headerValues(request, "Connection"));
  // HTTP/1.1 keeps the connection open unless told "close"; HTTP/1.0 closes it unless told
  // "keep-alive".
  outcome.keepAlive =
      version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
  outcome.expectContinue =
      request.header("Expect").trimmed().compare("100-continue", Qt::CaseInsensitive) == 0;

  // Looked at before Content-Length, which is ignored when both are present. Only the chunk
  // framing is undone: with "gzip, chunked" the recorded body is still compressed.
  const QList<QByteArray> codings = commaTokens(headerValues(request, "Transfer-Encoding"));
  if (!codings.isEmpty()) {
    // A request body's length is only known when chunked is the last coding.
    if (codings.last() != "chunked") return error(400);
    ParseOutcome body = parseChunkedBody(buffer, pos, request.body);
    // The chunk parser knows nothing of the headers, so their results are copied over. An
    // incomplete outcome needs expectContinue as well.
    body.keepAlive = outcome.keepAlive;
    body.expectContinue = outcome.expectContinue;
    return body;
  }

  qlonglong length = 0;
  const QList<QByteArray> lengths = headerValues(request, "Content-Length");
  for (qsizetype i = 0; i < lengths.size(); ++i) {
    bool ok = false;
    const qlonglong value = lengths[i].toLongLong(&ok);
    const bool digitsOnly = std::all_of(lengths[i].begin(), lengths[i].end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    // Repeated lengths must agree: "5" and "5" pass, "5" and "6" do not. The digit test refuses
    // "+5", which toLongLong() would accept.
    if (!ok || value < 0 || !digitsOnly || (i > 0 && value != length)) {
      return error(400);
    }
    length = value;
  }
  if (length > kMaxBodyBytes) return error(413);
  // Still Incomplete, but with headersDone set, which tells readFrom() that only the body is
  // awaited.
  if (buffer.size() - pos < length) return outcome;
  request.body = buffer.mid(pos, length);
  outcome.state = ParseState::Complete;
  // Bytes after this point belong to the next request and stay in the buffer.
  outcome.consumed = pos + length;
  return outcome;
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

QByteArray serialize(const CannedResponse& response, bool closeAfter) {
  // These statuses carry no body in HTTP, so a body set in the response is left out along with its
  // Content-Length; a client would otherwise take it for the start of the next answer.
  const bool bodyless = response.status < 200 || response.status == 204 || response.status == 304;
  QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                   reasonPhrase(response.status) + "\r\n";
  if (!response.contentType.isEmpty()) out += "Content-Type: " + response.contentType + "\r\n";
  if (!bodyless) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  if (closeAfter) out += "Connection: close\r\n";
  out += "\r\n";
  if (!bodyless) out += response.body;
  return out;
}

}  // namespace

// ---- RecordedRequest -----------------------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray& name) const {
  // The first header of that name wins. The result is null when there is none, and empty but not
  // null when it was sent without a value.
  for (const auto& [headerName, value] : headers) {
    if (headerName.compare(name, Qt::CaseInsensitive) == 0) return nonNull(value);
  }
  return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const { return !header(name).isNull(); }

QList<QPair<QByteArray, QByteArray>> RecordedRequest::callerHeaders() const {
  // Names that HTTP clients add by themselves. They must be in lower case here, since each header
  // name is lowered before the look-up.
  static const QList<QByteArray> clientOwn = {"host", "connection", "accept-encoding",
                                              "accept-language", "user-agent", "content-length"};
  QList<QPair<QByteArray, QByteArray>> own;
  for (const auto& pair : headers)
    if (!clientOwn.contains(pair.first.toLower())) own.append(pair);
  return own;
}

QJsonValue RecordedRequest::json() const {
  // Wrapping in an array lets bare scalars parse too; exactly one element means one JSON value.
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &parseError);
  // An empty body gives "[]" with no element and "1,2" gives two, so both end as Undefined, like
  // text that does not parse.
  if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
    return QJsonValue(QJsonValue::Undefined);
  }
  return document.array().first();
}

// ---- CannedResponse ------------------------------------------------------------------------

CannedResponse CannedResponse::json(const QJsonValue& value, int status) {
  // QJsonDocument holds only an array or object at the top, so the value is wrapped and the two
  // brackets are cut off again: true becomes "[true]" and then "true". Compact form matters, as
  // indented text would leave line breaks around the value.
  QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  CannedResponse response;
  response.status = status;
  response.body = text.mid(1, text.size() - 2);
  return response;
}

// A null message is written as JSON null, whereas an empty one is written as "". `ok` and the HTTP
// status are independent of each other.
CannedResponse CannedResponse::envelope(bool ok, const QString& message, const QJsonValue& payload,
                                        int httpStatus) {
  return json(QJsonObject{{QStringLiteral("status"), ok},
                          {QStringLiteral("resultmessage"),
                           message.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(message)},
                          {QStringLiteral("payload"), payload}},
              httpStatus);
}

// ---- FakeStudentApi ------------------------------------------------------------------------

struct FakeStudentApi::PendingAnswer {
  RecordedRequest request;
  CannedResponse response;
  bool closeAfter = false;
  bool due = false;  // may be written once every answer before it on the connection is
};

// Kept alive by m_connections; signal handlers, timers and the held list keep weak references, so
// an answer that falls due after the client has left finds nothing to lock and is dropped.
struct FakeStudentApi::Connection {
  QPointer<QTcpSocket> socket;
  QByteArray buffer;
  std::deque<std::shared_ptr<PendingAnswer>> answers;  // in the order the requests came
  bool closing = false;       // no more requests are read: closing after an answer, or bad input
  bool continueSent = false;  // "100 Continue" already sent for the request being read
};

FakeStudentApi::FakeStudentApi(QObject* parent) : QObject(parent) {
  m_server = new QTcpServer(this);
  connect(m_server, &QTcpServer::newConnection, this, &FakeStudentApi::acceptConnections);
}

FakeStudentApi::~FakeStudentApi() {
  for (const auto& connection : std::as_const(m_connections)) {
    if (connection->socket) {
      // Comes before abort(), whose disconnected signal would otherwise run the handler that
      // removes entries from m_connections during this loop.
      connection->socket->disconnect(this);
      connection->socket->abort();
    }
  }
  // The accepted sockets are children of the server and are deleted with it.
  delete m_server;
}

bool FakeStudentApi::start(quint16 port) {
  // A second call succeeds and keeps the port in use, even when another one is asked for.
  if (m_server->isListening()) return true;
  return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeStudentApi::port() const {
  return m_server->isListening() ? m_server->serverPort() : 0;
}

QString FakeStudentApi::baseUrl() const {
  // Before start() the port is 0, so the address is of use only after it.
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<RecordedRequest> FakeStudentApi::requests() const { return m_requests; }

QList<RecordedRequest> FakeStudentApi::requestsTo(const QString& path) const {
  QList<RecordedRequest> matching;
  for (const RecordedRequest& request : m_requests) {
    if (request.path == path) matching.append(request);
  }
  return matching;
}

QList<RecordedRequest> FakeStudentApi::requestsTo(const QString& path, const QString& token) const {
  const QByteArray bearer = "Bearer " + token.toUtf8();
  QList<RecordedRequest> matching;
  for (const RecordedRequest& request : requestsTo(path)) {
    // An exact comparison, including the case of "Bearer" and the single space after it.
    if (request.header("Authorization") == bearer) matching.append(request);
  }
  return matching;
}

void FakeStudentApi::clearRequests() { m_requests.clear(); }

void FakeStudentApi::setResponse(const QByteArray& method, const QString& path,
                                 CannedResponse response) {
  // The response is stored in the handler and copied out for each request, so it can be given any
  // number of times.
  setHandler(method, path,
             [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeStudentApi::setHandler(const QByteArray& method, const QString& path, Handler handler) {
  m_handlers.insert(handlerKey(method, path), std::move(handler));
}

void FakeStudentApi::clearResponses() { m_handlers.clear(); }

QString FakeStudentApi::pathOf(Family family, const QString& operation) {
  switch (family) {
    case Family::Student:
      return QStringLiteral("/Tamrel/Student/Api/") + operation;
    case Family::Support:
      return QStringLiteral("/Tamrel/Support/Api/") + operation;
    case Family::Dashboard:
      return QStringLiteral("/Dashboard/Api/") + operation;
  }
  return operation;
}

void FakeStudentApi::addOperation(const QByteArray& method, Family family,
                                  const QString& operation, Handler handler) {
  setHandler(method, pathOf(family, operation), std::move(handler));
}

FakeStudentApi::Handler FakeStudentApi::forStudent(StudentApiData& data, StudentHandler handler) {
  // `data` is held by reference and must outlive the handler. The student is looked up at each
  // request, so changes to the data made after registration count; a request that matches no
  // student gets 401 and never reaches the inner handler.
  return [&data, handler = std::move(handler)](const RecordedRequest& request) {
    FakeStudent* student = data.studentForRequest(request);
    if (!student) return CannedResponse::envelope(false, QStringLiteral("غير مصرح"), {}, 401);
    return handler(request, *student);
  };
}

// Turning this off sends nothing by itself: answers already held stay in m_held until
// releaseHeld().
void FakeStudentApi::hold(bool on) { m_holding = on; }

void FakeStudentApi::releaseHeld() {
  // The list is taken out first, because flush() emits responseSent and a slot may cause new
  // answers to be held; those go into the fresh list. Setting `due` directly, not through
  // makeDue(), lets these answers out even while holding is still on.
  const auto held = std::exchange(m_held, {});
  for (const auto& [weakConnection, pending] : held) {
    if (const auto connection = weakConnection.lock()) {
      pending->due = true;
      flush(connection);
    }
  }
}

int FakeStudentApi::heldCount() const { return int(m_held.size()); }

StudentApiData& FakeStudentApi::data() { return m_data; }

const StudentApiData& FakeStudentApi::data() const { return m_data; }

void FakeStudentApi::installDefaultOperations() {
// An entry TAMREL_FAKE_STUDENT_API_AREA(Foo) in areas.def becomes the call addFooOperations(*this,
// m_data).
#define TAMREL_FAKE_STUDENT_API_AREA(Name) add##Name##Operations(*this, m_data);
#include "operations/areas.def"
#undef TAMREL_FAKE_STUDENT_API_AREA
}

void FakeStudentApi::acceptConnections() {
  while (QTcpSocket* socket = m_server->nextPendingConnection()) {
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    m_connections.append(connection);
    const std::weak_ptr<Connection> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
      if (const auto c = weak.lock()) readFrom(c);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, weak, socket] {
      // Removing the entry drops the connection's queued answers with it. The socket is still
      // emitting this signal, hence deleteLater() instead of a direct delete.
      if (const auto c = weak.lock()) m_connections.removeOne(c);
      socket->deleteLater();
    });
    // Bytes may have arrived before the signals were connected.
    if (socket->bytesAvailable() > 0) readFrom(connection);
  }
}

void FakeStudentApi::readFrom(const std::shared_ptr<Connection>& connection) {
  if (!connection->socket) return;
  connection->buffer += connection->socket->readAll();
  // One read may bring several requests or only part of one, so the loop runs until the buffer is
  // empty, the rest is incomplete or the connection is closing.
  while (!connection->closing && !connection->buffer.isEmpty()) {
    RecordedRequest request;
    const ParseOutcome outcome = parseRequest(connection->buffer, request);
    if (outcome.state == ParseState::Error) {
      // After bad input the start of the next request cannot be known, so the rest is discarded.
      // Answers owed from before still go out ahead of the error.
      connection->buffer.clear();
      queueError(connection, outcome.errorStatus);
      return;
    }
    if (outcome.state == ParseState::Incomplete) {
      // A client waiting for "100 Continue" sends the body only after it; it goes out only when
      // no earlier answer is still owed on this connection, to keep the answers in order.
      if (outcome.headersDone && outcome.expectContinue && !connection->continueSent &&
          connection->answers.empty() && connection->socket) {
        connection->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        // The body may take many reads, each of which comes through here again; the flag keeps the
        // interim answer to one per request.
        connection->continueSent = true;
      }
      return;
    }
    // Cut off before answer() runs, so the buffer already starts at the next request if a handler
    // or slot lets more bytes be read.
    connection->buffer.remove(0, outcome.consumed);
    connection->continueSent = false;
    answer(connection, std::move(request), !outcome.keepAlive);
  }
}

void FakeStudentApi::answer(const std::shared_ptr<Connection>& connection, RecordedRequest request,
                            bool closeAfter) {
  // Recorded before the signal and the handler, so both already find the request in requests().
  m_requests.append(request);
  emit requestReceived(request);

  // A copy: the handler may replace itself or clear the table while it runs.
  const Handler handler = m_handlers.value(handlerKey(request.method, request.path));
  CannedResponse response =
      handler ? handler(request)
              : CannedResponse::envelope(false, QStringLiteral("unknown operation"), {}, 404);

  auto pending = std::make_shared<PendingAnswer>();
  pending->request = std::move(request);
  pending->response = std::move(response);
  pending->closeAfter = closeAfter;
  // Queued before it is due, which fixes its place: if the first answer is delayed by 200 ms and
  // the second is ready at once, the second still waits for the first.
  connection->answers.push_back(pending);
  if (closeAfter) connection->closing = true;

  // The entry stays in the queue and never falls due, so later answers on this connection are
  // blocked behind it as well.
  if (pending->response.noAnswer) return;
  if (pending->response.delayMs > 0) {
    const std::weak_ptr<Connection> weak = connection;
    // Holding is checked when the delay ends, not when the request came.
    QTimer::singleShot(pending->response.delayMs, this, [this, weak, pending] {
      if (const auto c = weak.lock()) makeDue(c, pending);
    });
    return;
  }
  makeDue(connection, pending);
}

// Bad input is neither recorded nor announced. The answer is due at once, so neither hold() nor a
// delay applies to it, though it still waits for earlier answers.
void FakeStudentApi::queueError(const std::shared_ptr<Connection>& connection, int status) {
  auto pending = std::make_shared<PendingAnswer>();
  pending->response.status = status;
  pending->response.contentType = "text/plain";
  pending->response.body = reasonPhrase(status) + '\n';
  pending->closeAfter = true;
  pending->due = true;
  connection->answers.push_back(pending);
  connection->closing = true;
  flush(connection);
}

void FakeStudentApi::makeDue(const std::shared_ptr<Connection>& connection,
                             const std::shared_ptr<PendingAnswer>& pending) {
  if (m_holding) {
    m_held.append({connection, pending});
    return;
  }
  pending->due = true;
  flush(connection);
}

void FakeStudentApi::flush(const std::shared_ptr<Connection>& connection) {
  // Stops at the first answer that is not due, even if later ones are; makeDue() or releaseHeld()
  // calls this again when that one is ready.
  while (!connection->answers.empty() && connection->answers.front()->due) {
    const auto pending = connection->answers.front();
    // Taken off before writing, so a slot of responseSent that leads back here goes on with the
    // next answer and does not send this one twice.
    connection->answers.pop_front();
    // The client may have left while the answer was delayed or held: nothing to write to.
    QTcpSocket* socket = connection->socket.data();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) continue;
    socket->write(serialize(pending->response, pending->closeAfter));
    // Closes only after the bytes already queued in the socket have been written.
    if (pending->closeAfter) socket->disconnectFromHost();
    // An answer from queueError() has no request, which shows as an empty method.
    if (!pending->request.method.isEmpty())
      emit responseSent(pending->request, pending->response.status);
    if (pending->closeAfter) return;
  }
}
