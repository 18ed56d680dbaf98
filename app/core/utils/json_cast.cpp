#include "json_cast.h"

#include "core/errors/app_error.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// 2^63 itself is out of range; every double below it converts exactly.
constexpr double kInt64Limit = 9223372036854775808.0;

std::optional<qint64> truncated(double number) {
  number = std::trunc(number);
  if (!std::isfinite(number) || number >= kInt64Limit || number < -kInt64Limit) return std::nullopt;
  return static_cast<qint64>(number);
}

// A JSON number truncated toward zero, none when out of range. An integer is read exactly as it
// is held: the JSON text's integers (and those a model's toJson writes) keep all 64 bits, which a
// double cannot, so 2^63 - 1 reads as itself and 2^63 is out of range.
template <class Value>
std::optional<qint64> truncatedNumber(const Value& value) {
  const double number = value.toDouble();
  if (std::trunc(number) == number && number != 0) {
    if (const qint64 exact = value.toInteger(0); exact != 0) return exact;
  }
  return truncated(number);
}

template <class Value>
QString kindOf(const Value& value) {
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

template <class Value>
[[noreturn]] void typeError(const QString& key, const Value& value, const char* expected) {
  throw AppError(QStringLiteral("Type error: \"%1\" is %2, expected %3")
                     .arg(key, kindOf(value), QLatin1String(expected)));
}

}  // namespace

std::optional<qint64> asInt(const QJsonValue& value) {
  if (value.isDouble()) return truncatedNumber(value);
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
    if (ok) return parsed;
  }
  return std::nullopt;
}

namespace json {

bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

namespace {

// The value under `key`, read in place: a reference into the object takes no share of its
// storage and copies nothing until a text or a nested object is taken out of it. Large answers
// have hundreds of thousands of fields, so this is most of the cost of reading them.
std::optional<QJsonValueConstRef> present(const QJsonObject& json, const QString& key) {
  const QJsonObject::const_iterator it = json.constFind(key);
  if (it == json.constEnd()) return std::nullopt;
  const QJsonValueConstRef value = *it;
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QString> textAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isString()) typeError(key, *value, "a text");
  return value->toString();
}

std::optional<bool> boolAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isBool()) typeError(key, *value, "a boolean");
  return value->toBool();
}

std::optional<qint64> integerAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isDouble()) typeError(key, *value, "an integer");
  const double number = value->toDouble();
  const std::optional<qint64> whole = truncatedNumber(*value);
  if (!whole || std::trunc(number) != number) typeError(key, *value, "an integer");
  return whole;
}

std::optional<qint64> truncatedAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isDouble()) typeError(key, *value, "a number");
  const std::optional<qint64> whole = truncatedNumber(*value);
  if (!whole) typeError(key, *value, "a number in range");
  return whole;
}

std::optional<QJsonObject> objectAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isObject()) typeError(key, *value, "an object");
  return value->toObject();
}

std::optional<QJsonArray> arrayAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  if (!value->isArray()) typeError(key, *value, "a list");
  return value->toArray();
}

void elementTypeError(const QString& key, qsizetype index, const QJsonValue& value) {
  typeError(key + u'[' + QString::number(index) + u']', value, "an object");
}

std::optional<QString> textOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double number = value.toDouble();
      const std::optional<qint64> whole = truncatedNumber(value);
      if (whole && std::trunc(number) == number) return QString::number(*whole);
      return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
      return std::nullopt;
  }
}

std::optional<QString> lenientTextAt(const QJsonObject& json, const QString& key) {
  return textOf(json.value(key));
}

std::optional<qint64> lenientIntAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonValueConstRef> value = present(json, key);
  if (!value) return std::nullopt;
  return asInt(*value);
}

}  // namespace json
