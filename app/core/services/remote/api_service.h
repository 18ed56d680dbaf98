#pragma once

// The transport of every Student API request: builds the headers (with or without the session's
// bearer token), encodes a JSON body, sends the request on a connection of its own, logs the
// status and returns the raw answer without judging its status.
//
// Every request is bounded: it has kDeadlineMs from its start to the last byte of the answer, the
// answer may hold at most kMaxAnswerBytes, and an answer cut short (the connection lost before
// the announced length, a broken transfer coding) fails like no answer at all. A header value
// holding a line break is never sent. Repositories do not call this directly: they describe their
// operation and send it through StudentApi (student_api.h).

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Request headers in the order they are sent.
using Headers = QList<QPair<QString, QString>>;

struct ApiResponse {
  int statusCode = 0;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray rawBody;

  QByteArray header(const QByteArray& name) const;
  // The body as text, decoded as UTF-8 for "application/json" without a charset, in the named
  // charset when the content type names one Qt knows, and as ISO-8859-1 otherwise. Throws AppError
  // when the bytes are not valid in that encoding.
  QString body() const;
  // True when body() reads the bytes as UTF-8: they are then the text's own UTF-8 form, and a
  // JSON reader may take them as they are.
  bool isUtf8Text() const;
  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

class ApiService {
 public:
  ApiService() = delete;

  // A request that has not received the last byte of its answer this long after it started fails
  // like one that got no answer, however steadily the bytes trickle in.
  static constexpr int kDeadlineMs = 30000;
  // The largest answer accepted (the biggest real one, a course's whole content, is a few MB).
  // A bigger one is abandoned as soon as it passes this size, so memory stays bounded.
  static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

  // GET. Given headers replace the default ones entirely (and carry no token).
  static QCoro::Task<ApiResponse> get(const QString& url,
                                      std::optional<Headers> headers = std::nullopt,
                                      bool withToken = false);
  // POST with the default headers; the body, when given, is sent as JSON text in UTF-8.
  static QCoro::Task<ApiResponse> post(const QString& url,
                                       std::optional<QJsonValue> body = std::nullopt,
                                       bool withToken = false);
  // DELETE with the default headers and the bearer token.
  static QCoro::Task<ApiResponse> del(const QString& url);

  // The default headers, with "Authorization" when withToken is set.
  static Headers defaultHeaders(bool withToken);
  // Override the deadline and the answer-size cap (tests).
  static void setDeadlineForTesting(int milliseconds);
  static void setMaxAnswerBytesForTesting(qint64 bytes);
};

// Shows `message` (as plain text, cut by shownText) for status 400, 401, 404 and 500; logs any other status.
void checkStatus(const QString& message, int statusCode);
// A notification bar at the bottom titled "تنبيه" with the message.
void showDialogs(const QString& message);
