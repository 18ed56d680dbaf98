/*
 * Turns loosely typed route values into integers and texts. Both fallback look-ups read the
 * argument through argumentText, so it may arrive as a number or a text, and an unusable one falls
 * through to the parameter.
 */
#include "route_arguments.h"

#include <framework/router.h>

namespace {

// Text that does not parse, or overflows 64 bits, gives 0 just as a negative number does, so 0 can
// mean "no value".
qint64 positive(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  return ok && value > 0 ? value : 0;
}

}  // namespace

RouteArguments RouteArguments::ofCurrentRoute() {
  const framework::Router& router = framework::Router::instance();
  return RouteArguments(router.arguments(), router.parameters());
}

std::optional<QString> RouteArguments::argumentText(const QString& key) const {
  const QVariant value = arguments_.value(key);
  if (!value.isValid() || value.isNull()) return std::nullopt;
  if (value.typeId() == QMetaType::Double) {
    const double number = value.toDouble();
    // A whole double is written as an integer: 7.0 becomes "7", which positive() accepts, while
    // 7.5 stays "7.5" and is refused.
    if (number == double(qint64(number))) return QString::number(qint64(number));
  }
  return value.toString();
}

std::optional<QString> RouteArguments::argumentString(const QString& key) const {
  const QVariant value = arguments_.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

qint64 RouteArguments::positiveInt(const QString& key) const {
  if (const std::optional<QString> value = argumentText(key))
    if (const qint64 number = positive(*value)) return number;
  if (parameters_.contains(key)) return positive(parameters_.value(key));
  return 0;
}

QString RouteArguments::text(const QString& key, const QString& fallback) const {
  if (const std::optional<QString> value = argumentText(key)) {
    const QString trimmed = value->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  if (parameters_.contains(key)) {
    const QString trimmed = parameters_.value(key).trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return fallback;
}
