#pragma once

// The answer of "GetStudentProfile": the envelope and the student's name, telephone number,
// field of study and services as the service knows them.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One service of the student.
class Services {
 public:
  std::optional<qint64> servicesId;     // "ServicesId", strict integer
  std::optional<QString> servicesName;  // "ServicesName", strict text

  static Services fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const Services&) const = default;
};

class GetStudentProfile {
 public:
  class Payload {
   public:
    std::optional<QString> studentName;      // "StudentName"
    std::optional<QString> studentPhone;     // "StudentPhone"
    std::optional<QString> studentMajor;     // "StudentMajor"
    std::optional<QList<Services>> services; // "Services": a list of objects, or none

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
  };

  std::optional<bool> status;            // "status", strict bool
  std::optional<QString> resultmessage;  // "resultmessage", strict text
  std::optional<Payload> payload;        // "payload": an object, or none

  // Strict: a value of another JSON type throws AppError naming the key.
  static GetStudentProfile fromJson(const QJsonObject& json);
  // The same keys back; a record or list without a value is left out.
  QJsonObject toJson() const;
};
