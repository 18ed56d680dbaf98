#include "api_service.h"

#include "../../errors/app_error.h"
#include "../../utils/const.h"

#include <framework/overlays.h>

#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace {

int gTransferTimeoutMs = ApiService::kTransferTimeoutMs;

QCoro::Task<ApiResponse> send(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body) {
  // Each request has a client and a connection of its own, closed when the request ends.
  QNetworkAccessManager client;
  QNetworkRequest request{QUrl(url)};
  request.setTransferTimeout(gTransferTimeoutMs);
  for (const auto& [name, value] : headers) {
    // An empty value is sent as an empty header, not dropped.
    request.setRawHeader(name.toUtf8(), value.isNull() ? QByteArray("") : value.toUtf8());
  }
  std::unique_ptr<QNetworkReply> reply(
      body ? client.sendCustomRequest(request, method, *body)
           : client.sendCustomRequest(request, method));
  co_await qCoro(reply.get()).waitForFinished();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    // No answer at all (no network, name resolution, TLS, a dropped connection, the time-out).
    throw AppError(reply->errorString());
  }
  ApiResponse response;
  response.statusCode = status.toInt();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
  response.rawBody = reply->readAll();
  qDebug().noquote() << "Response Code:" << response.statusCode;
  co_return response;
}

}  // namespace

QByteArray ApiResponse::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

QString ApiResponse::body() const {
  const QByteArray contentType = header("Content-Type");
  QByteArray mime = contentType.split(';').first().trimmed().toLower();
  QByteArray charset;
  for (const QByteArray& parameter : contentType.split(';').mid(1)) {
    const QByteArray trimmed = parameter.trimmed();
    if (trimmed.toLower().startsWith("charset="))
      charset = trimmed.mid(8).trimmed().replace("\"", "");
  }
  std::optional<QStringDecoder> decoder;
  if (!charset.isEmpty()) {
    QStringDecoder named(charset.constData());
    if (named.isValid()) decoder.emplace(std::move(named));
  }
  if (!decoder) {
    decoder.emplace(mime == "application/json" && charset.isEmpty()
                        ? QStringDecoder::Utf8
                        : QStringDecoder::Latin1);
  }
  QString text = decoder->decode(rawBody);
  if (decoder->hasError()) throw AppError(QStringLiteral("the answer is not valid text"));
  return text;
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

void ApiService::setTransferTimeoutForTesting(int milliseconds) {
  gTransferTimeoutMs = milliseconds;
}

void checkStatus(const QString& message, int statusCode) {
  switch (statusCode) {
    case 400:
    case 401:
    case 404:
    case 500:
      showDialogs(message);
      break;
    default:
      qDebug() << "Some thing Went Wrong";
  }
}

void showDialogs(const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  framework::showNotificationBar(QStringLiteral("تنبيه"), message, options);
}
