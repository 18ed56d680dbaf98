#pragma once

// The body of "UpdateStudentProfile": what the profile update page sends. Only the keys that hold
// a value go on the wire.

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

class UpdateStudentProfileRequest {
 public:
  QString firstName;                        // "FirstName", sent trimmed
  QString lastName;                         // "LastName", sent trimmed
  std::optional<qint64> cuntryNo;           // "CuntryNo": id of the country
  std::optional<QString> cuntryName;        // "CuntryName"
  std::optional<qint64> cityNo;             // "CityNo"
  std::optional<QString> cityName;          // "CityName"
  std::optional<qint64> areaNo;             // "AreaNo"
  std::optional<QString> areaName;          // "AreaName"
  std::optional<QString> schoolName;        // "SchoolName"
  std::optional<QDate> studentDob;          // "StudentDob", as 2009-03-07
  std::optional<QString> studentMajor;      // "StudentMajor": the field of study's name
  std::optional<QString> gender;            // "Gender"
  std::optional<qint64> cohortyear;         // "Cohortyear": the birth year

  // The body: every key with a value, texts that are empty after trimming left out; an integer
  // with a value is always sent, 0 included.
  QJsonObject toJson() const;

 private:
  // The year in decimal, "-", the month and the day as two digits each.
  static QString formatDate(const QDate& date);
};
