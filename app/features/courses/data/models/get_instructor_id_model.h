#pragma once

// The answer of "GetInstructorId": the envelope and the id of the course's teacher.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class GetInstructorIdModel {
 public:
  std::optional<bool> status;            // "status": strict
  std::optional<QString> resultmessage;  // "resultmessage": any value in its text form
  // "payload": the teacher's id, read by instructorIdOf; none when it cannot be read.
  std::optional<qint64> instructorId;

  // Fails only on a "status" that is not a boolean.
  static GetInstructorIdModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const GetInstructorIdModel&) const = default;

  // The id a "payload" holds: an integer as it is; a text parsed as a decimal integer; an object's
  // "instructorId" when that is an integer or a text (a text that does not parse gives none
  // without looking further), else its "InstructorId" read the same way. Anything else gives
  // none. Never fails.
  static std::optional<qint64> instructorIdOf(const QJsonValue& payload);
};
