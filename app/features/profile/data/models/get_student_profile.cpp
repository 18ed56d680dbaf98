/*
 * Converts the student's profile from JSON and back. Parsing goes from the envelope through the
 * payload to its services, and toJson nests the same way. A key is spelled once in each direction,
 * so both spellings must change together for a written profile to be read again.
 */
#include "get_student_profile.h"

#include "core/utils/json_cast.h"

#include <QJsonArray>

using json::boolAt;
using json::integerAt;
using json::listAt;
using json::objectAt;
using json::textAt;
using json::valueOf;

Services Services::fromJson(const QJsonObject& json) {
  Services service;
  service.servicesId = integerAt(json, QStringLiteral("ServicesId"));
  service.servicesName = textAt(json, QStringLiteral("ServicesName"));
  return service;
}

// Both fields go through valueOf, whether they hold a value or not.
QJsonObject Services::toJson() const {
  return QJsonObject{{QStringLiteral("ServicesId"), valueOf(servicesId)},
                     {QStringLiteral("ServicesName"), valueOf(servicesName)}};
}

GetStudentProfile::Payload GetStudentProfile::Payload::fromJson(const QJsonObject& json) {
  Payload payload;
  payload.studentName = textAt(json, QStringLiteral("StudentName"));
  payload.studentPhone = textAt(json, QStringLiteral("StudentPhone"));
  payload.studentMajor = textAt(json, QStringLiteral("StudentMajor"));
  payload.services = listAt<Services>(json, QStringLiteral("Services"));
  return payload;
}

QJsonObject GetStudentProfile::Payload::toJson() const {
  QJsonObject json{{QStringLiteral("StudentName"), valueOf(studentName)},
                   {QStringLiteral("StudentPhone"), valueOf(studentPhone)},
                   {QStringLiteral("StudentMajor"), valueOf(studentMajor)}};
  // Tests for a list, not for items: an empty list is written as [], which keeps it apart from no
  // list.
  if (services) {
    QJsonArray list;
    for (const Services& service : *services) list.append(service.toJson());
    json.insert(QStringLiteral("Services"), list);
  }
  return json;
}

GetStudentProfile GetStudentProfile::fromJson(const QJsonObject& json) {
  GetStudentProfile model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  // Without an object the payload stays unset, so callers must test it before use.
  if (const auto payload = objectAt(json, QStringLiteral("payload"))) {
    model.payload = Payload::fromJson(*payload);
  }
  return model;
}

QJsonObject GetStudentProfile::toJson() const {
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  // A payload whose fields all lack values is still written as an object.
  if (payload) json.insert(QStringLiteral("payload"), payload->toJson());
  return json;
}
