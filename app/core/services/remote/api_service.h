#pragma once

// The transport of every Student API request: builds the headers (with or without the session's
// bearer token), encodes a JSON body, sends the request on a connection of its own, logs the
// status and returns the raw answer without judging it.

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
  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

class ApiService {
 public:
  ApiService() = delete;

  // A request that has not finished after this long fails like one that got no answer.
  static constexpr int kTransferTimeoutMs = 30000;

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
  // Overrides the transfer time-out (tests).
  static void setTransferTimeoutForTesting(int milliseconds);
};

// Shows `message` for status 400, 401, 404 and 500; logs any other status.
void checkStatus(const QString& message, int statusCode);
// A notification bar at the bottom titled "تنبيه" with the message.
void showDialogs(const QString& message);
