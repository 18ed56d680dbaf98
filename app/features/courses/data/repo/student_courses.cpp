/*
 * Carries out the course repository's requests for courses, favourites, details, ratings and the
 * teacher's id. The operations follow one path: build an ApiOperation, await StudentApi::send,
 * judge status and body, then give a model or message or throw through ApiAnswer::fail. They
 * differ in whether the status or the body is judged first, and in whether checkStatus shows the
 * message before the failure is thrown. Nothing is kept between calls, so they can run in any
 * order.
 */
#include "student_courses.h"

#include "core/utils/logging.h"

#include "core/errors/app_error.h"
#include "core/services/remote/api_service.h"
#include "core/services/remote/student_api.h"
#include "features/courses/data/repo/posted_answers.h"

#include <QJsonObject>

namespace {

const QString kFailed = QStringLiteral("حدث خطأ");
const QString kRemoveFailed = QStringLiteral("فشل حذف المفضلة");
const QString kDetailsFailed = QStringLiteral("خطأ");

// How much of an answer's body a log line shows.
constexpr qsizetype kLoggedBodyLength = 300;

QString httpStatusText(int statusCode) { return QStringLiteral("HTTP ") + QString::number(statusCode); }

// The answer's JSON object, an empty body standing for an empty object. Anything else that is not
// a JSON object fails with the decoder's text.
QJsonObject objectAllowingEmpty(const ApiAnswer& answer) {
  // Only white space counts as empty too. Without this test an empty body would go to the decoder,
  // which expects an object.
  if (answer.bytes().trimmed().isEmpty()) return QJsonObject();
  return answer.object();
}

// A message worth showing: present and not blank.
std::optional<QString> shownMessage(const std::optional<QString>& message) {
  // Gives the message untrimmed; trimming serves only the test. Returning an optional lets callers
  // add their own fallback with value_or.
  if (message && !message->trimmed().isEmpty()) return message;
  return std::nullopt;
}

// Shared by getCourseDetails and getCourseRatingFromDetails, so both ask for the same answer and
// differ only in how much of it they read.
ApiOperation courseDetailsOperation(qint64 courseId) {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("GetCourseDetails"));
  operation.query(QStringLiteral("CourseId"), courseId).withToken();
  return operation;
}

// The JSON object of a successful "GetCourseDetails" answer. An answer outside 2xx is shown by
// checkStatus and fails with its message; so does a body that is not a JSON object (with the
// fixed text: a decoder's words mean nothing to a student).
QJsonObject courseDetailsObject(const ApiAnswer& answer) {
  // The status comes before the body, so an HTML error page with status 500 still reaches
  // checkStatus and fails with the fixed text.
  if (!answer.isSuccess()) {
    const QString message = shownMessage(answer.envelope().message).value_or(kDetailsFailed);
    checkStatus(message, answer.statusCode());
    answer.fail(message);
  }
  const std::optional<QJsonObject> object = answer.lenientObject();
  // fail throws, so the dereference below is reached only when there is an object.
  if (!object) answer.fail(kDetailsFailed);
  return *object;
}

// The limit counts bytes, not characters: 300 bytes hold at most 150 Arabic letters in UTF-8. A
// cut inside a letter leaves a replacement character at the end, which affects the log line only.
QString loggedBody(const ApiAnswer& answer) {
  return QString::fromUtf8(answer.bytes().left(kLoggedBodyLength));
}

// Sends one attempt and leaves all judging to getInstructorId; a status outside 2xx is logged but
// does not fail here. The key is taken by value because the coroutine must own it across the
// co_await.
QCoro::Task<ApiAnswer> askInstructorId(QString queryKey, qint64 courseId) {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("GetInstructorId"));
  operation.query(queryKey, courseId).withToken();
  const QString address = operation.address().pathAndQuery();
  ApiAnswer answer = co_await StudentApi::send(operation);
  qCDebug(lcCourses).noquote() << "🔎 GET " + address + " status " + QString::number(answer.statusCode()) +
                            ": " + loggedBody(answer);
  co_return answer;
}

// Zero and negative ids count as no teacher, just like a missing id, and so lead to the second
// attempt.
bool namesTeacher(const GetInstructorIdModel& model) {
  return model.instructorId && *model.instructorId > 0;
}

}  // namespace

QCoro::Task<StudentCoursesModel> StudentCourses::getStudentCourse() {
  ApiOperation operation = ApiOperation::get(ApiFamily::Student, QStringLiteral("GetStudentCourse"));
  operation.withToken();
  const ApiAnswer answer = co_await StudentApi::send(operation);
  const int status = answer.statusCode();
  qCDebug(lcCourses).noquote() << QStringLiteral("GET /getStudentCourses code=") + QString::number(status);

  // Decided before the body is read, so a 404 that carries an HTML page still means no courses
  // instead of a decoding failure.
  if (status == 204 || status == 404) co_return StudentCoursesModel();
  // Decoding comes before the status check because the error branch also takes its message from
  // this object. A 500 with an empty body goes on as an empty object and ends as "HTTP 500".
  const QJsonObject object = objectAllowingEmpty(answer);
  if (answer.isSuccess()) co_return StudentCoursesModel::fromJson(object);

  // checkStatus gets the server's message when there is one; the thrown error carries "HTTP
  // <status>" in either case.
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
  // The model is read whatever the status, since the failure branch needs its message and, with
  // GiveModel, returns it. A body that cannot be read therefore throws here under both settings of
  // onFailedStatus.
  GetFavouriteCourseModel model = GetFavouriteCourseModel::fromJson(answer.object());

  if (!answer.isSuccess()) {
    // Without a message of the server's, the status is what the student is told.
    const QString message =
        shownMessage(model.resultmessage).value_or(httpStatusText(answer.statusCode()));
    checkStatus(message, answer.statusCode());
    if (onFailedStatus == OnFailedStatus::Fail) answer.fail(message);
    co_return model;
  }
  // An empty optional is unequal to true, so a missing status is refused like a false one.
  if (model.status != true) answer.fail(shownMessage(model.resultmessage).value_or(kFailed));
  co_return model;
}

// The texts are taken by value so that they belong to the coroutine. confirmedMessage does the
// judging: a 2xx answer without "status": true is a failure, and nothing is shown by checkStatus.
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
  co_return confirmedMessage(answer);
}

// A readable object must confirm the removal, while an unreadable body leaves the decision to the
// HTTP status. So 200 with an empty body succeeds, but 200 with {} fails with kRemoveFailed
// because its status is not true.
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
  // Also reached by a 2xx answer whose object does not confirm, so checkStatus can be given a
  // status such as 200 here.
  checkStatus(message, answer.statusCode());
  answer.fail(message);
}

QCoro::Task<CourseDetails> StudentCourses::getCourseDetails(qint64 courseId) {
  const ApiAnswer answer = co_await StudentApi::send(courseDetailsOperation(courseId));
  qCDebug(lcCourses).noquote() << "GET /GetCourseDetails?CourseId=" + QString::number(courseId) +
                            " code=" + QString::number(answer.statusCode());
  CourseDetails model = CourseDetails::fromJson(courseDetailsObject(answer));
  if (model.status != true) answer.fail(shownMessage(model.resultmessage).value_or(kDetailsFailed));
  co_return model;
}

// Reads only the envelope and the rating object, not the whole CourseDetails, so a wrong type
// elsewhere in the details does not fail a rating refresh.
QCoro::Task<std::optional<CourseRating>> StudentCourses::getCourseRatingFromDetails(qint64 courseId) {
  const ApiAnswer answer = co_await StudentApi::send(courseDetailsOperation(courseId));
  const QJsonObject object = courseDetailsObject(answer);
  const Envelope envelope = Envelope::read(object);
  if (!envelope.ok()) answer.fail(shownMessage(envelope.message).value_or(kDetailsFailed));
  // In Qt, toObject on a value that is not an object gives an empty object, and a missing key
  // gives an undefined value. The lookup can therefore come before the type checks below.
  const QJsonValue rating = envelope.payload.toObject().value(QStringLiteral("CourseRating"));
  if (!envelope.payload.isObject() || !rating.isObject()) co_return std::nullopt;
  co_return CourseRating::fromJson(rating.toObject());
}

// The key "Rateing" is spelled as it is sent. Unlike addCourseFavourite, this goes through
// postedMessage, so a 2xx answer without a status counts as success and a missing message becomes
// "".
QCoro::Task<QString> StudentCourses::createRate(qint64 courseId, QString rateText, qint64 rating) {
  const QJsonObject body{{QStringLiteral("CourseId"), courseId},
                         {QStringLiteral("Rateing"), rating},
                         {QStringLiteral("RateText"), rateText}};
  // The review is the student's own words: the log says only how long it is.
  qCDebug(lcCourses).noquote() << QStringLiteral("createRate body: {CourseId: %1, Rateing: %2, RateText: %3 characters}")
                            .arg(courseId)
                            .arg(rating)
                            .arg(rateText.size());
  ApiOperation operation = ApiOperation::post(ApiFamily::Student, QStringLiteral("CreateRate"));
  operation.withToken().body(body);
  const ApiAnswer answer = co_await StudentApi::send(operation);
  co_return postedMessage(answer, kFailed).value_or(QString());
}

// Makes at most two attempts, and the first must be readable while the second is optional. The
// HTTP status of the first is not checked: an error answer with a readable object simply names no
// teacher and leads to the second attempt.
QCoro::Task<GetInstructorIdModel> StudentCourses::getInstructorId(qint64 courseId) {
  const ApiAnswer first = co_await askInstructorId(QStringLiteral("GetInstructorId"), courseId);
  GetInstructorIdModel firstModel;
  try {
    firstModel = GetInstructorIdModel::fromJson(first.object());
  } catch (const AppError& error) {
    qCWarning(lcCourses).noquote() << "🔎 GetInstructorId: the answer cannot be read:" << error.message();
    // Rethrown unchanged, so the caller gets the decoder's or the type error and no second request
    // is sent.
    throw;
  }
  if (namesTeacher(firstModel)) {
    qCDebug(lcCourses).noquote() << "🔎 instructor id " + QString::number(*firstModel.instructorId);
    co_return firstModel;
  }

  const ApiAnswer second = co_await askInstructorId(QStringLiteral("courseId"), courseId);
  GetInstructorIdModel secondModel;
  try {
    secondModel = GetInstructorIdModel::fromJson(second.object());
  } catch (const AppError& error) {
    qCWarning(lcCourses).noquote() << "🔎 GetInstructorId, second try: the answer cannot be read:"
                         << error.message();
    // The first answer was readable, so a second one that is not falls back to it instead of
    // failing the call.
    co_return firstModel;
  }
  if (namesTeacher(secondModel)) {
    qCDebug(lcCourses).noquote() << "🔎 instructor id " + QString::number(*secondModel.instructorId);
    co_return secondModel;
  }
  // Neither answer names a teacher, so the caller must still check instructorId. With a second
  // status of 200 its model is given; with 404 the first model is.
  co_return second.isSuccess() ? secondModel : firstModel;
}
