/*
 * Loads a course and turns the answer into observable state for its page, then acts on what the
 * student does there. onInit fixes the course id, and fetch stores the answer in details, derives
 * the names and syllabus rows from it and ends with the ratings. submitRating goes back through
 * refreshRatings, so star counts and reviews come from the service and not from a local guess.
 * Rows carry only a position, which openLesson looks up in details, so rows and details must come
 * from the same answer. Failures while loading end in errorText, those of an action in a
 * notification bar.
 */
#include "course_details_screen_controller.h"

#include "core/utils/logging.h"

#include "config/routes.h"
#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"

#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>
#include <framework/translations.h>


#include <vector>

namespace {

const QString kAlert = QStringLiteral("تنبيه");

// Used where an action is turned away before anything is sent or opened.
void alert(const QString& message) { framework::showNotificationBar(kAlert, message); }

}  // namespace

void CourseDetailsScreenController::onInit() {
  framework::Controller::onInit();
  // The id must be in place before fetch is spawned, because fetch reads courseId for its
  // requests. An id of 0 is not stopped here, while submitRating, openLesson and openVideoFrom
  // each refuse it.
  courseId = resolveCourseId();
  qCDebug(lcCourses).noquote() << "course page: course id" << courseId;
  framework::spawn(fetch(), QStringLiteral("loading the course"));
}

// Goes through the text form, so a number and a text give the same id: 12 and " 12 " both give 12.
// "12.5" and "abc" do not parse and give 0, which callers treat as no id.
qint64 CourseDetailsScreenController::toInt(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return 0;
  bool ok = false;
  const qint64 id = value.toString().trimmed().toLongLong(&ok, 10);
  return ok ? id : 0;
}

// An unusable argument does not end the search: with the argument "abc" and the query parameter
// "7", toInt gives 0 for the first and the result is 7. Negative ids are passed over in the same
// way.
qint64 CourseDetailsScreenController::resolveCourseId() {
  const framework::Router& router = framework::Router::instance();
  const QVariantMap arguments = router.arguments();
  const QString key = QStringLiteral("courseId");
  if (const qint64 id = toInt(arguments.value(key)); id > 0) return id;
  if (router.parameters().contains(key)) {
    if (const qint64 id = toInt(router.parameter(key)); id > 0) return id;
  }
  return 0;
}

// Runs in two stages under one isLoading: first the course, then its ratings. If only the ratings
// fail, the course fields set before stay filled and errorText is set as well.
framework::ControllerTask<> CourseDetailsScreenController::fetch() {
  isLoading.set(true);
  // Clears the error of an earlier load, so that a retry does not start with the old message.
  errorText.set(std::nullopt);
  std::optional<QString> failure;
  try {
    CourseDetails answer = co_await StudentCourses::getCourseDetails(courseId);
    const std::optional<CourseDetails::Payload>& payload = answer.payload;
    // An answer without a payload is not an error here: the names become empty and the syllabus
    // has no rows.
    courseName.set(payload ? payload->courseName.value_or(QString()) : QString());
    courseSubject.set(payload ? payload->courseSubject.value_or(QString()) : QString());
    teacherName.set(payload && payload->instructorCourse
                        ? payload->instructorCourse->instructorName.value_or(QString())
                        : QString());
    Syllabus syllabus =
        buildSyllabus(payload ? payload->courseContent.value_or(QList<CourseContent>())
                              : QList<CourseContent>());
    // The rows and the answer they point into change together.
    details.set(std::move(answer));
    // Set after details, so that whoever reacts to the new rows already finds the answer their
    // positions refer to.
    modules.reset(std::vector<SyllabusModule>(syllabus.modules.begin(), syllabus.modules.end()));
    lessonCount.set(syllabus.lessonCount);
    completedLessonCount.set(syllabus.completedLessonCount);
    completedVideoNames.set(syllabus.completedVideoNames);
    // Awaited inside the try, so a failure of the ratings is caught below and isLoading stays true
    // until they are in.
    co_await refreshRatings();
  } catch (const std::exception& error) {
    // The leading :: is needed: inside this class the plain name errorText means the observable
    // member, not the function that words an exception.
    failure = ::errorText(error);
  }
  if (failure) errorText.set(failure);
  isLoading.set(false);
}

// The state is touched only after the answer has arrived. An exception from the request leaves
// through the co_await before applyRating runs, which is why the old ratings stay.
framework::ControllerTask<> CourseDetailsScreenController::refreshRatings() {
  const std::optional<CourseRating> rating =
      co_await StudentCourses::getCourseRatingFromDetails(courseId);
  applyRating(rating);
}

// No rating is treated like one with every field missing: the counts and the average become 0 and
// the reviews are emptied, so nothing of an earlier rating remains.
void CourseDetailsScreenController::applyRating(const std::optional<CourseRating>& rating) {
  const CourseRating none;
  const CourseRating& r = rating ? *rating : none;
  const qint64 one = r.oneStar.value_or(0);
  const qint64 two = r.towStar.value_or(0);
  const qint64 three = r.threeStar.value_or(0);
  const qint64 four = r.fourStar.value_or(0);
  const qint64 five = r.fiveStar.value_or(0);
  oneStarCount.set(one);
  twoStarCount.set(two);
  threeStarCount.set(three);
  fourStarCount.set(four);
  fiveStarCount.set(five);
  const QList<GetRatingCourse> list = r.getRatingCourse.value_or(QList<GetRatingCourse>());
  reviews.reset(std::vector<GetRatingCourse>(list.begin(), list.end()));
  // Counts the written reviews in the list, not the stars, so it can differ from the sum of the
  // five star counts.
  reviewCount.set(int(list.size()));
  averageRating.set(averageOfRating(r));
}

// The checks come first and leave the busy flag alone. From there on every path runs to the end,
// where the flag is taken back. The result tells whether createRate succeeded, whatever becomes of
// the refresh after it.
framework::ControllerTask<bool> CourseDetailsScreenController::submitRating(int stars, QString text) {
  qCDebug(lcCourses).noquote() << "course page: rating course" << courseId << "with" << stars << "stars";
  // Read with peek, as this is an action and not a binding. There is no co_await between this
  // check and setting the flag, so a second tap cannot slip in between.
  if (isSubmittingRating.peek()) co_return false;
  if (stars < 1 || stars > 5) {
    alert(QStringLiteral("اختر عدد النجوم من 1 إلى 5."));
    co_return false;
  }
  if (courseId <= 0) {
    // Without a course there is nothing the rating could be about.
    alert(QStringLiteral("لا يمكن تقييم هذه الدورة"));
    co_return false;
  }
  isSubmittingRating.set(true);
  bool sent = false;
  std::optional<QString> failure;
  try {
    const QString message = co_await repository.createRate(courseId, text, stars);
    // Set as soon as createRate has returned, so that nothing later in this block can make a
    // delivered rating count as failed.
    sent = true;
    framework::showNotificationBar(
        QStringLiteral("تم"), message.isEmpty() ? QStringLiteral("تم إرسال تقييمك بنجاح.") : message);
  } catch (const std::exception& error) {
    failure = ::errorText(error);
  }
  // The refresh stands outside the first try because C++ allows no co_await in a catch block, and
  // because its failure must not be reported as a failed rating.
  if (sent) {
    // The rating reached the service; a refresh that fails keeps the ratings shown.
    try {
      co_await refreshRatings();
    } catch (const std::exception& error) {
      qCWarning(lcCourses).noquote() << "course page: the ratings could not be refreshed:"
                           << ::errorText(error);
    }
  } else if (failure) {
    framework::showNotificationBar(QStringLiteral("خطأ"), *failure);
  }
  // Released only after the refresh, so the next rating cannot start while the counts of this one
  // are still being loaded.
  isSubmittingRating.set(false);
  co_return sent;
}

// Finds the video by the row's position and not by its name, then leaves the checks on the video
// itself to openVideoFrom.
void CourseDetailsScreenController::openLesson(const SyllabusLesson& lesson) {
  if (courseId <= 0 || lesson.name.isEmpty()) {
    alert(QStringLiteral("لا يمكن فتح الفيديو: courseId أو الاسم مفقود."));
    qCWarning(lcCourses).noquote() << "course page: no lesson opens without a course id";
    return;
  }
  const std::optional<CourseDetails>& answer = details.peek();
  // videoAt checks each index, so a position outside the current answer gives none and ends in the
  // bar below. The video is a copy and does not depend on details staying unchanged.
  const std::optional<CourseVideos> video =
      answer && answer->payload ? videoAt(*answer->payload, lesson.position) : std::nullopt;
  if (!video) {
    alert(QStringLiteral("تعذّر العثور على هذا الفيديو."));
    qCWarning(lcCourses).noquote() << "course page: no video at unit" << lesson.position.unit << "chapter"
                         << lesson.position.chapter << "place" << lesson.position.video;
    return;
  }
  openVideoFrom(*video);
}

// A GUID of spaces only counts as missing, so openVideoFrom can rely on a value that is not empty.
std::optional<QString> CourseDetailsScreenController::getVideoGuid(const CourseVideos& video) {
  const QString guid = video.videoCdn.value_or(QString()).trimmed();
  return guid.isEmpty() ? std::nullopt : std::optional<QString>(guid);
}

QString CourseDetailsScreenController::getVideoType(const CourseVideos& video) {
  const QString type = video.videoType.value_or(QString()).trimmed();
  return type.isEmpty() ? QStringLiteral("HLS") : type;
}

void CourseDetailsScreenController::openVideoFrom(const CourseVideos& video) {
  const std::optional<QString> guid = getVideoGuid(video);
  const QString type = getVideoType(video);
  // Stays an invalid QVariant when the video has no id. That does not keep the lesson from
  // opening, since only the course id and the GUID are required.
  const QVariant examVideoId = video.videoId ? QVariant(*video.videoId) : QVariant();
  if (courseId < 1 || !guid) {
    alert(QStringLiteral("لا يمكن فتح الفيديو: بيانات ناقصة."));
    qCWarning(lcCourses).noquote() << "course page: lesson without data: course" << courseId << "guid"
                         << guid.value_or(QString()) << "exam video id" << examVideoId.toString();
    return;
  }
  qCDebug(lcCourses).noquote() << "course page: opening lesson: course" << courseId << "guid" << *guid
                     << "exam video id" << examVideoId.toString() << "type" << type;
  QVariantMap arguments{{QStringLiteral("courseId"), courseId},
                        {QStringLiteral("videoGuid"), *guid},
                        {QStringLiteral("examVideoId"), examVideoId},
                        {QStringLiteral("videoType"), type}};
  // The lesson page records attendance under this name (without it, under "Course").
  if (const QString name = courseName.peek().trimmed(); !name.isEmpty())
    arguments.insert(QStringLiteral("courseName"), name);
  framework::Router::instance().open(Routes::videoScreen, arguments);
}

// The chat needs a student id from the session; without one nothing opens. teacherName is what
// fetch has stored, so it is empty until the course has loaded.
void CourseDetailsScreenController::openTeacherChat() {
  const std::optional<qint64> studentId = SessionService::chatStudentId();
  if (!studentId) {
    framework::showNotificationBar(framework::tr(QStringLiteral("toast.alert")),
                                   framework::tr(QStringLiteral("error.user_id_missing")));
    return;
  }
  const QString studentName = SessionService::chatStudentName();
  qCDebug(lcCourses).noquote() << "course page: opening the teacher chat as" << studentName;
  framework::Router::instance().open(Routes::chatWithTeacher,
                                     QVariantMap{{QStringLiteral("userId"), *studentId},
                                                 {QStringLiteral("courseId"), courseId},
                                                 {QStringLiteral("teacherName"), teacherName.peek()},
                                                 {QStringLiteral("studentName"), studentName}});
}
