#pragma once

// The state and actions of the "My courses" page: the student's courses, the ids of the favourite
// courses, the heart of each course, the search, and the prompt that sends the student to complete
// the profile.

#include "course_list_support.h"
#include "features/courses/data/models/get_favourite_course_model.h"
#include "features/courses/data/models/student_courses_model.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>
#include <framework/text_controllers.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One row of the course list; no field is ever absent.
struct CourseItemVM {
  qint64 id = 0;
  QString name;
  QString subject;
  QString teacher;
  QString track;  // the answer carries no track: always empty for the service's courses
  QString image;

  // "CourseId" (0 when absent); the texts trimmed; the name falls back to the subject, then "—".
  static CourseItemVM fromPayload(const StudentCoursesModel::Payload& entry);
  bool operator==(const CourseItemVM&) const = default;
};

// isLoading, errorText, query, scrollController, highlightedIndex and the search are the course
// list's (course_list::CourseList).
class CoursesScreenController : public framework::Controller,
                                public course_list::CourseListOf<CourseItemVM> {
  Q_OBJECT

 public:
  CoursesScreenController();

  framework::ObservableList<CourseItemVM> courses;
  framework::Observable<bool> profilePromptShown{false};
  framework::Observable<QSet<qint64>> favouriteIds;
  framework::Observable<QSet<qint64>> favouriteBusyIds;

  // Starts a load; shows the complete-profile prompt after the next frame when the route asks
  // for it with "forceProfile": true.
  void onInit() override;

  // Loads the favourite ids, then the courses. Never fails: a failure ends in errorText.
  framework::ControllerTask<> fetchCourses();
  // Refreshes favouriteIds from the service. Never fails; an answer that failed leaves the
  // hearts as they were.
  framework::ControllerTask<> fetchFavouriteIds();
  QCoro::Task<GetFavouriteCourseModel> getFavouriteCourse();
  // Shows the complete-profile prompt, at most once, when the student's stage asks for it.
  framework::ControllerTask<> maybeShowCompleteProfilePopup();

  // Flips the heart at once, then asks the service; a failure flips it back. One request per
  // course at a time.
  framework::ControllerTask<> toggleFavourite(CourseItemVM item);
  QCoro::Task<QString> addCourseFavourite(qint64 courseId, QString courseName,
                                          QString instructorName, QString subjectName);
  QCoro::Task<> removeCourseFavourite(qint64 courseId);
  void openCourse(const CourseItemVM& item);

  // The page: a click on a card toggles its heart or opens the course; retry loads again.
  bool anyBusy() const override { return !favouriteBusyIds().isEmpty(); }
  void watchCards() const override { favouriteIds(); }
  void clickRow(int row, bool onHeart) override;
  void reload() override;

 protected:
  qint64 idOf(const CourseItemVM& item) const override { return item.id; }
  QStringList textsOf(const CourseItemVM& item) const override;
  CourseCardData cardOf(const CourseItemVM& item) const override;

 private:
  void showForceProfileDialog();
};
