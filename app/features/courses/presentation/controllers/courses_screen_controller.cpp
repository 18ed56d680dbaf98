/*
 * Drives a course list in which each card joins a row of courses with two id sets: the favourites
 * and the courses with a request in flight. A load refreshes the favourite ids first, then
 * replaces the rows, and may end by showing the profile prompt. Row clicks flip a favourite or
 * open the details route. The coroutines interleave where they wait, so the heart toggle and the
 * prompt test and set their guards before their first wait. Failures are caught inside and end as
 * error text, a bar or a log line.
 */
#include "courses_screen_controller.h"

#include "core/utils/logging.h"

#include "config/routes.h"

#include "course_list_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "features/courses/data/repo/student_courses.h"
#include "features/courses/presentation/screens/complete_profile_dialog.h"

#include <framework/frames.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace {

const QString kDash = QStringLiteral("—");

// Absent and blank texts both come out empty, so callers need only isEmpty().
QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text.value_or(QString()).trimmed();
}

}  // namespace

CourseItemVM CourseItemVM::fromPayload(const StudentCoursesModel::Payload& entry) {
  CourseItemVM item;
  // An absent id becomes 0. Such a row is still listed and can be opened, but toggleFavourite
  // refuses it.
  item.id = entry.courseId.value_or(0);
  item.subject = trimmedOrEmpty(entry.courseSubjectName);
  item.teacher = trimmedOrEmpty(entry.courseInstructorName);
  item.image = trimmedOrEmpty(entry.courseImage);
  item.name = trimmedOrEmpty(entry.courseName);
  // Runs after the trimming, so a name of blanks falls back too: "  " with the subject "Physics"
  // gives "Physics", and with an empty subject it gives the dash.
  if (item.name.isEmpty()) item.name = item.subject.isEmpty() ? kDash : item.subject;
  return item;
}

CoursesScreenController::CoursesScreenController() {
  scrollController = new framework::ScrollController(this);
  listRows(courses);
}

QStringList CoursesScreenController::textsOf(const CourseItemVM& item) const {
  return QStringList{item.name, item.subject, item.teacher, item.track, QString::number(item.id)};
}

CourseCardData CoursesScreenController::cardOf(const CourseItemVM& item) const {
  CourseCardData card = courseCardOf(item.name, item.teacher, item.subject, item.track);
  // Both sets are read with peek here; the header's watchCards and anyBusy read them through the
  // call operator instead.
  card.isFavourite = favouriteIds.peek().contains(item.id);
  card.isBusy = favouriteBusyIds.peek().contains(item.id);
  return card;
}

void CoursesScreenController::clickRow(int row, bool onHeart) {
  // The row is copied, so nothing below depends on the list staying unchanged. A row outside the
  // list makes at() throw instead of reading past the end.
  const CourseItemVM item = courses.peek().at(std::size_t(row));
  if (onHeart) {
    // toggleFavourite takes the item by value, so its coroutine owns a copy that outlives this
    // function.
    framework::spawn(toggleFavourite(item), QStringLiteral("a favourite course"));
  } else {
    openCourse(item);
  }
}

void CoursesScreenController::reload() {
  framework::spawn(fetchCourses(), QStringLiteral("loading the courses"));
}

void CoursesScreenController::onInit() {
  const QVariantMap arguments = framework::Router::instance().arguments();
  framework::spawn(fetchCourses(), QStringLiteral("loading the courses"));
  // A missing key yields an invalid QVariant, which does not equal true, so an ordinary opening
  // skips the forced prompt.
  if (arguments.value(QStringLiteral("forceProfile")) == QVariant(true)) {
    framework::Frames::onNextFrame(whileOpen([this] { showForceProfileDialog(); }));
  }
  QStringList shown;
  for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
    // The map is walked in key order; a lone forceProfile of true is logged as args={forceProfile:
    // true}. A value without a text form leaves nothing after the colon.
    shown << it.key() + QStringLiteral(": ") + it.value().toString();
  }
  qCDebug(lcCourses).noquote() << QStringLiteral("✅ CoursesScreenController.onInit args={") +
                            shown.join(QStringLiteral(", ")) + u'}';
}

// Collects a failure in a local and publishes it before isLoading drops, so whoever sees the load
// end finds the error already set. A request that throws leaves before courses is touched, so rows
// from an earlier load stay.
framework::ControllerTask<> CoursesScreenController::fetchCourses() {
  isLoading.set(true);
  errorText.set(std::nullopt);
  std::optional<QString> failure;
  try {
    // Awaited before the rows change, so new cards are built against fresh hearts. It handles its
    // own failures, so the courses load even when the ids could not be refreshed.
    co_await fetchFavouriteIds();
    const StudentCoursesModel model = co_await StudentCourses::getStudentCourse();
    // An absent payload counts as an empty list: the rows are cleared and the profile prompt is
    // not considered.
    const QList<StudentCoursesModel::Payload> entries =
        model.payload.value_or(QList<StudentCoursesModel::Payload>());
    if (entries.isEmpty()) {
      courses.clear();
    } else {
      std::vector<CourseItemVM> items;
      items.reserve(std::size_t(entries.size()));
      for (const auto& entry : entries) items.push_back(CourseItemVM::fromPayload(entry));
      courses.reset(std::move(items));  // the whole content, in one change
      qCDebug(lcCourses).noquote() << QStringLiteral("items.length = ") +
                                QString::number(courses.peek().size());
      // isLoading stays true until this returns, including the 250 ms pause when the prompt is
      // due.
      co_await maybeShowCompleteProfilePopup();
    }
  } catch (const std::exception& error) {
    // The leading :: picks the free function; inside the class, plain errorText is the observable
    // member.
    failure = ::errorText(error);
  }
  if (failure) errorText.set(failure);
  isLoading.set(false);
}

framework::ControllerTask<> CoursesScreenController::fetchFavouriteIds() {
  QSet<qint64> ids;
  try {
    // A failed answer (a status outside 2xx, or "status" not true) fails here, so the hearts stay
    // as they were instead of all going out at once.
    const GetFavouriteCourseModel model =
        co_await StudentCourses::getFavouriteCourse(StudentCourses::OnFailedStatus::Fail);
    for (const auto& entry : model.payload.value_or(QList<GetFavouriteCourseModel::Payload>())) {
      const qint64 id = entry.courseId.value_or(0);
      // Absent or non-positive ids are dropped and repeats collapse: 7, 7 and a missing id give
      // the set {7}.
      if (id > 0) ids.insert(id);
    }
  } catch (const std::exception& error) {
    qCDebug(lcCourses).noquote() << QStringLiteral("favourite ids not refreshed: ") + ::errorText(error);
    co_return;
  }
  favouriteIds.set(std::move(ids));
}

// Passes no OnFailedStatus, so the repository's default applies, unlike in fetchFavouriteIds,
// which asks for Fail.
QCoro::Task<GetFavouriteCourseModel> CoursesScreenController::getFavouriteCourse() {
  return StudentCourses::getFavouriteCourse();
}

framework::ControllerTask<> CoursesScreenController::maybeShowCompleteProfilePopup() {
  if (profilePromptShown.peek()) co_return;
  const qint64 studentId = currentStudentId.value_or(0);
  if (studentId <= 0) co_return;
  // The stored stage is compared without regard to case or outer blanks, so " Profile " matches as
  // well.
  if (SessionService::storedStage(studentId).trimmed().toLower() != u"profile") co_return;
  // Set before the wait, so that overlapping calls put up one prompt.
  profilePromptShown.set(true);
  co_await QCoro::sleepFor(std::chrono::milliseconds(250));
  // Another dialog may have opened during the pause. The prompt then gives way, and nothing here
  // resets the flag, so it is not tried again.
  if (framework::isDialogOpen()) co_return;
  showCompleteProfileDialog();
}

// Asks for neither a student id nor a stage, unlike maybeShowCompleteProfilePopup. The two share
// one flag, so whichever sets it first silences the other.
void CoursesScreenController::showForceProfileDialog() {
  if (profilePromptShown.peek()) return;
  profilePromptShown.set(true);
  if (framework::isDialogOpen()) return;
  showCompleteProfileDialog();
}

framework::ControllerTask<> CoursesScreenController::toggleFavourite(CourseItemVM item) {
  const qint64 id = item.id;
  if (id <= 0 || favouriteBusyIds.peek().contains(id)) co_return;
  // Read before the flip, because it both chooses the request and is the state to return to. For
  // course 7 outside the set, 7 is added at once, the add request runs, and a failure takes 7 out
  // again.
  const bool wasFavourite = favouriteIds.peek().contains(id);
  course_list::setMembership(favouriteIds, id, !wasFavourite);
  course_list::setMembership(favouriteBusyIds, id, true);
  std::optional<QString> failure;
  try {
    if (wasFavourite) {
      co_await removeCourseFavourite(id);
      course_list::showBar(course_list::News::Removed, QStringLiteral("المفضلة"),
                           QStringLiteral("تم حذف الدورة من المفضلة"));
    } else {
      const QString message =
          co_await addCourseFavourite(id, item.name, item.teacher, item.subject);
      // The service's own message is shown unless it is blank, in which case the fixed text stands
      // in.
      course_list::showBar(course_list::News::Added, QStringLiteral("تم"),
                           message.trimmed().isEmpty() ? QStringLiteral("تمت إضافة الدورة للمفضلة")
                                                       : message);
    }
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  if (failure) {
    // Back to what it was before the tap (a load meanwhile may have changed the set).
    course_list::setMembership(favouriteIds, id, wasFavourite);
    course_list::showBar(course_list::News::Failed, QStringLiteral("خطأ"), *failure);
  }
  // Comes last, after any flip back, so no second tap can start while the heart is still being
  // settled.
  course_list::setMembership(favouriteBusyIds, id, false);
}

QCoro::Task<QString> CoursesScreenController::addCourseFavourite(qint64 courseId,
                                                                 QString courseName,
                                                                 QString instructorName,
                                                                 QString subjectName) {
  return StudentCourses::addCourseFavourite(courseId, std::move(courseName),
                                            std::move(instructorName), std::move(subjectName));
}

QCoro::Task<> CoursesScreenController::removeCourseFavourite(qint64 courseId) {
  return StudentCourses::removeCourseFavourite(courseId);
}

// The keys are the contract with the details route. FavouriteCoursesController::openCourse sends
// the same six, so a renamed key must change in both places and in whatever reads them.
void CoursesScreenController::openCourse(const CourseItemVM& item) {
  framework::Router::instance().open(Routes::courseDetailsScreen,
                                     QVariantMap{{QStringLiteral("courseName"), item.name},
                                                 {QStringLiteral("trackName"), item.track},
                                                 {QStringLiteral("teacherName"), item.teacher},
                                                 {QStringLiteral("imageUrl"), item.image},
                                                 {QStringLiteral("subjectName"), item.subject},
                                                 {QStringLiteral("courseId"), item.id}});
}
