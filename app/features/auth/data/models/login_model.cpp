/*
 * Turns the sign-in answer's JSON into a LoginModel and back, one key at a time through the json
 * helpers. Reading goes from the outside in: the envelope's keys first, then the nested student
 * through Payload::fromJson. An AppError thrown at either level leaves before the return, so the
 * caller gets no half-filled model.
 */
#include "login_model.h"

#include "core/utils/json_cast.h"

#include <QJsonValue>

using json::boolAt;
using json::integerAt;
using json::objectAt;
using json::textAt;
using json::valueOf;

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
  return QJsonObject{{QStringLiteral("FullName"), valueOf(fullName)},
                     {QStringLiteral("UserId"), valueOf(userId)},
                     {QStringLiteral("PhoneNumber"), valueOf(phoneNumber)},
                     {QStringLiteral("AccessToken"), valueOf(accessToken)},
                     {QStringLiteral("IsNew"), valueOf(isNew)}};
}

LoginModel LoginModel::fromJson(const QJsonObject& json) {
  LoginModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  // An absent payload and an empty one differ: {"payload": {}} gives a present Payload whose
  // fields are all none.
  if (const auto payload = objectAt(json, QStringLiteral("payload"))) {
    model.payload = Payload::fromJson(*payload);
  }
  return model;
}

// resolvedToken is not written, so a model read back from this JSON has an empty one.
QJsonObject LoginModel::toJson() const {
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  if (payload) json.insert(QStringLiteral("payload"), payload->toJson());
  return json;
}
