// The course repository against the local fake Student API: what each of the four operations
// sends, how every kind of answer ends (the model, the failure text, the checkStatus notification)
// and the favourites round trip against the service's own operations.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "student_api_answers.h"
#include "features/courses/data/repo/student_courses.h"

#include <framework/overlays.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

// The data tables carry canned answers from addColumn to QFETCH inside a QVariant, which needs the
// type known to Qt's meta-type system. The macro has to stand at global scope, so it comes before
// the unnamed namespace.
Q_DECLARE_METATYPE(CannedResponse)

using Sender = std::function<QCoro::Task<>()>;
// A row holds a function that makes the task, not the task itself: a QCoro task starts running as
// soon as it is created and cannot be copied into a table. The request therefore waits until
// requestsAsSent has set its answers and calls the function.
Q_DECLARE_METATYPE(Sender)

namespace {

using testing::answerOf;
const auto path = testing::studentPath;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using Family = FakeStudentApi::Family;

// Wraps the given entries in a success envelope, with status true and the message "ok" fixed. Rows
// that need another status, a missing payload or a wrongly typed envelope field write their JSON
// themselves.
QByteArray entries(std::initializer_list<QJsonObject> list) {
  QJsonArray array;
  for (const QJsonObject& entry : list) array.append(entry);
  return QJsonDocument(QJsonObject{{"status", true}, {"resultmessage", "ok"}, {"payload", array}})
      .toJson(QJsonDocument::Compact);
}

// The spaces around the name are deliberate: studentCourseFields expects them back untrimmed. That
// test also compares the model's toJson() with this whole object, so its keys and value types must
// stay exactly those the model writes.
const QJsonObject kMaths{{"CourseId", 112},
                         {"CourseName", " الرياضيات "},
                         {"CourseImage", "http://img/1.png"},
                         {"CourseInstructorName", "أ. خالد"},
                         {"CourseSubjectName", "رياضيات"}};
// Has the id alone, so it shows that the other fields of an entry may be absent without failing
// the load.
const QJsonObject kBare{{"CourseId", 7}};
// Undefined is not a value JSON can hold, so it can mark "no body expected" without clashing with
// a real body, even a null one.
const QJsonValue kNoBody(QJsonValue::Undefined);

// The outcome of a task: "ok" or the failure text.
QString outcomeOf(QCoro::Task<> task) {
  // Only AppError becomes a text; another exception type passes through and is not mistaken for an
  // expected failure. Since success is the plain word "ok", a failure whose message is "ok" would
  // look like success, so no failing row may use that message.
  try {
    testing::run(std::move(task));
    return QStringLiteral("ok");
  } catch (const AppError& error) {
    return error.message();
  }
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, which then runs once for each row.
class StudentCoursesTest : public QObject {
  Q_OBJECT

 private slots:
  // If the start fails here, Qt Test skips the remaining test functions, so they do not fail one
  // by one for want of a service.
  void initTestCase() { QVERIFY(bed_.start()); }
  // Runs before each row, not just before each function. The rows depend on it: requestsAsSent
  // expects exactly one recorded request, and the answer tests compare the full list of
  // notification texts.
  void init() { bed_.reset(); }

  // Every operation sends the default JSON headers with the bearer token, at its exact address.
  void requestsAsSent_data() {
    QTest::addColumn<Sender>("send");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QJsonValue>("body");

    QTest::newRow("GetStudentCourse")
        << Sender([]() -> QCoro::Task<> { co_await StudentCourses::getStudentCourse(); })
        << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/GetStudentCourse") << kNoBody;
    QTest::newRow("GetFavouriteCourse")
        << Sender([]() -> QCoro::Task<> { co_await StudentCourses::getFavouriteCourse(); })
        << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/GetFavouriteCourse")
        << kNoBody;
    // The request's keys differ from those of a listed course: InstructorName and SubjectName
    // here, CourseInstructorName and CourseSubjectName in kMaths. The three text arguments share a
    // type, so each has its own value and a swapped pair would show up in the body.
    QTest::newRow("AddCourseFavourite")
        << Sender([]() -> QCoro::Task<> {
             co_await StudentCourses::addCourseFavourite(112, "الرياضيات", "أ. خالد", "رياضيات");
           })
        << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/AddCourseFavourite")
        << QJsonValue(QJsonObject{{"CourseId", 112},
                                  {"CourseName", "الرياضيات"},
                                  {"InstructorName", "أ. خالد"},
                                  {"SubjectName", "رياضيات"}});
    // The id travels in the query string and the body stays empty. The target column is compared
    // with the raw target, so the "?CourseId=112" part is checked along with the path.
    QTest::newRow("RemoveCourseFavourite")
        << Sender(
               []() -> QCoro::Task<> { co_await StudentCourses::removeCourseFavourite(112); })
        << QByteArray("DELETE") << QByteArray("/Tamrel/Student/Api/RemoveCourseFavourite?CourseId=112")
        << kNoBody;
  }
  void requestsAsSent() {
    QFETCH(Sender, send);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QJsonValue, body);
    // Every answer is a plain success here: only the request matters.
    const CannedResponse ok = CannedResponse::envelope(true, "ok", QJsonArray());
    api_.setResponse("GET", path("GetStudentCourse"), ok);
    api_.setResponse("GET", path("GetFavouriteCourse"), ok);
    api_.setResponse("POST", path("AddCourseFavourite"), ok);
    api_.setResponse("DELETE", path("RemoveCourseFavourite"), ok);
    QCOMPARE(outcomeOf(send()), QStringLiteral("ok"));

    const auto requests = api_.requests();
    // One tap on an operation must cost one request, so a retry or an extra lookup would fail
    // here.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, method);
    QCOMPARE(requests.first().rawTarget, target);
    // Lists compare by order and length, so these three headers must be sent in this order with no
    // fourth one among them. The token is read after the call, which is right only as long as
    // sending does not change it.
    HeaderList expected{{"Content-Type", "application/json"},
                        {"Accept", "*/*"},
                        {"Authorization", "Bearer " + currentToken.toUtf8()}};
    HeaderList sent = requests.first().callerHeaders();
    // Qt adds the charset to a JSON body's content type on its own.
    for (auto& [name, value] : sent) {
      // Cuts at the first semicolon, so "application/json; charset=utf-8" becomes
      // "application/json". A value without a semicolon stays as it is, which lets the rows
      // without a body share the same expectation. The loop binds by reference, so the change
      // lands in the list compared below.
      if (name == "Content-Type") value = value.split(';').first().trimmed();
    }
    QCOMPARE(sent, expected);
    if (body.isUndefined()) {
      QVERIFY(requests.first().body.isEmpty());
    } else {
      // Compares parsed JSON and not bytes, so the order of keys and the spacing do not matter.
      QCOMPARE(requests.first().json(), body);
    }
  }

  // The rules these rows pin down: 200, 204 and 404 give a model whatever the status flag says,
  // and an empty body counts as no courses. The other statuses fail as "HTTP n". The body is
  // parsed first, so a malformed one hides the status and no notification appears.
  void studentCourseAnswers_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<int>("entryCount");  // -1: the load fails
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    QTest::newRow("200 with courses") << answerOf(200, entries({kMaths, kBare})) << 2 << QString() << none;
    QTest::newRow("200 status false still gives its courses")
        << CannedResponse::json(QJsonObject{{"status", false}, {"payload", QJsonArray{kMaths, kBare}}})
        << 2 << QString() << none;
    QTest::newRow("200 empty body") << answerOf(200, "") << 0 << QString() << none;
    QTest::newRow("200 without payload") << answerOf(200, R"({"status":true})") << 0 << QString() << none;
    // The message is not type-checked on this path, so a number there does no harm. The favourites
    // list treats the same answer as a type error.
    QTest::newRow("200 message as a number")
        << answerOf(200, R"({"status":true,"resultmessage":5,"payload":[]})") << 0 << QString() << none;
    QTest::newRow("204") << answerOf(204, "") << 0 << QString() << none;
    // A 404 means the student has no courses: the load succeeds with an empty list and the message
    // is not shown.
    QTest::newRow("404 with a message")
        << CannedResponse::envelope(false, "لا توجد دورات", {}, 404) << 0 << QString() << none;
    // The two texts differ: the exception carries "HTTP 500", while the notification carries the
    // service's own message. A shown entry is written as title, bar, text; without a message the
    // text falls back to "HTTP 500" as well.
    QTest::newRow("500 with a message")
        << CannedResponse::envelope(false, "boom", {}, 500) << -1 << "HTTP 500"
        << QStringList{"تنبيه|boom"};
    QTest::newRow("500 without a message")
        << answerOf(500, R"({"status":false})") << -1 << "HTTP 500" << QStringList{"تنبيه|HTTP 500"};
    QTest::newRow("500 empty body") << answerOf(500, "") << -1 << "HTTP 500"
                                    << QStringList{"تنبيه|HTTP 500"};
    QTest::newRow("403 shows nothing")
        << CannedResponse::envelope(false, "ممنوع", {}, 403) << -1 << "HTTP 403" << none;
    QTest::newRow("CourseId as text")
        << answerOf(200, entries({QJsonObject{{"CourseId", "12"}}})) << -1
        << R"(Type error: "CourseId" is a text, expected an integer)" << none;
    // 1.5 has the right JSON type but is not whole, so it must be refused and not rounded to a
    // course id.
    QTest::newRow("CourseId as a real number")
        << answerOf(200, entries({QJsonObject{{"CourseId", 1.5}}})) << -1
        << R"(Type error: "CourseId" is a number, expected an integer)" << none;
    QTest::newRow("CourseName as a number")
        << answerOf(200, entries({QJsonObject{{"CourseId", 1}, {"CourseName", 3}}})) << -1
        << R"(Type error: "CourseName" is a number, expected a text)" << none;
    QTest::newRow("payload as an object")
        << answerOf(200, R"({"status":true,"payload":{}})") << -1
        << R"(Type error: "payload" is an object, expected a list)" << none;
    QTest::newRow("payload entry not an object")
        << answerOf(200, R"({"status":true,"payload":[1]})") << -1
        << R"(Type error: "payload[0]" is a number, expected an object)" << none;
    QTest::newRow("status as text")
        << answerOf(200, R"({"status":"true","payload":[]})") << -1
        << R"(Type error: "status" is a text, expected a boolean)" << none;
    // The words after the colon are those of Qt's JSON parser, so this expectation and the others
    // like it follow Qt's wording.
    QTest::newRow("200 HTML") << answerOf(200, "<html>oops</html>") << -1
                              << "The answer is not valid JSON: illegal value" << none;
    QTest::newRow("500 HTML: the body fails before the status")
        << answerOf(500, "<html>oops</html>") << -1 << "The answer is not valid JSON: illegal value"
        << none;
    // This body is valid JSON, so it passes the parser and fails on the later check that the top
    // level is an object.
    QTest::newRow("200 list") << answerOf(200, "[]") << -1 << "The answer is not a JSON object" << none;
  }
  void studentCourseAnswers() {
    QFETCH(CannedResponse, answer);
    QFETCH(int, entryCount);
    QFETCH(QString, failure);
    QFETCH(QStringList, shown);
    api_.setResponse("GET", path("GetStudentCourse"), answer);

    // Stays empty when the load throws, so the model may only be read in the branch for a
    // successful outcome.
    std::optional<StudentCoursesModel> model;
    // The lambda is a temporary and the coroutine reaches its captures through it. This holds
    // because outcomeOf runs the task to its end within the same full expression; keeping the task
    // for later would leave it with dangling captures.
    const QString outcome = outcomeOf([&]() -> QCoro::Task<> {
      model = co_await StudentCourses::getStudentCourse();
    }());
    if (entryCount < 0) {
      QCOMPARE(outcome, failure);
    } else {
      QCOMPARE(outcome, QStringLiteral("ok"));
      // A missing payload and an empty one both count as 0, so the rows with 0 entries do not tell
      // the two apart.
      QCOMPARE(model->payload.value_or(QList<StudentCoursesModel::Payload>()).size(), entryCount);
    }
    QCOMPARE(testing::barTexts(), shown);
  }

  void studentCourseFields() {
    api_.setResponse("GET", path("GetStudentCourse"), answerOf(200, entries({kMaths, kBare})));
    const StudentCoursesModel model = testing::run(StudentCourses::getStudentCourse());
    QCOMPARE(model.status, std::optional<bool>(true));
    QCOMPARE(model.resultmessage, std::optional<QString>("ok"));
    const auto& first = model.payload->at(0);
    QCOMPARE(first.courseId, std::optional<qint64>(112));
    QCOMPARE(first.courseName, std::optional<QString>(" الرياضيات "));
    QCOMPARE(first.courseImage, std::optional<QString>("http://img/1.png"));
    QCOMPARE(first.courseInstructorName, std::optional<QString>("أ. خالد"));
    QCOMPARE(first.courseSubjectName, std::optional<QString>("رياضيات"));
    const auto& bare = model.payload->at(1);
    QCOMPARE(bare.courseName, std::nullopt);
    // An absent field is written back as an explicit null: {"CourseId": 7} is read with no name
    // and gives "CourseName": null, so reading and writing does not reproduce a bare entry.
    QCOMPARE(bare.toJson().value("CourseName"), QJsonValue(QJsonValue::Null));
    QCOMPARE(first.toJson(), kMaths);
  }

  // Stricter than the course list: a 200 whose status is not true fails, also when it is absent,
  // and an empty body fails even with 204. With a failed HTTP status, failOnStatus decides between
  // throwing and handing over the model; the notification is the same either way.
  void favouriteAnswers_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<bool>("failOnStatus");
    QTest::addColumn<int>("entryCount");  // -1: fails
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    const QJsonObject withImage{{"CourseId", 3}, {"CourseImage", "http://x/y.png"}};
    QTest::newRow("200 with favourites")
        << answerOf(200, entries({kMaths, withImage})) << false << 2 << QString() << none;
    QTest::newRow("200 without payload")
        << answerOf(200, R"({"status":true})") << true << 0 << QString() << none;
    QTest::newRow("200 status false")
        << CannedResponse::envelope(false, "لا يمكن", {}) << false << -1 << "لا يمكن" << none;
    QTest::newRow("200 status false without a message")
        << answerOf(200, R"({"status":false})") << false << -1 << "حدث خطأ" << none;
    QTest::newRow("200 status absent")
        << answerOf(200, R"({"payload":[]})") << false << -1 << "حدث خطأ" << none;
    // The same 404 ends in two ways: with GiveModel the one entry of its payload is returned, and
    // with Fail, in the next row, the service's message is thrown. Both show the notification
    // first.
    QTest::newRow("404 gives the model after the notification")
        << CannedResponse::envelope(false, "غير موجود", QJsonArray{kBare}, 404) << false << 1
        << QString() << QStringList{"تنبيه|غير موجود"};
    QTest::newRow("404 fails for the favourites page")
        << CannedResponse::envelope(false, "غير موجود", {}, 404) << true << -1 << "غير موجود"
        << QStringList{"تنبيه|غير موجود"};
    QTest::newRow("500 without a message")
        << answerOf(500, R"({"status":false,"resultmessage":null})") << true << -1 << "HTTP 500"
        << QStringList{"تنبيه|HTTP 500"};
    QTest::newRow("403 fails without a notification")
        << CannedResponse::envelope(false, "ممنوع", {}, 403) << true << -1 << "ممنوع" << none;
    // Reading the body comes before checkStatus, so an unreadable one ends the call with no
    // notification, although a 404 with a message shows one.
    QTest::newRow("404 empty body: only the failed read")
        << answerOf(404, "") << true << -1 << "The answer is not valid JSON: illegal value" << none;
    QTest::newRow("204 empty body fails")
        << answerOf(204, "") << false << -1 << "The answer is not valid JSON: illegal value" << none;
    QTest::newRow("message as a number")
        << answerOf(200, R"({"status":true,"resultmessage":1})") << false << -1
        << R"(Type error: "resultmessage" is a number, expected a text)" << none;
  }
  void favouriteAnswers() {
    QFETCH(CannedResponse, answer);
    QFETCH(bool, failOnStatus);
    QFETCH(int, entryCount);
    QFETCH(QString, failure);
    QFETCH(QStringList, shown);
    api_.setResponse("GET", path("GetFavouriteCourse"), answer);

    std::optional<GetFavouriteCourseModel> model;
    const auto onStatus = failOnStatus ? StudentCourses::OnFailedStatus::Fail
                                       : StudentCourses::OnFailedStatus::GiveModel;
    const QString outcome = outcomeOf([&]() -> QCoro::Task<> {
      model = co_await StudentCourses::getFavouriteCourse(onStatus);
    }());
    if (entryCount < 0) {
      QCOMPARE(outcome, failure);
    } else {
      QCOMPARE(outcome, QStringLiteral("ok"));
      QCOMPARE(model->payload.value_or(QList<GetFavouriteCourseModel::Payload>()).size(), entryCount);
    }
    QCOMPARE(testing::barTexts(), shown);
  }

  // Here the answer must say status true as a boolean, or the call fails, so empty and non-JSON
  // bodies fail even with 200. The text is taken from resultMessage, then resultmessage. Without
  // either, a 200 gives the general text and a failed HTTP status gives one with its number, such
  // as (500).
  void addFavouriteAnswers_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("outcome");  // "=text": the message given back

    QTest::newRow("good with resultMessage")
        << answerOf(200, R"({"status":true,"resultMessage":"تمت"})") << "=تمت";
    QTest::newRow("good, resultMessage null falls back to resultmessage")
        << answerOf(200, R"({"status":true,"resultMessage":null,"resultmessage":"x"})") << "=x";
    QTest::newRow("good, resultMessage first")
        << answerOf(200, R"({"status":true,"resultMessage":"a","resultmessage":"b"})") << "=a";
    QTest::newRow("good without a message") << answerOf(200, R"({"status":true})") << "=";
    // A message that is a number is turned into text and not refused, so 7 comes back as "7". The
    // 201 also shows that success is not limited to 200.
    QTest::newRow("good, message as a number")
        << answerOf(201, R"({"status":true,"resultMessage":7})") << "=7";
    QTest::newRow("status false") << answerOf(200, R"({"status":false,"resultMessage":"لا"})") << "لا";
    QTest::newRow("status false without a message") << answerOf(200, R"({"status":false})") << "حدث خطأ";
    QTest::newRow("status as text") << answerOf(200, R"({"status":"true"})") << "حدث خطأ";
    QTest::newRow("200 empty body") << answerOf(200, "") << "حدث خطأ";
    QTest::newRow("200 HTML") << answerOf(200, "<b>ok</b>") << "حدث خطأ";
    QTest::newRow("500 empty body") << answerOf(500, "") << "حدث خطأ أثناء الاتصال (500)";
    QTest::newRow("400 with a message")
        << answerOf(400, R"({"status":false,"resultMessage":"bad"})") << "bad";
    QTest::newRow("400 good status still fails")
        << answerOf(400, R"({"status":true})") << "حدث خطأ أثناء الاتصال (400)";
  }
  void addFavouriteAnswers() {
    QFETCH(CannedResponse, answer);
    QFETCH(QString, outcome);
    api_.setResponse("POST", path("AddCourseFavourite"), answer);
    QString message;
    const QString result = outcomeOf([&]() -> QCoro::Task<> {
      message = co_await StudentCourses::addCourseFavourite(1, "a", "b", "c");
    }());
    // The "=" keeps the two kinds of result apart in one column: a success with the message "x"
    // reads "=x" and one with no message reads "=", while a failure is its bare text.
    QCOMPARE(result == "ok" ? "=" + message : result, outcome);
    QCOMPARE(testing::barTexts(), QStringList());  // adding never goes through checkStatus
  }

  // The reverse of adding: with a success status, only a JSON object saying status false fails, so
  // empty, blank, plain text and list bodies all count as removed. With a failed HTTP status the
  // removal fails even if the body says true, using the message or else the default text, and 403
  // again shows no notification.
  void removeFavouriteAnswers_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    QTest::newRow("200 empty body") << answerOf(200, "") << "ok" << none;
    QTest::newRow("204 empty body") << answerOf(204, "") << "ok" << none;
    QTest::newRow("200 blanks") << answerOf(200, "  \n") << "ok" << none;
    QTest::newRow("200 good") << CannedResponse::envelope(true, "تم") << "ok" << none;
    QTest::newRow("200 not JSON") << answerOf(200, "deleted") << "ok" << none;
    QTest::newRow("200 a JSON list") << answerOf(200, "[1]") << "ok" << none;
    QTest::newRow("200 status false")
        << CannedResponse::envelope(false, "لم يحذف", {}) << "لم يحذف" << none;
    QTest::newRow("200 status false without a message")
        << answerOf(200, R"({"status":false})") << "فشل حذف المفضلة" << none;
    QTest::newRow("404 with a message")
        << CannedResponse::envelope(false, "غير موجودة", {}, 404) << "غير موجودة"
        << QStringList{"تنبيه|غير موجودة"};
    QTest::newRow("400 good status still fails")
        << answerOf(400, R"({"status":true,"resultmessage":"x"})") << "x" << QStringList{"تنبيه|x"};
    QTest::newRow("500 empty body")
        << answerOf(500, "") << "فشل حذف المفضلة" << QStringList{"تنبيه|فشل حذف المفضلة"};
    QTest::newRow("403 not JSON") << answerOf(403, "nope") << "فشل حذف المفضلة" << none;
  }
  void removeFavouriteAnswers() {
    QFETCH(CannedResponse, answer);
    QFETCH(QString, outcome);
    QFETCH(QStringList, shown);
    api_.setResponse("DELETE", path("RemoveCourseFavourite"), answer);
    QCOMPARE(outcomeOf(StudentCourses::removeCourseFavourite(5)), outcome);
    QCOMPARE(testing::barTexts(), shown);
  }

  // No answer at all: the transport's text, and no notification.
  void noAnswer() {
    // This answer would give "ok" if the request still reached the fake service, so the failure
    // expected below proves that the changed address was used.
    api_.setResponse("GET", path("GetStudentCourse"), answerOf(200, ""));
    // The address has to be read when the request is made for this to take effect. Port 1 on the
    // loopback address normally has no listener, so the connection is refused at once and the test
    // does not wait for a timeout.
    qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
    const QString outcome = outcomeOf([]() -> QCoro::Task<> {
      co_await StudentCourses::getStudentCourse();
    }());
    // Restored before the comparisons, because a failing QCOMPARE returns from the function at
    // once and would leave the later tests pointing at the dead address.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    QCOMPARE(outcome, QStringLiteral("Connection refused"));
    QCOMPARE(testing::barTexts(), QStringList());
  }

  // The service's own operations: the courses of the student, and a favourite added, listed,
  // added again, removed, and removed again.
  void favouritesRoundTrip() {
    StudentApiData& data = api_.data();
    data.courses = {FakeCourse{5, "الكيمياء", "كيمياء", "أ. رنا", "/images/courses/5.png", 20},
                    FakeCourse{6, "الفيزياء", "فيزياء", "أ. محمود", "http://cdn/6.png", 25}};
    // Course 6 is enrolled first although course 5 comes first in the catalogue, so the checks
    // below show that the answer follows the enrolments.
    data.enrolments[student_] = {FakeEnrolment{6, 40}, FakeEnrolment{5, 0}};
    data.favourites[student_] = {};

    const StudentCoursesModel courses = testing::run(StudentCourses::getStudentCourse());
    QCOMPARE(courses.payload->size(), 2);
    QCOMPARE(courses.payload->at(0).courseId, std::optional<qint64>(6));
    QCOMPARE(courses.payload->at(0).courseImage, std::optional<QString>("http://cdn/6.png"));
    // A relative image path comes back with the service's address in front, while the full address
    // of course 6 is left unchanged.
    QCOMPARE(courses.payload->at(1).courseImage,
             std::optional<QString>(api_.baseUrl() + "/images/courses/5.png"));

    QCOMPARE(testing::run(StudentCourses::addCourseFavourite(5, "الكيمياء", "أ. رنا", "كيمياء")),
             QStringLiteral("تمت إضافة الدورة إلى المفضلة"));
    // The names are empty this time, so the refusal can only rest on the course id.
    QCOMPARE(outcomeOf([]() -> QCoro::Task<> {
               co_await StudentCourses::addCourseFavourite(5, "", "", "");
             }()),
             QStringLiteral("الدورة موجودة في المفضلة مسبقاً"));
    const GetFavouriteCourseModel favourites = testing::run(StudentCourses::getFavouriteCourse());
    QCOMPARE(favourites.payload->size(), 1);
    QCOMPARE(favourites.payload->at(0).courseId, std::optional<qint64>(5));
    QCOMPARE(favourites.payload->at(0).courseInstructorName, std::optional<QString>("أ. رنا"));

    QCOMPARE(outcomeOf(StudentCourses::removeCourseFavourite(5)), QStringLiteral("ok"));
    // Looks into the service's own data, so the removal is proved there and not just by the
    // answer.
    QCOMPARE(data.favourites[student_], QList<int>());
    QCOMPARE(outcomeOf(StudentCourses::removeCourseFavourite(5)),
             QStringLiteral("الدورة غير موجودة في المفضلة"));

    // Without a session the service refuses every one of them.
    currentToken.clear();
    // Comes last because the token is gone from here on. Fail is passed so that a refusal sent as
    // a failed HTTP status ends in an exception and not in a model.
    QCOMPARE(outcomeOf([]() -> QCoro::Task<> {
               co_await StudentCourses::getFavouriteCourse(StudentCourses::OnFailedStatus::Fail);
             }()),
             QStringLiteral("غير مصرح"));
  }

 private:
  // Must stay declared before the two references below: members are initialised in order of
  // declaration, and both bind to parts of this object.
  testing::RepositoryTestBed bed_;
  FakeStudentApi& api_ = bed_.api;
  // A reference and not a copy, so the tests see the id the test bed holds at the time of use,
  // even if it is set after this object was constructed.
  const int& student_ = bed_.student;
};

// Supplies main() with an application object and runs the slots. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp needs its meta-object code in the same translation
// unit, below the class.
QTEST_MAIN(StudentCoursesTest)
#include "student_courses_test.moc"
