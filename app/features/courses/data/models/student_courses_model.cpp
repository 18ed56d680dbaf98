/*
 * Turns the enrolled-courses answer into optionals and back. The envelope reads its list through
 * Payload, while writing hands the three envelope fields to the shared courseListToJson. The json
 * helpers named below come in through course_list_json.h.
 */
#include "student_courses_model.h"

#include "course_list_json.h"

using json::boolAt;
using json::integerAt;
using json::lenientTextAt;
using json::listAt;
using json::textAt;
using json::valueOf;

// A CourseId sent as the text "12" instead of the number 12 fails the whole list, not just this
// course.
StudentCoursesModel::Payload StudentCoursesModel::Payload::fromJson(const QJsonObject& json) {
  Payload entry;
  entry.courseId = integerAt(json, QStringLiteral("CourseId"));
  entry.courseName = textAt(json, QStringLiteral("CourseName"));
  entry.courseImage = textAt(json, QStringLiteral("CourseImage"));
  entry.courseInstructorName = textAt(json, QStringLiteral("CourseInstructorName"));
  entry.courseSubjectName = textAt(json, QStringLiteral("CourseSubjectName"));
  return entry;
}

QJsonObject StudentCoursesModel::Payload::toJson() const {
  return QJsonObject{{QStringLiteral("CourseId"), valueOf(courseId)},
                     {QStringLiteral("CourseName"), valueOf(courseName)},
                     {QStringLiteral("CourseImage"), valueOf(courseImage)},
                     {QStringLiteral("CourseInstructorName"), valueOf(courseInstructorName)},
                     {QStringLiteral("CourseSubjectName"), valueOf(courseSubjectName)}};
}

StudentCoursesModel StudentCoursesModel::fromJson(const QJsonObject& json) {
  StudentCoursesModel model;
  model.status = boolAt(json, QStringLiteral("status"));
  // Read leniently, unlike the fields around it: a message of another JSON type becomes text
  // instead of failing an otherwise readable list.
  model.resultmessage = lenientTextAt(json, QStringLiteral("resultmessage"));
  model.payload = listAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

QJsonObject StudentCoursesModel::toJson() const { return courseListToJson(status, resultmessage, payload); }
