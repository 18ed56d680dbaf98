// The course repository's operations of a lesson page and of an exam.

#include "student_courses.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "core/services/remote/api_service.h"
#include "core/services/remote/student_api.h"
#include "features/courses/data/repo/posted_answers.h"

#include <QJsonObject>

// A class member, unlike the texts below, so code outside this class can use the same wording.
const QString StudentCourses::kQuestionsFailed = QStringLiteral("تعذّر تحميل أسئلة الامتحان.");

namespace {

// The trailing spaces are part of these texts: this one, kCommentFailed and kAttendanceFailed look
// alike but are three different strings in a comparison.
const QString kExamsFailed = QStringLiteral("حدث خطأ   ");
const QString kExamsRefused = QStringLiteral("فشل  ");
const QString kCommentFailed = QStringLiteral("حدث خطأ");
const QString kCommentSent = QStringLiteral("تم إرسال التعليق بنجاح");
const QString kAttendanceFailed = QStringLiteral("حدث خطأ  ");

// The empty optional is tested first, so text is dereferenced only when it holds a value. A text
// of spaces alone counts as blank.
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

}  // namespace

// The ids travel as headers, not as a query, and this set replaces the default headers, so
// anything else the request needs must be listed here.
QCoro::Task<GetExam> StudentCourses::getExam(QString courseId, QString videoId) {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("Getexam"));
  operation.headers({{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                     {QStringLiteral("Accept"), QStringLiteral("*/*")},
                     {QStringLiteral("videoId"), videoId},
                     {QStringLiteral("courseId"), courseId}});
  const ApiAnswer answer = co_await StudentApi::send(operation);
  // Lenient for every status: an HTML page becomes an empty object. With status 500 that ends in
  // kExamsFailed, with 200 in kExamsRefused, since an empty object has no true status.
  const QJsonObject object = answer.objectOrEmpty();
  if (!answer.isSuccess()) {
    const QString message = Envelope::read(object).message.value_or(kExamsFailed);
    checkStatus(message, answer.statusCode());
    answer.fail(message);
  }
  GetExam model = GetExam::fromJson(object);
  if (model.status == true) co_return model;
  // Only a missing or empty message is replaced; one made of spaces is passed on as it is.
  answer.fail(model.resultmessage && !model.resultmessage->isEmpty() ? *model.resultmessage
                                                                     : kExamsRefused);
}

QCoro::Task<GetQuestionExamModel> StudentCourses::getQuestionExam(qint64 examId) {
  ApiOperation operation =
      ApiOperation::get(ApiFamily::Student, QStringLiteral("GetQuestionExam"));
  operation.query(QStringLiteral("ExamId"), examId);
  const ApiAnswer answer = co_await StudentApi::send(operation);
  qCDebug(lcCourses).noquote() << "GET /GetQuestionExam?ExamId=" + QString::number(examId) +
                            " code=" + QString::number(answer.statusCode());
  // The status first: an error page is never read as an exam.
  if (!answer.isSuccess()) {
    // Taken through the envelope, not the exam model, so an error answer whose fields do not fit
    // the model can still give its message.
    const std::optional<QString> message = answer.envelope().message;
    const QString shown = isBlank(message) ? kQuestionsFailed : *message;
    checkStatus(shown, answer.statusCode());
    answer.fail(shown);
  }
  GetQuestionExamModel model;
  // Covers both a body that is not a JSON object and a field of the wrong type. The details go to
  // the log, and the failure thrown from the handler carries the fixed text in their place.
  try {
    model = GetQuestionExamModel::fromJson(answer.object());
  } catch (const AppError& error) {
    qCWarning(lcCourses).noquote() << "GetQuestionExam: the answer cannot be read:" << error.message();
    answer.fail(kQuestionsFailed);
  }
  // Stands after the try block, so the server's message thrown here is not caught and replaced by
  // kQuestionsFailed. A missing status is refused as well.
  if (model.status != true)
    answer.fail(isBlank(model.resultmessage) ? kQuestionsFailed : *model.resultmessage);
  co_return model;
}

// A mark counts as recorded only when the server confirms it: 200 with an empty body fails here,
// whereas createcommint and attendance accept the same answer.
QCoro::Task<QString> StudentCourses::examLog(qint64 examId, qint64 mark) {
  ApiOperation operation = ApiOperation::post(ApiFamily::Student, QStringLiteral("ExamLog"));
  operation.withToken().body(
      QJsonObject{{QStringLiteral("EXAM_ID"), examId}, {QStringLiteral("EXAM_MARK"), mark}});
  const ApiAnswer answer = co_await StudentApi::send(operation);
  co_return confirmedMessage(answer);
}

// The texts are taken by value because the coroutine must own them across the co_await. The
// video's type is sent along with its id.
QCoro::Task<QString> StudentCourses::createcommint(QString text, qint64 courseId, QString videoId,
                                                   QString videoType) {
  ApiOperation operation = ApiOperation::post(ApiFamily::Student, QStringLiteral("CreateCommint"));
  operation.withToken().body(QJsonObject{{QStringLiteral("CourseId"), courseId},
                                         {QStringLiteral("VideoId"), videoId},
                                         {QStringLiteral("CommintText"), text},
                                         {QStringLiteral("VideoType"), videoType}});
  // The comment is the student's own words: the log says only how long it is.
  qCDebug(lcCourses).noquote() << QStringLiteral("CreateCommint: course %1, video %2, %3 characters")
                            .arg(courseId)
                            .arg(videoId)
                            .arg(text.size());
  const ApiAnswer answer = co_await StudentApi::send(operation);
  // kCommentSent stands in only when the answer has no message at all; a message that is present
  // but empty is returned unchanged.
  co_return postedMessage(answer, kCommentFailed).value_or(kCommentSent);
}

// The course goes out both as a numeric id and as a name, next to the student's and the video's
// names. A 2xx answer without a status counts as recorded.
QCoro::Task<QString> StudentCourses::attendance(qint64 courseId, QString courseName,
                                                QString studentName, QString videoName) {
  ApiOperation operation = ApiOperation::post(ApiFamily::Student, QStringLiteral("Attendance"));
  operation.withToken().body(QJsonObject{{QStringLiteral("StudentName"), studentName},
                                         {QStringLiteral("VideoName"), videoName},
                                         {QStringLiteral("CourseId"), courseId},
                                         {QStringLiteral("CourseName"), courseName}});
  qCDebug(lcCourses).noquote() << "Attendance: student \"" + studentName + "\", video " + videoName +
                            ", course " + QString::number(courseId);
  const ApiAnswer answer = co_await StudentApi::send(operation);
  // Unlike createcommint, a missing message gives "" here, so a caller that wants to show a
  // confirmation has to supply its own text.
  co_return postedMessage(answer, kAttendanceFailed).value_or(QString());
}
