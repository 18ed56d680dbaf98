/*
 * Builds the body of a profile save; the helpers decide for each key whether its value is sent.
 */
#include "update_student_profile_request.h"

#include <QJsonValue>

namespace {

void putText(QJsonObject& json, const QString& key, const std::optional<QString>& text) {
  // Trimming serves the test only: a school name of " A " is sent with its spaces.
  if (text && !text->trimmed().isEmpty()) json.insert(key, *text);
}

void putInteger(QJsonObject& json, const QString& key, const std::optional<qint64>& number) {
  if (number) json.insert(key, *number);
}

}  // namespace

QJsonObject UpdateStudentProfileRequest::toJson() const {
  QJsonObject json;
  // Trimmed here because putText sends texts as they are; a blank name drops its key.
  putText(json, QStringLiteral("FirstName"), firstName.trimmed());
  putText(json, QStringLiteral("LastName"), lastName.trimmed());
  putInteger(json, QStringLiteral("CuntryNo"), cuntryNo);
  putText(json, QStringLiteral("CuntryName"), cuntryName);
  putInteger(json, QStringLiteral("CityNo"), cityNo);
  putText(json, QStringLiteral("CityName"), cityName);
  putInteger(json, QStringLiteral("AreaNo"), areaNo);
  putText(json, QStringLiteral("AreaName"), areaName);
  putText(json, QStringLiteral("SchoolName"), schoolName);
  // A date that is set but invalid would otherwise be sent as "0-00-00".
  if (studentDob && studentDob->isValid()) {
    json.insert(QStringLiteral("StudentDob"), formatDate(*studentDob));
  }
  putText(json, QStringLiteral("StudentMajor"), studentMajor);
  putText(json, QStringLiteral("Gender"), gender);
  putInteger(json, QStringLiteral("Cohortyear"), cohortyear);
  return json;
}

QString UpdateStudentProfileRequest::formatDate(const QDate& date) {
  // Month 3 becomes "03"; the year is not padded.
  return QStringLiteral("%1-%2-%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}
