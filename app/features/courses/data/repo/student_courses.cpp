#include "student_courses.h"

#include "core/errors/app_error.h"
#include "core/services/remote/api_service.h"
#include "core/services/remote/student_api.h"

#include <QDebug>
#include <QJsonObject>

namespace {

const QString kFailed = QStringLiteral("حدث خطأ");
const QString kConnectionFailed = QStringLiteral("حدث خطأ أثناء الاتصال (");
const QString kRemoveFailed = QStringLiteral("فشل حذف المفضلة");

QString httpStatusText(int statusCode) { return QStringLiteral("HTTP ") + QString::number(statusCode); }

// The answer's JSON object, an empty body standing for an empty object. Anything else that is not
// a JSON object fails with the decoder's text.
QJsonObject objectAllowingEmpty(const ApiAnswer& answer) {
  if (answer.bytes().trimmed().isEmpty()) return QJsonObject();
  return answer.object();
}

// A message worth showing: present and not blank.
std::optional<QString> shownMessage(const std::optional<QString>& message) {
  if (message && !message->trimmed().isEmpty()) return message;
  return std::nullopt;
}

}  // namespace

QCoro::Task<StudentCoursesModel> StudentCourses::getStudentCourse() {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("GetStudentCourse"));
  operation.withToken();
  const ApiAnswer answer = co_await StudentApi::send(operation);
  const int status = answer.statusCode();
  qDebug().noquote() << QStringLiteral("GET /getStudentCourses code=") + QString::number(status);

  if (status == 204 || status == 404) co_return StudentCoursesModel();
  const QJsonObject object = objectAllowingEmpty(answer);
  if (answer.isSuccess()) co_return StudentCoursesModel::fromJson(object);

  const QString message = Envelope::read(object).message.value_or(httpStatusText(status));
  checkStatus(message, status);
  answer.fail(httpStatusText(status));
}

QCoro::Task<GetFavouriteCourseModel> StudentCourses::getFavouriteCourse(
    OnFailedStatus onFailedStatus) {
  ApiOperation operation =
      ApiOperation::get(ApiFamily::Student, QStringLiteral("GetFavouriteCourse"));
  operation.withToken();
  const ApiAnswer answer = co_await StudentApi::send(operation);
  GetFavouriteCourseModel model = GetFavouriteCourseModel::fromJson(answer.object());

  if (!answer.isSuccess()) {
    // Without a message of the server's, the status is what the student is told.
    const QString message =
        shownMessage(model.resultmessage).value_or(httpStatusText(answer.statusCode()));
    checkStatus(message, answer.statusCode());
    if (onFailedStatus == OnFailedStatus::Fail) answer.fail(message);
    co_return model;
  }
  if (model.status != true) answer.fail(shownMessage(model.resultmessage).value_or(kFailed));
  co_return model;
}

QCoro::Task<QString> StudentCourses::addCourseFavourite(qint64 courseId, QString courseName,
                                                        QString instructorName,
                                                        QString subjectName) {
  ApiOperation operation =
      ApiOperation::post(ApiFamily::Student, QStringLiteral("AddCourseFavourite"));
  operation.withToken().body(QJsonObject{{QStringLiteral("CourseId"), courseId},
                                         {QStringLiteral("CourseName"), courseName},
                                         {QStringLiteral("InstructorName"), instructorName},
                                         {QStringLiteral("SubjectName"), subjectName}});
  const ApiAnswer answer = co_await StudentApi::send(operation);

  // Read leniently: an answer that is not a JSON object reads as an empty one.
  const Envelope envelope = answer.envelope(EnvelopeKeys::CamelFirst);
  const QString message = envelope.message.value_or(QString());
  if (answer.isSuccess()) {
    if (envelope.ok()) co_return message;
    answer.fail(message.isEmpty() ? kFailed : message);
  }
  answer.fail(message.isEmpty()
                  ? kConnectionFailed + QString::number(answer.statusCode()) + u')'
                  : message);
}

QCoro::Task<> StudentCourses::removeCourseFavourite(qint64 courseId) {
  ApiOperation operation =
      ApiOperation::del(ApiFamily::Student, QStringLiteral("RemoveCourseFavourite"));
  operation.query(QStringLiteral("CourseId"), courseId);
  const ApiAnswer answer = co_await StudentApi::send(operation);

  QString message = kRemoveFailed;
  if (const std::optional<QJsonObject> object = answer.lenientObject()) {
    const Envelope envelope = Envelope::read(*object);
    if (answer.isSuccess() && envelope.ok()) co_return;
    message = envelope.message.value_or(kRemoveFailed);
  } else if (answer.isSuccess()) {
    co_return;  // an empty or unreadable body: the status alone decides
  }
  checkStatus(message, answer.statusCode());
  answer.fail(message);
}
