#pragma once

// The state and actions of the course page ("/CourseDetailsScreen"): which course to show, its
// names, syllabus and progress, its star counts and reviews, the student's rating, and opening a
// lesson or the chat with the course's teacher.

#include "course_syllabus.h"

#include "features/courses/data/models/course_details.h"
#include "features/courses/data/repo/student_courses.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>

#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

class CourseDetailsScreenController : public framework::Controller {
  Q_OBJECT

 public:
  StudentCourses repository;

  framework::Observable<bool> isLoading{true};
  framework::Observable<std::optional<QString>> errorText;
  framework::Observable<std::optional<CourseDetails>> details;
  framework::Observable<QString> courseName;
  framework::Observable<QString> courseSubject;
  framework::Observable<QString> teacherName;
  framework::ObservableList<SyllabusModule> modules;
  framework::Observable<QSet<QString>> completedVideoNames;
  framework::Observable<int> completedLessonCount{0};
  framework::Observable<int> lessonCount{0};
  framework::Observable<qint64> oneStarCount{0};
  framework::Observable<qint64> twoStarCount{0};
  framework::Observable<qint64> threeStarCount{0};
  framework::Observable<qint64> fourStarCount{0};
  framework::Observable<qint64> fiveStarCount{0};
  framework::Observable<int> reviewCount{0};
  framework::Observable<double> averageRating{0.0};
  framework::ObservableList<GetRatingCourse> reviews;
  framework::Observable<bool> isSubmittingRating{false};
  qint64 courseId = 0;

  // Resolves the course id from the route and starts the first load.
  void onInit() override;

  // The route's "courseId" argument when it is above 0, else its query parameter "courseId" when
  // that is above 0, else 0.
  static qint64 resolveCourseId();
  // A value's text form as a decimal integer; 0 for no value or a text that does not parse.
  static qint64 toInt(const QVariant& value);

  // Loads the course and its ratings. Never fails: a failure ends in errorText.
  framework::ControllerTask<> fetch();
  // Loads the star counts and reviews again; a failure is passed on and changes nothing shown.
  framework::ControllerTask<> refreshRatings();
  // Sends the student's rating and shows the outcome in a notification bar; true when the
  // service took it. A second call while one runs does nothing (false).
  framework::ControllerTask<bool> submitRating(int stars, QString text);

  // Opens the lesson of a syllabus row on the lesson page.
  void openLesson(const SyllabusLesson& lesson);
  // Opens a lesson video on the lesson page ("/VideoScreen").
  void openVideoFrom(const CourseVideos& video);
  // The video's GUID ("VideoCdn" trimmed), none when empty.
  static std::optional<QString> getVideoGuid(const CourseVideos& video);
  // The video's kind ("VIdeoType" trimmed), "HLS" when empty.
  static QString getVideoType(const CourseVideos& video);

  // Opens the chat with the course's teacher for the signed-in student.
  void openTeacherChat();

 private:
  void applyRating(const std::optional<CourseRating>& rating);
};
