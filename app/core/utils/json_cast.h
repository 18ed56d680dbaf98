#pragma once

// The shared readers of JSON answers. Every model's fromJson reads its keys with these, so a rule
// ("strict integer", "lenient text", ...) means the same thing in every model.
//
// Strict readers: an absent or null key gives none; a value of another JSON type throws AppError
// naming the key and the two types (never the value, which may be a token).
// Lenient readers never throw.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A lenient integer from a JSON value: an integer as it is, a real number truncated toward zero,
// a text parsed as a decimal integer; anything else (and a number out of range) gives none.
std::optional<qint64> asInt(const QJsonValue& value);

namespace json {

bool isAbsent(const QJsonValue& value);

// Strict text: a JSON string.
std::optional<QString> textAt(const QJsonObject& json, const QString& key);
// Strict bool: true or false.
std::optional<bool> boolAt(const QJsonObject& json, const QString& key);
// Strict integer: a JSON number with an integral value that fits in 64 bits.
std::optional<qint64> integerAt(const QJsonObject& json, const QString& key);
// A JSON number, a real one truncated toward zero; a text or any other type fails.
std::optional<qint64> truncatedAt(const QJsonObject& json, const QString& key);
// Strict object and array.
std::optional<QJsonObject> objectAt(const QJsonObject& json, const QString& key);
std::optional<QJsonArray> arrayAt(const QJsonObject& json, const QString& key);

// Strict list of records: a JSON array whose every element is an object, each read by
// T::fromJson, in order. An element that is not an object fails.
[[noreturn]] void elementTypeError(const QString& key, qsizetype index, const QJsonValue& value);
template <class T>
std::optional<QList<T>> listAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonArray> array = arrayAt(json, key);
  if (!array) return std::nullopt;
  QList<T> items;
  items.reserve(array->size());
  qsizetype index = 0;
  // Elements are read in place (no copy of each element's value on the way).
  for (const QJsonValueConstRef element : *array) {
    if (!element.isObject()) elementTypeError(key, index, element);
    items.append(T::fromJson(element.toObject()));
    ++index;
  }
  return items;
}

// A nested record of `T`: the key must hold an object, which is read by T::fromJson.
template <class T>
std::optional<T> recordAt(const QJsonObject& json, const QString& key) {
  const std::optional<QJsonObject> object = objectAt(json, key);
  if (!object) return std::nullopt;
  return T::fromJson(*object);
}

// toJson mirrors write a nested record or list only when there is one.
template <class T>
void putRecord(QJsonObject& json, const QString& key, const std::optional<T>& record) {
  if (record) json.insert(key, record->toJson());
}
template <class T>
void putList(QJsonObject& json, const QString& key, const std::optional<QList<T>>& list) {
  if (!list) return;
  QJsonArray array;
  for (const T& entry : *list) array.append(entry.toJson());
  json.insert(key, array);
}

// A JSON value's text form: a text as it is, a number or a boolean written out, an object or a
// list as compact JSON; none for null and absent values.
std::optional<QString> textOf(const QJsonValue& value);
// Lenient text: the key's value in its text form.
std::optional<QString> lenientTextAt(const QJsonObject& json, const QString& key);
// Lenient integer: the key's value through asInt.
std::optional<qint64> lenientIntAt(const QJsonObject& json, const QString& key);

// The value to write back in a toJson mirror: null for none.
template <class T>
QJsonValue valueOf(const std::optional<T>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace json
