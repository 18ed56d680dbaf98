#pragma once

// The answer of "GetFavouriteCourse": the envelope and the student's favourite courses.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class GetFavouriteCourseModel {
 public:
  // One favourite course. Strict like the enrolled courses, except "CourseImage": the favourites
  // never show an image, so whatever the service sends there is accepted and left unread.
  class Payload {
   public:
    std::optional<qint64> courseId;               // "CourseId"
    std::optional<QString> courseName;            // "CourseName"
    std::optional<QString> courseInstructorName;  // "CourseInstructorName"
    std::optional<QString> courseSubjectName;     // "CourseSubjectName"

    static Payload fromJson(const QJsonObject& json);
    // Writes null for "CourseImage".
    QJsonObject toJson() const;
  };

  std::optional<bool> status;             // "status"
  std::optional<QString> resultmessage;   // "resultmessage": a text (strict)
  std::optional<QList<Payload>> payload;  // "payload": a list of objects

  static GetFavouriteCourseModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
};
