/*
 * Runs the lesson page. onInit must come first: it copies the lesson's identity from the route and
 * notes the page's id, which the other actions rely on. Loading exams, sending a comment and
 * starting the video are coroutines that hold a flag while they wait, so a second call meanwhile
 * ends at once. Failed requests are caught here and turned into text for the student. Starting the
 * video records attendance and then opens the player, provided the lesson page is still on top.
 */
#include "video_screen_controller.h"

#include "core/utils/logging.h"

#include "config/routes.h"
#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/utils/shown_text.h"
#include "features/courses/data/repo/student_courses.h"

#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>


namespace {

const QString kNotice = QStringLiteral("تنبيه");

void notify(const QString& title, const QString& message) {
  framework::showNotificationBar(title, shownText(message));
}

// Attendance reports at the bottom of the screen, for 2 s.
void notifyAttendance(const QString& title, const QString& message) {
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  options.durationMs = 2000;
  framework::showNotificationBar(title, shownText(message), options);
}

// Compares whole names, so the name must be given without query parameters.
bool routeExists(const QString& name) {
  for (const framework::Route& route : framework::Router::instance().pages())
    if (route.name == name) return true;
  return false;
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

}  // namespace

VideoScreenController::VideoScreenController(RouteArguments route, QObject* parent)
    : framework::Controller(parent),
      commentController(new framework::TextFieldModel(this)),
      route_(std::move(route)) {}

// Made without a parent, so ownership rests with whoever asked for it.
VideoScreenController* VideoScreenController::fromRoute() {
  return new VideoScreenController(RouteArguments::ofCurrentRoute());
}

bool VideoScreenController::isYouTube(const QString& videoType) {
  return videoType.trimmed().toLower() == QStringLiteral("y");
}

QString VideoScreenController::studentName() {
  // A name of nothing but blanks counts as absent and falls through to the stored one.
  if (currentStudentName && !currentStudentName->trimmed().isEmpty())
    return currentStudentName->trimmed();
  return SessionService::storedStudentName().value_or(QStringLiteral("Student"));
}

void VideoScreenController::onInit() {
  // The lesson's identity is fixed for the life of the page.
  Q_ASSERT(!resolved_);
  resolved_ = true;
  // The page that is being built when the controller is first looked up is the lesson page.
  pageId_ = framework::Router::instance().currentPageId();
  // A missing or malformed id arrives as 0, which the actions below test for before they send
  // anything.
  courseId_ = route_.positiveInt(QStringLiteral("courseId"));
  videoGuid_ = route_.text(QStringLiteral("videoGuid"));
  // Without a type the lesson gets "x", which is not "y" and so leads to the video player rather
  // than the YouTube one.
  videoType_ = route_.text(QStringLiteral("videoType"), QStringLiteral("x"));
  examVideoId_ = route_.positiveInt(QStringLiteral("examVideoId"));
  qCDebug(lcLesson).noquote() << "[VideoScreenController] init => courseId=" + QString::number(courseId_) +
                            ", videoGuid=" + videoGuid_ +
                            ", examVideoId=" + QString::number(examVideoId_) +
                            ", videoType=" + videoType_;
  // Started without waiting, so the page can come up before the exams have arrived.
  framework::spawn(loadExams(), QStringLiteral("loading the lesson's exams"));
}

// Deletion waits for the event loop, so code still using the text box in the current event can
// finish first.
void VideoScreenController::onClose() { commentController->deleteLater(); }

framework::ControllerTask<> VideoScreenController::loadExams() {
  // Checked before the loading flag is set, so this exit has nothing to reset. The list is emptied
  // so that old exams do not stand beside the error.
  if (courseId_ < 1 || examVideoId_ < 1) {
    errorText.set(QStringLiteral("معلومات الفيديو غير صحيحة. (courseId=") +
                  QString::number(courseId_) + QStringLiteral(", examVideoId=") +
                  QString::number(examVideoId_) + u')');
    exams.clear();
    co_return;
  }
  if (isLoading.peek()) co_return;  // the refresh control is off while a load runs
  isLoading.set(true);
  // Drops the previous error first, so a retry does not show it while loading.
  errorText.set(std::nullopt);
  try {
    const GetExam model = co_await StudentCourses::getExam(QString::number(courseId_),
                                                           QString::number(examVideoId_));
    // An answer without a payload counts as a lesson with no exams, not as an error.
    const QList<GetExam::Payload> entries = model.payload.value_or(QList<GetExam::Payload>());
    exams.reset(std::vector<GetExam::Payload>(entries.begin(), entries.end()));
  } catch (const std::exception& error) {
    // The leading colons pick the free function; the member of the same name would hide it.
    errorText.set(::errorText(error));
    exams.clear();
  }
  // Reached after success and after a caught failure. An early exit added above, once the flag is
  // set, would have to clear it too, or later loads would end at once.
  isLoading.set(false);
}

// The texts are taken by value because the coroutine outlives the call: references could dangle
// once it is suspended.
framework::ControllerTask<> VideoScreenController::markAttendance(QString studentName,
                                                                 QString videoName) {
  // Once attendance is recorded, later presses of play skip the request and go straight on to the
  // player.
  if (attendanceMarked_) co_return;
  // An attendance without its course or its video would be recorded against nothing.
  if (courseId_ < 1 || videoName.trimmed().isEmpty()) {
    qCDebug(lcLesson).noquote() << "[ATTENDANCE] not sent: courseId=" + QString::number(courseId_) +
                              ", video=" + quoted(videoName);
    co_return;
  }
  // Only a text argument is accepted here: a number, or a name given as a route parameter, is
  // ignored and "Course" is sent.
  QString courseName = route_.argumentString(QStringLiteral("courseName")).value_or(QString());
  if (courseName.trimmed().isEmpty()) courseName = QStringLiteral("Course");
  try {
    const QString message =
        co_await StudentCourses::attendance(courseId_, courseName, studentName, videoName);
    // Set only after the request has succeeded, so a failed attempt is made again at the next
    // press of play.
    attendanceMarked_ = true;
    qCDebug(lcLesson).noquote() << "[ATTENDANCE] ✅ sent | student=" + quoted(studentName) +
                              " | video=" + quoted(videoName) +
                              " | courseId=" + QString::number(courseId_) +
                              " | msg=" + quoted(message);
    notifyAttendance(QStringLiteral("تم تسجيل الحضور"),
                     message.isEmpty() ? QStringLiteral("تم تسجيل حضورك بنجاح") : message);
  } catch (const std::exception& error) {
    // The failure is reported but not passed on, so onPlayTap continues and the student can still
    // watch the video.
    qCDebug(lcLesson).noquote() << "[ATTENDANCE] ❌ failed: " + ::errorText(error);
    notifyAttendance(QStringLiteral("فشل تسجيل الحضور"), ::errorText(error));
  }
}

framework::ControllerTask<> VideoScreenController::onPlayTap() {
  if (isStarting.peek()) co_return;
  isStarting.set(true);
  // The video's guid is what attendance records as the video name.
  co_await markAttendance(studentName(), videoGuid_);
  // Cleared before the page check, so leaving early does not keep the play control blocked.
  isStarting.set(false);
  // The student may have opened something else over the lesson page meanwhile.
  if (!isOnTop()) co_return;
  onVideoTap();
}

void VideoScreenController::onVideoTap() {
  if (videoGuid_.isEmpty()) {
    notify(kNotice, QStringLiteral("لا يوجد رابط فيديو."));
    return;
  }
  const QString normalized = videoType_.trimmed().toLower();
  qCDebug(lcLesson).noquote() << "[VideoScreenController] onVideoTap => videoType=" + videoType_ +
                            " (normalized=" + normalized + "), videoGuid=" + videoGuid_;
  // Both players get the same guid, but under different keys: "youtubeUrl" for one and "videoId"
  // for the other.
  if (isYouTube(videoType_)) {
    openOver(QString::fromLatin1(Routes::youtubePlayerScreen),
             {{QStringLiteral("youtubeUrl"), videoGuid_},
              {QStringLiteral("courseId"), courseId_},
              {QStringLiteral("videoType"), videoType_},
              {QStringLiteral("examVideoId"), examVideoId_}});
  } else {
    openOver(QString::fromLatin1(Routes::videoPlayerScreen),
             {{QStringLiteral("courseId"), courseId_},
              {QStringLiteral("videoId"), videoGuid_},
              {QStringLiteral("videoType"), videoType_},
              {QStringLiteral("examVideoId"), examVideoId_}});
  }
}

void VideoScreenController::onExamTap(const GetExam::Payload& exam) {
  // One press opens one exam page: once a page is over the lesson page, a press waiting in the
  // queue does nothing.
  if (!isOnTop()) return;
  qCDebug(lcLesson).noquote() << "ExamId from payload = " +
                            (exam.examId ? QString::number(*exam.examId) : QStringLiteral("null"));
  // An absent id or name is sent as an invalid variant, which RouteArguments reads as no argument
  // at all.
  framework::Router::instance().open(
      QString::fromLatin1(Routes::examScreen),
      {{QStringLiteral("examId"), exam.examId ? QVariant(*exam.examId) : QVariant()},
       {QStringLiteral("courseId"), courseId_},
       {QStringLiteral("videoGuid"), videoGuid_},
       {QStringLiteral("videoType"), videoType_},
       {QStringLiteral("examName"), exam.examName ? QVariant(*exam.examName) : QVariant()}});
}

framework::ControllerTask<> VideoScreenController::submitComment() {
  // The trimmed text is kept from before the request: it is what gets sent, and it is compared
  // with the box afterwards.
  const QString text = commentController->text().trimmed();
  if (isSending.peek()) co_return;
  if (courseId_ <= 0 || videoGuid_.isEmpty()) {
    notify(kNotice, QStringLiteral("معلومات الفيديو غير صحيحة. (courseId=") +
                        QString::number(courseId_) + QStringLiteral(", videoGuid=") +
                        quoted(videoGuid_) + u')');
    co_return;
  }
  if (text.isEmpty()) {
    notify(kNotice, QStringLiteral("اكتب تعليقك أولاً."));
    co_return;
  }
  // Counted after trimming, so blanks at the ends do not use up the limit: 500 units pass, 501 do
  // not. The message spells the number out and must change together with the constant.
  if (text.size() > kMaxCommentLength) {
    notify(kNotice, QStringLiteral("الحد الأقصى للتعليق 500 حرف."));
    co_return;
  }
  // Set only after all the checks, so none of the exits above has to clear it.
  isSending.set(true);
  try {
    const QString message =
        co_await StudentCourses::createcommint(text, courseId_, videoGuid_, videoType_);
    notify(QStringLiteral("تم"), message.isEmpty() ? QStringLiteral("تم إرسال التعليق بنجاح.") : message);
    // What the student typed while the comment was on its way stays in the box.
    if (commentController->text().trimmed() == text) commentController->clear();
  } catch (const std::exception& error) {
    // The box is left alone after a failure, so the student can send the same text again.
    notify(QStringLiteral("خطأ"), ::errorText(error));
  }
  isSending.set(false);
}

// Compares with the id noted in onInit, so it means nothing before that has run.
bool VideoScreenController::isOnTop() const {
  return framework::Router::instance().currentPageId() == pageId_;
}

void VideoScreenController::openOver(const QString& route, const QVariantMap& arguments) {
  // Checked before opening, so that a missing page leaves a lasting note as well as a passing
  // notice. The note stays until an open finds its route.
  if (!routeExists(route)) {
    const QString note = QStringLiteral("لا يمكن تشغيل هذا الدرس في هذا الإصدار بعد.");
    qCWarning(lcLesson).noquote() << "[VideoScreenController] no page for" << route;
    playerNote.set(note);
    notify(kNotice, note);
    return;
  }
  playerNote.set(std::nullopt);
  framework::Router::instance().open(route, arguments);
}
