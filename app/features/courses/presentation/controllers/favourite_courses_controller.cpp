/*
 * Keeps a list made up only of favourites, so taking a heart away means removing the row. The row
 * goes before the service answers and comes back if the request fails, while busyIds holds off a
 * second removal of the same course. A load replaces all rows in one change and can land while a
 * removal waits, so a failed removal merges its own rows into the current list and does not put
 * the old list back.
 */
#include "favourite_courses_controller.h"

#include "config/routes.h"

#include "course_list_support.h"

#include "core/errors/app_error.h"
#include "features/courses/data/repo/student_courses.h"

#include <framework/router.h>
#include <framework/task.h>

FavCourseVM FavCourseVM::fromPayload(const GetFavouriteCourseModel::Payload& entry) {
  FavCourseVM row;
  // An absent id becomes 0, which fetchFavouriteCourses filters out and removeFromFavourite
  // refuses.
  row.courseId = entry.courseId.value_or(0);
  row.courseName = entry.courseName.value_or(QString()).trimmed();
  row.teacherName = entry.courseInstructorName.value_or(QString()).trimmed();
  row.subjectName = entry.courseSubjectName.value_or(QString()).trimmed();
  return row;
}

FavouriteCoursesController::FavouriteCoursesController() {
  scrollController = new framework::ScrollController(this);
  listRows(favourites);
}

QStringList FavouriteCoursesController::textsOf(const FavCourseVM& item) const {
  return QStringList{item.courseName, item.subjectName, item.teacherName,
                     QString::number(item.courseId)};
}

CourseCardData FavouriteCoursesController::cardOf(const FavCourseVM& item) const {
  CourseCardData card = courseCardOf(item.courseName, item.teacherName, item.subjectName);
  // Being in this list is what makes a course a favourite, so no lookup is needed.
  card.isFavourite = true;
  card.isBusy = busyIds.peek().contains(item.courseId);
  return card;
}

void FavouriteCoursesController::clickRow(int row, bool onHeart) {
  // Copied because removeFromFavourite takes this very row off the list.
  const FavCourseVM item = favourites.peek().at(std::size_t(row));
  if (onHeart) {
    framework::spawn(removeFromFavourite(item), QStringLiteral("removing a favourite course"));
  } else {
    openCourse(item);
  }
}

void FavouriteCoursesController::reload() {
  framework::spawn(fetchFavouriteCourses(), QStringLiteral("loading the favourite courses"));
}

void FavouriteCoursesController::onInit() {
  framework::spawn(fetchFavouriteCourses(), QStringLiteral("loading the favourite courses"));
}

void FavouriteCoursesController::onClose() { course_list::stopScrolling(scrollController); }

// The new rows are gathered in a local first, so a failure leaves the earlier list standing beside
// the error text. A successful answer without a payload empties the list.
framework::ControllerTask<> FavouriteCoursesController::fetchFavouriteCourses() {
  isLoading.set(true);
  errorText.set(std::nullopt);
  std::optional<QString> failure;
  try {
    const GetFavouriteCourseModel model =
        co_await StudentCourses::getFavouriteCourse(StudentCourses::OnFailedStatus::Fail);
    std::vector<FavCourseVM> rows;
    for (const auto& entry : model.payload.value_or(QList<GetFavouriteCourseModel::Payload>())) {
      FavCourseVM row = FavCourseVM::fromPayload(entry);
      // Removal and busy marking both go by the id, so a row without a positive one is left out.
      if (row.courseId > 0) rows.push_back(std::move(row));
    }
    favourites.reset(std::move(rows));  // the whole content, in one change
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  if (failure) errorText.set(failure);
  isLoading.set(false);
}

framework::ControllerTask<> FavouriteCoursesController::removeFromFavourite(FavCourseVM item) {
  const qint64 id = item.courseId;
  if (id <= 0 || busyIds.peek().contains(id)) co_return;
  // A copy taken before any row goes, since restoreRows needs the old order to find each row's
  // place.
  const std::vector<FavCourseVM> before = favourites.peek();
  // Each of the course's rows leaves the list as a row of its own.
  for (int row = favourites.size() - 1; row >= 0; --row) {
    // Walking from the end keeps the indexes still to visit valid: with ids 5, 7, 7 and course 7,
    // rows 2 and 1 go, then row 0 is checked and stays.
    if (favourites.peek()[std::size_t(row)].courseId == id) favourites.remove(row);
  }
  course_list::setMembership(busyIds, id, true);
  std::optional<QString> failure;
  try {
    co_await removeCourseFavourite(id);
    course_list::showBar(course_list::News::Removed, QStringLiteral("المفضلة"),
                         QStringLiteral("تم حذف الدورة من المفضلة"));
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  if (failure) {
    restoreRows(before, id);
    course_list::showBar(course_list::News::Failed, QStringLiteral("خطأ"), *failure);
  }
  // Cleared on success and failure alike, and only after the rows are back, so a restored row
  // cannot be removed again halfway through.
  course_list::setMembership(busyIds, id, false);
}

void FavouriteCoursesController::restoreRows(const std::vector<FavCourseVM>& before, qint64 id) {
  // Only this course's rows come back, each after the nearest row that stood before it and is
  // still listed: rows that other removals took off meanwhile stay off, and a load that brought
  // the course back already is left as it is.
  const auto& rows = favourites.peek();
  // Builds a predicate for a given course; it serves both the early exit and the search for a
  // neighbour.
  const auto isCourse = [](qint64 course) {
    return [course](const FavCourseVM& row) { return row.courseId == course; };
  };
  if (std::any_of(rows.cbegin(), rows.cend(), isCourse(id))) return;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].courseId != id) continue;
    int at = 0;
    // Looks backwards for the nearest earlier row still listed. If 4, 5, 7, 9 lost 7 and then 5,
    // restoring 7 skips 5, finds 4 at index 0 and inserts at 1, giving 4, 7, 9. With no such row
    // it goes to the front. The test precedes the decrement, so an unsigned j starting at 0 ends
    // the loop without wrapping.
    for (std::size_t j = i; j-- > 0;) {
      const auto found = std::find_if(rows.cbegin(), rows.cend(), isCourse(before[j].courseId));
      if (found != rows.cend()) {
        at = int(found - rows.cbegin()) + 1;
        break;
      }
    }
    favourites.insert(at, before[i]);
  }
}

QCoro::Task<> FavouriteCoursesController::removeCourseFavourite(qint64 courseId) {
  return StudentCourses::removeCourseFavourite(courseId);
}

bool FavouriteCoursesController::isFavLoading(qint64 courseId) const {
  return busyIds.value().contains(courseId);
}

// Favourites know no track, so an empty text is sent and the details route gets the same keys as
// from the course list.
void FavouriteCoursesController::openCourse(const FavCourseVM& item) {
  framework::Router::instance().open(Routes::courseDetailsScreen,
                                     QVariantMap{{QStringLiteral("courseName"), item.courseName},
                                                 {QStringLiteral("trackName"), QString()},
                                                 {QStringLiteral("teacherName"), item.teacherName},
                                                 {QStringLiteral("imageUrl"), item.imageUrl},
                                                 {QStringLiteral("subjectName"), item.subjectName},
                                                 {QStringLiteral("courseId"), item.courseId}});
}
