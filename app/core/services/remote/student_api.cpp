/*
 * Turns a described operation into one HTTP request and its answer into JSON. The ApiOperation
 * builders collect the address, token, headers and body; send() makes the URL, awaits the
 * ApiService call for the method and wraps the response in an ApiAnswer without looking at its
 * status. The body stays raw bytes until a JSON reading is first asked for; that one outcome,
 * object or exception, then serves the strict, lenient and envelope readings alike.
 */
#include "student_api.h"

#include "core/errors/app_error.h"
#include "core/utils/json_cast.h"

#include <tamrel/build_settings.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace {

// JSON keys of the envelope, each spelled once.
const QString kStatus = QStringLiteral("status");
const QString kCapitalStatus = QStringLiteral("Status");
const QString kMessage = QStringLiteral("resultmessage");
const QString kCamelMessage = QStringLiteral("resultMessage");
const QString kCapitalMessage = QStringLiteral("ResultMessage");
const QString kPayload = QStringLiteral("payload");

// A value such as "a&b=c" becomes "a%26b%3Dc", so it cannot split or end its own query parameter.
// The second argument lists only the marks that toPercentEncoding would otherwise encode.
QString uriComponent(const QString& text) {
  // The characters that a URI component leaves as they are: letters, digits and -_.!~*'()
  return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

// Checks the type first because toBool() turns a non-boolean, such as 1 or "true", into false,
// which would look like a status really sent as false; here these give none.
std::optional<bool> jsonBool(const QJsonValue& value) {
  if (!value.isBool()) return std::nullopt;
  return value.toBool();
}

}  // namespace

ApiAddress::ApiAddress(ApiFamily family, QString operation)
    : family_(family), operation_(std::move(operation)) {}

ApiAddress& ApiAddress::query(const QString& key, const QString& value) {
  query_.append({key, value});
  return *this;
}

ApiAddress& ApiAddress::query(const QString& key, qint64 value) {
  return query(key, QString::number(value));
}

QString ApiAddress::familyPath(ApiFamily family) {
  switch (family) {
    case ApiFamily::Student:
      return QStringLiteral("/Tamrel/Student/Api/");
    case ApiFamily::Support:
      return QStringLiteral("/Tamrel/Support/Api/");
    case ApiFamily::Dashboard:
      return QStringLiteral("/Dashboard/Api/");
  }
  return {};
}

QString ApiAddress::pathAndQuery() const {
  QString path = familyPath(family_) + uriComponent(operation_);
  for (qsizetype i = 0; i < query_.size(); ++i) {
    // With K=V and then A=1 the path ends in "?K=V&A=1"; without parameters no "?" is added.
    path += (i == 0 ? u'?' : u'&') + uriComponent(query_[i].first) + u'=' +
            uriComponent(query_[i].second);
  }
  return path;
}

QString ApiAddress::toString() const { return tamrel::apiBaseUrl() + pathAndQuery(); }

ApiOperation ApiOperation::get(ApiFamily family, const QString& name) {
  return ApiOperation(Method::Get, ApiAddress(family, name));
}

ApiOperation ApiOperation::post(ApiFamily family, const QString& name) {
  return ApiOperation(Method::Post, ApiAddress(family, name));
}

ApiOperation ApiOperation::del(ApiFamily family, const QString& name) {
  ApiOperation operation(Method::Delete, ApiAddress(family, name));
  // send() calls ApiService::del without passing this flag; setting it keeps the operation's own
  // state in line with what is sent.
  operation.withToken_ = true;
  return operation;
}

ApiOperation& ApiOperation::query(const QString& key, const QString& value) {
  address_.query(key, value);
  return *this;
}

ApiOperation& ApiOperation::query(const QString& key, qint64 value) {
  address_.query(key, value);
  return *this;
}

ApiOperation& ApiOperation::withToken() {
  withToken_ = true;
  return *this;
}

ApiOperation& ApiOperation::headers(Headers headers) {
  // send() hands headers_ over for GET alone, so on another method they would have no effect.
  Q_ASSERT(method_ == Method::Get);
  headers_ = std::move(headers);
  return *this;
}

ApiOperation& ApiOperation::body(QJsonObject body) {
  Q_ASSERT(method_ == Method::Post);
  body_ = std::move(body);
  return *this;
}

Envelope Envelope::read(const QJsonObject& answer, EnvelopeKeys keys) {
  Envelope envelope;
  envelope.status = jsonBool(answer.value(kStatus));
  // The fallback also applies when "status" is present but not a boolean: {"status": 1, "Status":
  // true} reads as true.
  if (!envelope.status && keys == EnvelopeKeys::CapitalFallback)
    envelope.status = jsonBool(answer.value(kCapitalStatus));
  if (keys == EnvelopeKeys::CamelFirst) envelope.message = json::textOf(answer.value(kCamelMessage));
  if (!envelope.message) envelope.message = json::textOf(answer.value(kMessage));
  if (!envelope.message && keys == EnvelopeKeys::CapitalFallback)
    envelope.message = json::textOf(answer.value(kCapitalMessage));
  envelope.payload = answer.value(kPayload);
  return envelope;
}

// The failure is kept as well as the object, so an unreadable body throws the same exception each
// time and is not parsed again. The cache is filled in a const method without a lock, so one
// answer must not be read from two threads at once.
QJsonObject ApiAnswer::object() const {
  if (!parsed_ && !parseFailure_) {
    try {
      parsed_ = parseObject();
    } catch (...) {
      parseFailure_ = std::current_exception();
    }
  }
  if (parseFailure_) std::rethrow_exception(parseFailure_);
  return *parsed_;
}

QJsonObject ApiAnswer::parseObject() const {
  QJsonParseError error;
  // A UTF-8 answer (nearly all of them) is parsed from its own bytes: the JSON reader checks the
  // UTF-8 itself. Only when that fails, or the answer is in another charset, is it decoded into
  // text first, so a failure reads the same either way (bytes that are not valid text fail as
  // such, before any JSON error).
  QJsonDocument document;
  const bool utf8 = response_.isUtf8Text();
  if (utf8) document = QJsonDocument::fromJson(response_.rawBody, &error);
  // The second parse overwrites `error`, so the checks below judge the last attempt; text() may
  // throw its own AppError before that.
  if (!utf8 || error.error != QJsonParseError::NoError)
    document = QJsonDocument::fromJson(text().toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw AppError(QStringLiteral("The answer is not valid JSON: ") + error.errorString(),
                   statusCode());
  }
  // Valid JSON such as [1, 2] gets this far and is refused here.
  if (!document.isObject())
    throw AppError(QStringLiteral("The answer is not a JSON object"), statusCode());
  return document.object();
}

// Only AppError becomes none; another exception, such as a failed allocation, still reaches the
// caller.
std::optional<QJsonObject> ApiAnswer::lenientObject() const {
  try {
    return object();
  } catch (const AppError&) {
    return std::nullopt;
  }
}

Envelope ApiAnswer::envelope(EnvelopeKeys keys) const { return Envelope::read(objectOrEmpty(), keys); }

void ApiAnswer::fail(const QString& message) const { throw AppError(message, statusCode()); }

// The operation is taken by value so that the coroutine owns it across each co_await, even when
// the caller built it from a temporary.
QCoro::Task<ApiAnswer> StudentApi::send(ApiOperation operation) {
  const QString url = operation.address_.toString();
  switch (operation.method_) {
    case ApiOperation::Method::Get: {
      ApiResponse response =
          co_await ApiService::get(url, operation.headers_, operation.withToken_);
      co_return ApiAnswer(std::move(response));
    }
    case ApiOperation::Method::Post: {
      std::optional<QJsonValue> body;
      // Without body() the optional stays empty, which post() treats differently from an empty
      // JSON object.
      if (operation.body_) body = QJsonValue(*operation.body_);
      ApiResponse response = co_await ApiService::post(url, body, operation.withToken_);
      co_return ApiAnswer(std::move(response));
    }
    case ApiOperation::Method::Delete: {
      ApiResponse response = co_await ApiService::del(url);
      co_return ApiAnswer(std::move(response));
    }
  }
  throw AppError(QStringLiteral("Unknown request method"));
}
