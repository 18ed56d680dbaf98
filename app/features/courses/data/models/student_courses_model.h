#pragma once

// The answer of "GetStudentCourse": the envelope and the courses the signed-in student is
// enrolled in.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class StudentCoursesModel {
 public:
  // One enrolled course. Strict: a value of another JSON type fails the whole answer; keys not
  // listed are ignored.
  class Payload {
   public:
    std::optional<qint64> courseId;                // "CourseId"
    std::optional<QString> courseName;             // "CourseName"
    std::optional<QString> courseImage;            // "CourseImage"
    std::optional<QString> courseInstructorName;   // "CourseInstructorName"
    std::optional<QString> courseSubjectName;      // "CourseSubjectName"

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
  };

  std::optional<bool> status;             // "status"
  std::optional<QString> resultmessage;   // "resultmessage", any JSON value in its text form
  std::optional<QList<Payload>> payload;  // "payload": a list of objects

  static StudentCoursesModel fromJson(const QJsonObject& json);
  // The same keys back; "payload" only when there is one.
  QJsonObject toJson() const;
};
