#include "json_cast.h"

#include <QString>

#include <cmath>
#include <limits>

std::optional<qint64> asInt(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = std::trunc(value.toDouble());
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit) return std::nullopt;
    return static_cast<qint64>(number);
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
    if (ok) return parsed;
  }
  return std::nullopt;
}
