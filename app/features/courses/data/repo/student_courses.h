#pragma once

// The course repository: the Student API operations of the student's courses and favourites
// ("GetStudentCourse", "GetFavouriteCourse", "AddCourseFavourite", "RemoveCourseFavourite").
// Every failure is thrown as AppError with the text to show the student and, when there was an
// answer, its status.

#include "features/courses/data/models/get_favourite_course_model.h"
#include "features/courses/data/models/student_courses_model.h"

#include <QCoro/QCoroTask>
#include <QString>

class StudentCourses {
 public:
  StudentCourses() = delete;

  // The courses the signed-in student is enrolled in. Status 204 and 404 mean no courses (a model
  // without payload); any other 2xx answer is read as StudentCoursesModel, an empty body counting
  // as an empty object. Any other status is passed to checkStatus with the server's message and
  // fails with "HTTP <status>". A body that is not a JSON object, or of the wrong shape, fails.
  static QCoro::Task<StudentCoursesModel> getStudentCourse();

  // What a favourites answer outside 2xx does once checkStatus has shown it: the course list
  // only refreshes its hearts from it (GiveModel), the favourites page fails with its message.
  enum class OnFailedStatus { GiveModel, Fail };

  // The student's favourite courses. The body must be a JSON object of the model's shape. A 2xx
  // answer whose "status" is not true fails with its message.
  static QCoro::Task<GetFavouriteCourseModel> getFavouriteCourse(
      OnFailedStatus onFailedStatus = OnFailedStatus::GiveModel);

  // Marks a course as a favourite; gives the server's message (possibly empty).
  static QCoro::Task<QString> addCourseFavourite(qint64 courseId, QString courseName,
                                                 QString instructorName, QString subjectName);

  // Removes a course from the favourites. An empty or non-JSON answer counts by its status alone.
  static QCoro::Task<> removeCourseFavourite(qint64 courseId);
};
