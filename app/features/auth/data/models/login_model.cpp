#include "login_model.h"

#include "core/errors/app_error.h"

#include <QJsonValue>

namespace {

QString kindOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return QStringLiteral("a boolean");
    case QJsonValue::Double:
      return QStringLiteral("a number");
    case QJsonValue::String:
      return QStringLiteral("a text");
    case QJsonValue::Array:
      return QStringLiteral("a list");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    default:
      return QStringLiteral("undefined");
  }
}

// The error of a value of the wrong JSON type. It names the key and the types, never the value
// (which may be a token).
[[noreturn]] void typeError(const QString& key, const QJsonValue& value, const char* expected) {
  throw AppError(QStringLiteral("Type error: \"%1\" is %2, expected %3")
                     .arg(key, kindOf(value), QLatin1String(expected)));
}

bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

std::optional<QString> textAt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value.isString()) typeError(key, value, "a text");
  return value.toString();
}

std::optional<bool> boolAt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value.isBool()) typeError(key, value, "a boolean");
  return value.toBool();
}

// A number with an integral value that fits in 64 bits counts as an integer.
std::optional<qint64> integerAt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value.isDouble() || value.toInteger(0) != value.toInteger(1)) {
    typeError(key, value, "an integer");
  }
  return value.toInteger();
}

std::optional<QJsonObject> objectAt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (isAbsent(value)) return std::nullopt;
  if (!value.isObject()) typeError(key, value, "an object");
  return value.toObject();
}

template <class T>
QJsonValue toValue(const std::optional<T>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

LoginModel::Payload LoginModel::Payload::fromJson(const QJsonObject& json) {
  Payload payload;
  payload.fullName = textAt(json, QStringLiteral("FullName"));
  payload.userId = integerAt(json, QStringLiteral("UserId"));
  payload.phoneNumber = textAt(json, QStringLiteral("PhoneNumber"));
  payload.accessToken = textAt(json, QStringLiteral("AccessToken"));
  payload.isNew = boolAt(json, QStringLiteral("IsNew"));
  return payload;
}

QJsonObject LoginModel::Payload::toJson() const {
  return QJsonObject{{QStringLiteral("FullName"), toValue(fullName)},
                     {QStringLiteral("UserId"), toValue(userId)},
                     {QStringLiteral("PhoneNumber"), toValue(phoneNumber)},
                     {QStringLiteral("AccessToken"), toValue(accessToken)},
                     {QStringLiteral("IsNew"), toValue(isNew)}};
}

LoginModel LoginModel::fromJson(const QJsonObject& json) {
  LoginModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  if (const auto payload = objectAt(json, QStringLiteral("payload"))) {
    model.payload = Payload::fromJson(*payload);
  }
  return model;
}

QJsonObject LoginModel::toJson() const {
  QJsonObject json{{QStringLiteral("status"), toValue(status)},
                   {QStringLiteral("resultmessage"), toValue(resultmessage)}};
  if (payload) json.insert(QStringLiteral("payload"), payload->toJson());
  return json;
}
