#include "get_instructor_id_model.h"

#include "core/utils/json_cast.h"

namespace {

// An id given as an integer (a JSON number without fraction that fits in 64 bits) or as a text of
// a decimal integer. `held` is false for any other kind of value.
std::optional<qint64> idFrom(const QJsonValue& value, bool& held) {
  held = value.isDouble() || value.isString();
  if (value.isString()) return asInt(value);
  if (!value.isDouble()) return std::nullopt;
  const std::optional<qint64> whole = asInt(value);
  if (!whole || double(*whole) != value.toDouble()) {
    held = false;  // a real number is not an id
    return std::nullopt;
  }
  return whole;
}

}  // namespace

std::optional<qint64> GetInstructorIdModel::instructorIdOf(const QJsonValue& payload) {
  bool held = false;
  if (!payload.isObject()) return idFrom(payload, held);
  const QJsonObject object = payload.toObject();
  for (const QString& key : {QStringLiteral("instructorId"), QStringLiteral("InstructorId")}) {
    const std::optional<qint64> id = idFrom(object.value(key), held);
    if (held) return id;
  }
  return std::nullopt;
}

GetInstructorIdModel GetInstructorIdModel::fromJson(const QJsonObject& json) {
  GetInstructorIdModel model;
  model.status = json::boolAt(json, QStringLiteral("status"));
  model.resultmessage = json::lenientTextAt(json, QStringLiteral("resultmessage"));
  model.instructorId = instructorIdOf(json.value(QStringLiteral("payload")));
  return model;
}

QJsonObject GetInstructorIdModel::toJson() const {
  return QJsonObject{{QStringLiteral("status"), json::valueOf(status)},
                     {QStringLiteral("resultmessage"), json::valueOf(resultmessage)},
                     {QStringLiteral("payload"), json::valueOf(instructorId)}};
}
