#pragma once

// The state and actions of the favourites page: the favourite courses, removing one, opening one
// and the search.

#include "course_list_support.h"
#include "features/courses/data/models/get_favourite_course_model.h"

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

// One row of the favourites list.
struct FavCourseVM {
  qint64 courseId = 0;
  QString courseName;   // trimmed; may be empty
  QString teacherName;  // trimmed
  QString subjectName;  // trimmed
  QString imageUrl;     // always empty: favourites carry no image

  static FavCourseVM fromPayload(const GetFavouriteCourseModel::Payload& entry);
  bool operator==(const FavCourseVM&) const = default;
};

// isLoading, errorText, query, scrollController, highlightedIndex and the search are the course
// list's (course_list::CourseList).
class FavouriteCoursesController : public framework::Controller,
                                   public course_list::CourseListOf<FavCourseVM> {
  Q_OBJECT

 public:
  FavouriteCoursesController();

  framework::ObservableList<FavCourseVM> favourites;
  framework::Observable<QSet<qint64>> busyIds;

  void onInit() override;
  void onClose() override;

  // Never fails: a failure ends in errorText.
  framework::ControllerTask<> fetchFavouriteCourses();
  // Takes the row off at once and asks the service; a refusal puts it back where it was.
  framework::ControllerTask<> removeFromFavourite(FavCourseVM item);
  QCoro::Task<> removeCourseFavourite(qint64 courseId);
  bool isFavLoading(qint64 courseId) const;
  void openCourse(const FavCourseVM& item);

  // The page: a click on a card's heart removes the course, elsewhere opens it; retry loads
  // again.
  bool anyBusy() const override { return !busyIds().isEmpty(); }
  void clickRow(int row, bool onHeart) override;
  void reload() override;

 protected:
  qint64 idOf(const FavCourseVM& item) const override { return item.courseId; }
  QStringList textsOf(const FavCourseVM& item) const override;
  CourseCardData cardOf(const FavCourseVM& item) const override;

 private:
  void restoreRows(const std::vector<FavCourseVM>& before, qint64 id);
};
