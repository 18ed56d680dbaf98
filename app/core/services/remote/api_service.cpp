#include "api_service.h"

#include "request_client.h"

#include "core/utils/logging.h"

#include "../../errors/app_error.h"
#include "../local/session_service.h"
#include "../../utils/shown_text.h"

#include <framework/overlays.h>

#include <QCoro/QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

int gDeadlineMs = ApiService::kDeadlineMs;
qint64 gMaxAnswerBytes = ApiService::kMaxAnswerBytes;

// How much the HTTP client may hold ahead of what has been read: the answer is read as it
// arrives, so memory stays near the cap whatever the server sends.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

bool holdsLineBreak(const QString& text) {
  return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// The client's errors that mean no connection to the server was made at all.
bool isNoConnection(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return true;
    default:
      return false;
  }
}

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// What the student reads when one of the transport's own limits ends a request.
QString tooLateText() {
  return QStringLiteral("لم يردّ الخادم خلال %1 ثانية").arg(gDeadlineMs / 1000.0);
}
QString tooLargeText() {
  return QStringLiteral("ردّ الخادم أكبر من %1 ميغابايت").arg(megabytes(gMaxAnswerBytes));
}

// The declared length of the body as received, when the bytes read can be compared with it: an
// answer in a content coding is announced by its encoded length, which the client decodes.
std::optional<qint64> declaredLength(const QNetworkReply& reply) {
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return std::nullopt;
  if (!reply.hasRawHeader("Content-Length")) return std::nullopt;
  bool ok = false;
  const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
  return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
}

QCoro::Task<ApiResponse> send(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body) {
  for (const auto& [name, value] : headers) {
    // A line break would end the header and start another one of the server's choosing.
    if (holdsLineBreak(name) || holdsLineBreak(value))
      throw AppError(QStringLiteral("في ترويسة الطلب فاصل أسطر، فلم يُرسل شيء"));
  }
  RequestClient client;
  QNetworkRequest request{QUrl(url)};
  for (const auto& [name, value] : headers) {
    // An empty value is sent as an empty header, not dropped.
    request.setRawHeader(name.toUtf8(), value.isNull() ? QByteArray("") : value.toUtf8());
  }
  // A POST without a body still says "Content-Length: 0" (servers may insist on it).
  if (method == "POST" && !body) body = QByteArray("");
  // The reply is the client's child and goes with it.
  QNetworkReply* const raw =
      method == "POST" ? client->post(request, *body)
      : body           ? client->sendCustomRequest(request, method, *body)
                       : client->sendCustomRequest(request, method);
  raw->setReadBufferSize(kReadBufferBytes);

  enum class Limit { None, Deadline, Size };
  Limit exceeded = Limit::None;
  QByteArray received;
  // The reply is aborted from the event loop, not from inside one of its own signals (or the
  // timer's): aborting finishes the reply, which resumes this coroutine and ends its frame.
  const auto abandon = [raw, &exceeded](Limit limit) {
    if (exceeded != Limit::None) return;
    exceeded = limit;
    QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
  };
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, raw, [&abandon] { abandon(Limit::Deadline); });
  deadline.start(gDeadlineMs);
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, &received, &abandon] {
    const std::optional<qint64> length = declaredLength(*raw);
    if (length && *length > gMaxAnswerBytes) abandon(Limit::Size);
    // An answer of announced length is read into one buffer of that size, not into one that
    // grows (and is copied) step by step.
    else if (length && *length > received.capacity()) received.reserve(*length);
  });
  QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &received, &exceeded, &abandon] {
    if (exceeded != Limit::None) return;
    if (raw->bytesAvailable() + received.size() > gMaxAnswerBytes) {
      abandon(Limit::Size);
      return;
    }
    received.append(raw->readAll());
  });

  co_await qCoro(raw).waitForFinished();
  deadline.stop();

  switch (exceeded) {
    case Limit::Deadline:
      throw AppError(tooLateText());
    case Limit::Size:
      throw AppError(tooLargeText());
    case Limit::None:
      break;
  }
  const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Errors below 100 are the connection's own (refused, closed, reset, TLS, ...); the others are
  // HTTP statuses, which the caller judges.
  const bool connectionFailed = raw->error() != QNetworkReply::NoError && raw->error() < 100;
  if (!status.isValid() || connectionFailed) {
    // No answer, or only part of one: both fail the same way.
    throw AppError(raw->errorString(), std::nullopt,
                   !status.isValid() && isNoConnection(raw->error())
                       ? AppError::Cause::NoConnection
                       : AppError::Cause::Other);
  }
  if (raw->bytesAvailable() + received.size() > gMaxAnswerBytes)
    throw AppError(tooLargeText());
  received.append(raw->readAll());
  if (const std::optional<qint64> length = declaredLength(*raw);
      length && method != "HEAD" && *length != received.size()) {
    throw AppError(QStringLiteral("وصل ردّ الخادم ناقصاً"));
  }

  ApiResponse response;
  response.statusCode = status.toInt();
  for (const auto& pair : raw->rawHeaderPairs()) response.headers.append(pair);
  response.rawBody = std::move(received);
  qCDebug(lcApi).noquote() << "Response Code:" << response.statusCode;
  co_return response;
}

}  // namespace

QByteArray ApiResponse::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

namespace {

// The media type (lower case) and the "charset" parameter of an answer's "Content-Type".
struct ContentType {
  QByteArray mime;
  QByteArray charset;
};

ContentType contentTypeOf(const ApiResponse& response) {
  const QByteArray contentType = response.header("Content-Type");
  ContentType type{contentType.split(';').first().trimmed().toLower(), {}};
  for (const QByteArray& parameter : contentType.split(';').mid(1)) {
    const QByteArray trimmed = parameter.trimmed();
    if (trimmed.toLower().startsWith("charset="))
      type.charset = trimmed.mid(8).trimmed().replace("\"", "");
  }
  return type;
}

}  // namespace

QString ApiResponse::body() const {
  const ContentType type = contentTypeOf(*this);
  std::optional<QStringDecoder> decoder;
  if (!type.charset.isEmpty()) {
    QStringDecoder named(type.charset.constData());
    if (named.isValid()) decoder.emplace(std::move(named));
  }
  if (!decoder) {
    decoder.emplace(type.mime == "application/json" && type.charset.isEmpty()
                        ? QStringDecoder::Utf8
                        : QStringDecoder::Latin1);
  }
  QString text = decoder->decode(rawBody);
  if (decoder->hasError()) throw AppError(QStringLiteral("the answer is not valid text"));
  return text;
}

bool ApiResponse::isUtf8Text() const {
  const ContentType type = contentTypeOf(*this);
  if (type.charset.isEmpty()) return type.mime == "application/json";
  return QStringConverter::encodingForName(type.charset.constData()) == QStringConverter::Utf8;
}

Headers ApiService::defaultHeaders(bool withToken) {
  Headers headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                  {QStringLiteral("Accept"), QStringLiteral("*/*")}};
  if (withToken) headers.append({QStringLiteral("Authorization"), "Bearer " + currentToken});
  return headers;
}

QCoro::Task<ApiResponse> ApiService::get(const QString& url, std::optional<Headers> headers,
                                         bool withToken) {
  return send("GET", url, headers ? *headers : defaultHeaders(withToken), std::nullopt);
}

QCoro::Task<ApiResponse> ApiService::post(const QString& url, std::optional<QJsonValue> body,
                                          bool withToken) {
  Headers headers = defaultHeaders(withToken);
  std::optional<QByteArray> encoded;
  if (body) {
    encoded = body->isObject()  ? QJsonDocument(body->toObject()).toJson(QJsonDocument::Compact)
              : body->isArray() ? QJsonDocument(body->toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(QJsonArray{*body})
                                      .toJson(QJsonDocument::Compact)
                                      .mid(1)
                                      .chopped(1);
    // A JSON body in UTF-8 names its charset.
    headers[0].second = QStringLiteral("application/json; charset=utf-8");
  }
  return send("POST", url, headers, encoded);
}

QCoro::Task<ApiResponse> ApiService::del(const QString& url) {
  return send("DELETE", url, defaultHeaders(true), std::nullopt);
}

void ApiService::setDeadlineForTesting(int milliseconds) { gDeadlineMs = milliseconds; }

void ApiService::setMaxAnswerBytesForTesting(qint64 bytes) { gMaxAnswerBytes = bytes; }

void checkStatus(const QString& message, int statusCode) {
  switch (statusCode) {
    case 400:
    case 401:
    case 404:
    case 500:
      showDialogs(message);
      break;
    default:
      qCDebug(lcApi) << "Some thing Went Wrong";
  }
}

void showDialogs(const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  framework::showNotificationBar(QStringLiteral("تنبيه"), shownText(message), options);
}
