#pragma once

#include <QJsonValue>

#include <optional>

// A lenient integer from a JSON value: an integer as it is, a real number truncated toward zero,
// a text parsed as a decimal integer; anything else (and a number out of range) gives none.
std::optional<qint64> asInt(const QJsonValue& value);
