#include "favourite_courses_controller.h"

#include "course_list_support.h"

#include "core/errors/app_error.h"
#include "features/courses/data/repo/student_courses.h"

#include <framework/router.h>
#include <framework/task.h>

FavCourseVM FavCourseVM::fromPayload(const GetFavouriteCourseModel::Payload& entry) {
  FavCourseVM row;
  row.courseId = entry.courseId.value_or(0);
  row.courseName = entry.courseName.value_or(QString()).trimmed();
  row.teacherName = entry.courseInstructorName.value_or(QString()).trimmed();
  row.subjectName = entry.courseSubjectName.value_or(QString()).trimmed();
  return row;
}

FavouriteCoursesController::FavouriteCoursesController()
    : scrollController(new framework::ScrollController(this)) {}

void FavouriteCoursesController::onInit() {
  framework::spawn(fetchFavouriteCourses(), QStringLiteral("loading the favourite courses"));
}

void FavouriteCoursesController::onClose() { course_list::stopScrolling(scrollController); }

QCoro::Task<> FavouriteCoursesController::fetchFavouriteCourses() {
  const auto alive = this->alive();
  isLoading.set(true);
  errorText.set(std::nullopt);
  std::optional<QString> failure;
  try {
    const GetFavouriteCourseModel model =
        co_await StudentCourses::getFavouriteCourse(StudentCourses::OnFailedStatus::Fail);
    if (!alive) co_return;
    QList<FavCourseVM> rows;
    for (const auto& entry : model.payload.value_or(QList<GetFavouriteCourseModel::Payload>())) {
      FavCourseVM row = FavCourseVM::fromPayload(entry);
      if (row.courseId > 0) rows.append(std::move(row));
    }
    favourites.set(std::move(rows));
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  if (!alive) co_return;
  if (failure) errorText.set(failure);
  isLoading.set(false);
}

void FavouriteCoursesController::setBusy(qint64 id, bool busy) {
  busyIds.update([&](QSet<qint64>& ids) {
    if (busy) {
      ids.insert(id);
    } else {
      ids.remove(id);
    }
  });
}

QCoro::Task<> FavouriteCoursesController::removeFromFavourite(FavCourseVM item) {
  const qint64 id = item.courseId;
  if (id <= 0 || busyIds.peek().contains(id)) co_return;
  const auto alive = this->alive();
  const QList<FavCourseVM> before = favourites.peek();
  favourites.update([id](QList<FavCourseVM>& rows) {
    rows.removeIf([id](const FavCourseVM& row) { return row.courseId == id; });
  });
  setBusy(id, true);
  std::optional<QString> failure;
  try {
    co_await removeCourseFavourite(id);
    if (!alive) co_return;
    course_list::showBar(course_list::News::Removed, QStringLiteral("المفضلة"),
                         QStringLiteral("تم حذف الدورة من المفضلة"));
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  if (!alive) co_return;
  if (failure) {
    restoreRows(before, id);
    course_list::showBar(course_list::News::Failed, QStringLiteral("خطأ"), *failure);
  }
  setBusy(id, false);
}

void FavouriteCoursesController::restoreRows(const QList<FavCourseVM>& before, qint64 id) {
  // Only this course's rows come back, each after the nearest row that stood before it and is
  // still listed: rows that other removals took off meanwhile stay off, and a load that brought
  // the course back already is left as it is.
  QList<FavCourseVM> rows = favourites.peek();
  if (std::any_of(rows.cbegin(), rows.cend(), [id](const FavCourseVM& r) { return r.courseId == id; }))
    return;
  for (qsizetype i = 0; i < before.size(); ++i) {
    if (before[i].courseId != id) continue;
    qsizetype at = 0;
    for (qsizetype j = i - 1; j >= 0; --j) {
      const qint64 previous = before[j].courseId;
      const auto found = std::find_if(rows.cbegin(), rows.cend(), [previous](const FavCourseVM& r) {
        return r.courseId == previous;
      });
      if (found != rows.cend()) {
        at = (found - rows.cbegin()) + 1;
        break;
      }
    }
    rows.insert(at, before[i]);
  }
  favourites.set(std::move(rows));
}

QCoro::Task<> FavouriteCoursesController::removeCourseFavourite(qint64 courseId) {
  return StudentCourses::removeCourseFavourite(courseId);
}

bool FavouriteCoursesController::isFavLoading(qint64 courseId) const {
  return busyIds.value().contains(courseId);
}

void FavouriteCoursesController::openCourse(const FavCourseVM& item) {
  framework::Router::instance().open(QStringLiteral("/CourseDetailsScreen"),
                                     QVariantMap{{QStringLiteral("courseName"), item.courseName},
                                                 {QStringLiteral("trackName"), QString()},
                                                 {QStringLiteral("teacherName"), item.teacherName},
                                                 {QStringLiteral("imageUrl"), item.imageUrl},
                                                 {QStringLiteral("subjectName"), item.subjectName},
                                                 {QStringLiteral("courseId"), item.courseId}});
}

QString FavouriteCoursesController::setQuery(const QString& value) {
  query.set(value);
  return value;
}

void FavouriteCoursesController::clearQuery() {
  query.set(QString());
  highlightedIndex.set(std::nullopt);
}

void FavouriteCoursesController::findAndScroll() {
  const QString normalized = course_list::normalizedQuery(query.peek());
  if (normalized.isEmpty()) return;
  const std::optional<int> match = course_list::firstMatch<FavCourseVM>(
      favourites.peek(), normalized, [](const FavCourseVM& f) {
        return QStringList{f.courseName, f.subjectName, f.teacherName, QString::number(f.courseId)};
      });
  highlightedIndex.set(match);
  if (!match) {
    course_list::showNoMatch();
    return;
  }
  course_list::scrollToRow(scrollController, *match);
}
