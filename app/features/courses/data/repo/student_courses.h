#pragma once

// The course repository: the Student API operations of the student's courses and favourites
// ("GetStudentCourse", "GetFavouriteCourse", "AddCourseFavourite", "RemoveCourseFavourite"), of a
// course's details and ratings ("GetCourseDetails", "CreateRate") and of its teacher's id
// ("GetInstructorId"), and of a lesson and its exams ("Getexam", "GetQuestionExam", "ExamLog",
// "CreateCommint", "Attendance"). Every failure is thrown as AppError with the text to show the student and,
// when there was an answer, its status.

#include "features/courses/data/models/course_details.h"
#include "features/courses/data/models/get_exam.h"
#include "features/courses/data/models/get_favourite_course_model.h"
#include "features/courses/data/models/get_instructor_id_model.h"
#include "features/courses/data/models/get_question_exam_model.h"
#include "features/courses/data/models/student_courses_model.h"

#include <QCoro/QCoroTask>
#include <QString>

class StudentCourses {
 public:
  // The repository keeps nothing; the course page holds one for its rating requests.
  StudentCourses() = default;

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

  // The course's details. A 2xx answer must be a JSON object of the model's shape whose "status"
  // is true; otherwise it fails with its "resultmessage" (or "خطأ"). Any other status is shown by
  // checkStatus with that message and fails with it, whatever the body. A body that is not a JSON
  // object fails with "خطأ".
  static QCoro::Task<CourseDetails> getCourseDetails(qint64 courseId);

  // The course's ratings alone, read from a new "GetCourseDetails" answer: none when a successful
  // answer has no "CourseRating" object under an object "payload". An answer outside 2xx (shown by
  // checkStatus) or whose "status" is not true fails like getCourseDetails, so a failed refresh
  // never passes for a course without ratings.
  static QCoro::Task<std::optional<CourseRating>> getCourseRatingFromDetails(qint64 courseId);

  // Sends the student's rating of a course; gives the server's message (possibly empty). Fails
  // with the server's message (or "حدث خطأ") on a status outside 2xx, after checkStatus has shown
  // it, and on a 2xx answer whose "status" is false. A missing "status", or a body that is not a
  // JSON object, counts as a success.
  QCoro::Task<QString> createRate(qint64 courseId, QString rateText, qint64 rating);

  // The id of the course's teacher, asked for with the query key "GetInstructorId" and, when that
  // answer names no teacher, once more with "courseId". Fails when the first answer is not a JSON
  // object or its "status" is not a boolean. Shows nothing.
  static QCoro::Task<GetInstructorIdModel> getInstructorId(qint64 courseId);

  // The exams of a lesson (its course id and exam video id, as decimal texts, sent as the headers
  // "courseId" and "videoId" in place of the default ones: the request carries no token). A 2xx
  // answer is read as GetExam (a body that is not a JSON object as an empty one) and gives the
  // model when its "status" is true; otherwise it fails with the "resultmessage" or "فشل  ". A
  // wrong JSON type fails with the type error. Any other status is shown by checkStatus with the
  // server's message (or "حدث خطأ   ") and fails with it.
  static QCoro::Task<GetExam> getExam(QString courseId, QString videoId);

  // An exam's questions (no token). The status is judged first: outside 2xx it is shown by
  // checkStatus and the load fails with the server's message, or kQuestionsFailed without one.
  // A 2xx answer must be a JSON object of the model's shape whose "status" is true; otherwise it
  // fails with the "resultmessage", or kQuestionsFailed (never a decoder's words).
  static QCoro::Task<GetQuestionExamModel> getQuestionExam(qint64 examId);
  static const QString kQuestionsFailed;

  // Reports an exam's mark (the number of correct answers); gives the server's message (possibly
  // empty). Fails unless a 2xx answer says "status": true (confirmedMessage). Shows nothing.
  static QCoro::Task<QString> examLog(qint64 examId, qint64 mark);

  // Sends a comment on a lesson video (its GUID and type); gives the server's message or
  // "تم إرسال التعليق بنجاح". A refused answer (postedMessage) fails with its message or "حدث خطأ".
  static QCoro::Task<QString> createcommint(QString text, qint64 courseId, QString videoId,
                                            QString videoType);

  // Records the student's attendance at a lesson (the video's GUID as the video name); gives the
  // server's message ("" when none). A refused answer (postedMessage) fails with its message or
  // "حدث خطأ  ".
  static QCoro::Task<QString> attendance(qint64 courseId, QString courseName, QString studentName,
                                         QString videoName);
};
