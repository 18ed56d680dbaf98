/*
 * Reads the student's favourite courses from the service's JSON and writes them back; the writing
 * of the envelope is shared with the other course lists through courseListToJson, which calls each
 * entry's toJson.
 */
#include "get_favourite_course_model.h"

#include "course_list_json.h"

using json::boolAt;
using json::integerAt;
using json::listAt;
using json::textAt;
using json::valueOf;

GetFavouriteCourseModel::Payload GetFavouriteCourseModel::Payload::fromJson(
    const QJsonObject& json) {
  // "CourseImage" is skipped on purpose: reading it strictly would let an unexpected value there
  // fail the whole list.
  Payload entry;
  entry.courseId = integerAt(json, QStringLiteral("CourseId"));
  entry.courseName = textAt(json, QStringLiteral("CourseName"));
  entry.courseInstructorName = textAt(json, QStringLiteral("CourseInstructorName"));
  entry.courseSubjectName = textAt(json, QStringLiteral("CourseSubjectName"));
  return entry;
}

QJsonObject GetFavouriteCourseModel::Payload::toJson() const {
  return QJsonObject{{QStringLiteral("CourseId"), valueOf(courseId)},
                     {QStringLiteral("CourseName"), valueOf(courseName)},
                     {QStringLiteral("CourseImage"), QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("CourseInstructorName"), valueOf(courseInstructorName)},
                     {QStringLiteral("CourseSubjectName"), valueOf(courseSubjectName)}};
}

GetFavouriteCourseModel GetFavouriteCourseModel::fromJson(const QJsonObject& json) {
  GetFavouriteCourseModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  model.payload = listAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

// With no payload the key is left out, while an empty list is written as an empty array, so the
// two can still be told apart.
QJsonObject GetFavouriteCourseModel::toJson() const { return courseListToJson(status, resultmessage, payload); }
