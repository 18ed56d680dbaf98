// The lesson page's and the exam's requests against the local fake Student API: how the exam
// models read their JSON, what each request sends (the exam requests with their own headers and no
// token), and how each kind of answer ends (the value, the failure text, the status notification).

#include "test_support.h"

#include "../courses/student_api_answers.h"
#include "core/errors/app_error.h"
#include "core/services/remote/api_service.h"
#include "features/courses/data/repo/student_courses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

// Checks the client side of five student requests by sending them through StudentCourses to a fake
// server and comparing what comes back with tables of expected text. Each request is wrapped as an
// Operation that gives a string, and outcomeOf() turns a thrown AppError into a string too, so one
// column can hold successes and failures alike. A test sets the canned answer first, then sends,
// then looks at the outcome, the recorded request or the notifications. The two model tests at the
// start need no request and feed JSON straight to fromJson().
Q_DECLARE_METATYPE(CannedResponse)

using Operation = std::function<QCoro::Task<QString>()>;
// QTest::addColumn and QFETCH carry values through QVariant, so the operation itself can be a
// table column once its type is declared.
Q_DECLARE_METATYPE(Operation)
using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// The alias hides the comma inside QPair<QByteArray, QByteArray>, which the macro would otherwise
// take as the start of a second argument.
Q_DECLARE_METATYPE(HeaderList)

namespace {

using testing::answerOf;
using testing::barTexts;
// Turns an operation name into the request path under which the fake server keeps its answers and
// records.
const auto path = testing::studentPath;

// The outcome of an operation: its result, or "fail:" and the failure text.
QString outcomeOf(const Operation& operation) {
  // An error thrown inside the coroutine comes out of testing::run(), so both the call and the
  // wait sit in the try. Only AppError becomes text; an exception of another type leaves this
  // function.
  try {
    return testing::run(operation());
  } catch (const AppError& error) {
    // The prefix keeps a failure apart from a success carrying the same words: a refused comment
    // gives "fail:مرفوض", never plain "مرفوض".
    return QStringLiteral("fail:") + error.message();
  }
}

// The five operations, each giving a text that tells what it gave.
Operation getExam() {
  // The lambda captures nothing, so the suspended coroutine holds no reference into a closure that
  // might be gone. The same is true of the four operations below.
  return []() -> QCoro::Task<QString> {
    const GetExam model = co_await StudentCourses::getExam(QStringLiteral("101"), QStringLiteral("10101"));
    // The list is optional: an answer without "payload" gives "no list", while an empty list would
    // give "exams:0".
    co_return model.payload ? QStringLiteral("exams:%1").arg(model.payload->size())
                            : QStringLiteral("no list");
  };
}
Operation getQuestionExam() {
  return []() -> QCoro::Task<QString> {
    const GetQuestionExamModel model = co_await StudentCourses::getQuestionExam(9001);
    co_return QStringLiteral("questions:%1").arg(model.questions().size());
  };
}
Operation examLog() {
  // The server's message is passed on untouched, so a success without a message has the empty text
  // as its outcome.
  return []() -> QCoro::Task<QString> { co_return co_await StudentCourses::examLog(9001, 3); };
}
Operation createcommint() {
  return []() -> QCoro::Task<QString> {
    co_return co_await StudentCourses::createcommint(QStringLiteral("شرح رائع"), 101,
                                                     QStringLiteral("guid-1"), QStringLiteral("HLS"));
  };
}
Operation attendance() {
  return []() -> QCoro::Task<QString> {
    // The last three arguments are all texts, in the order course name, student name, video.
    // Swapping two would still compile; the Attendance row of requestsAsSent catches it by
    // comparing the body.
    co_return co_await StudentCourses::attendance(101, QStringLiteral("الرياضيات"),
                                                  QStringLiteral("أحمد"), QStringLiteral("guid-1"));
  };
}

const QByteArray kOneExam =
    R"({"status":true,"resultmessage":"ok","payload":[{"ExamId":5,"ExamName":"اختبار","TotalQuestion":3,"ExamDuration":"10"}]})";
// The second question has only its text, which lets the model test see how missing answers are
// read. The "ok" message matters as well: answersEnd expects it as the failure text when this body
// comes with a 500.
const QByteArray kExam =
    R"({"status":true,"resultmessage":"ok","payload":{"EXAM_NAME":"اختبار","TOTAL_QUESTION":2,"EXAM_DURATION":"5",
        "QuestionExam":[{"QuestionText":"س1","QuestionANswerOne":"أ","QuestionANswerTow":"ب","QuestionANswerThree":"ج",
                         "QuestionANswerFour":"د","QuestionANswerCorrect":"2"},{"QuestionText":"س2"}]}})";

}  // namespace

class LessonRequestsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any reset. If the server does not start, QtTest skips the test functions
  // instead of letting each of them fail.
  void initTestCase() { QVERIFY(bed_.start()); }
  // QtTest calls this before every data row, not just before every function, so a canned answer or
  // a recorded request is not meant to carry over from one row to the next.
  void init() { bed_.reset(); }

  // Both exam models, read and written back.
  void readsTheExamModels() {
    const GetExam exams = GetExam::fromJson(QJsonDocument::fromJson(kOneExam).object());
    QCOMPARE(exams.payload->size(), 1);
    const GetExam::Payload& exam = exams.payload->first();
    QCOMPARE(exam.examId, std::optional<qint64>(5));
    QCOMPARE(exam.examName, std::optional<QString>("اختبار"));
    QCOMPARE(exam.totalQuestion, std::optional<qint64>(3));
    QCOMPARE(exam.examDuration, std::optional<QString>("10"));
    // Round trip: a field that toJson() dropped or renamed would come back unset and break the
    // equality. This works for the four fields above because the sample sets them all.
    QCOMPARE(GetExam::fromJson(exams.toJson()), exams);

    const GetQuestionExamModel model = GetQuestionExamModel::fromJson(QJsonDocument::fromJson(kExam).object());
    QCOMPARE(model.payload->examDuration, std::optional<QString>("5"));
    QCOMPARE(model.questions().size(), 2);
    QCOMPARE(model.questions()[0].questionANswerTow, std::optional<QString>("ب"));
    QCOMPARE(model.questions()[0].questionANswerCorrect, std::optional<QString>("2"));
    // A missing key reads as no value, not as an empty text.
    QCOMPARE(model.questions()[1].questionANswerOne, std::nullopt);
    // The second question takes part in this round trip, so its unset answers must come back unset
    // and not as empty texts.
    QCOMPARE(GetQuestionExamModel::fromJson(model.toJson()), model);
  }

  // Lists that are empty, absent or of the wrong kind.
  void readsTheLists_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("exam");  // a GetQuestionExamModel answer, else a GetExam one
    QTest::addColumn<QString>("expected");

    // An empty list and a missing one stay distinct: "0" here, "none" in the next row.
    QTest::newRow("exams empty") << QByteArray(R"({"status":true,"payload":[]})") << false << "0";
    QTest::newRow("exams absent") << QByteArray(R"({"status":true})") << false << "none";
    // For exams the payload itself is the list, so an object is an error. In the question model
    // the payload is an object with the list inside, and there {} is valid.
    QTest::newRow("exams an object")
        << QByteArray(R"({"payload":{}})") << false
        << R"(error:Type error: "payload" is an object, expected a list)";
    QTest::newRow("an exam not an object")
        << QByteArray(R"({"payload":[3]})") << false
        << R"(error:Type error: "payload[0]" is a number, expected an object)";
    // Numbers are not converted from text: "5" is refused where 5 is expected. The message names
    // the key alone, without its place in the list.
    QTest::newRow("ExamId as text")
        << QByteArray(R"({"payload":[{"ExamId":"5"}]})") << false
        << R"(error:Type error: "ExamId" is a text, expected an integer)";
    QTest::newRow("questions empty") << QByteArray(R"({"payload":{"QuestionExam":[]}})") << true << "0";
    QTest::newRow("questions absent") << QByteArray(R"({"payload":{}})") << true << "none";
    // The strictness works the other way round too: the duration is a text field, so the number 5
    // is refused.
    QTest::newRow("EXAM_DURATION a number")
        << QByteArray(R"({"payload":{"EXAM_DURATION":5}})") << true
        << R"(error:Type error: "EXAM_DURATION" is a number, expected a text)";
  }
  void readsTheLists() {
    QFETCH(QByteArray, body);
    QFETCH(bool, exam);
    QFETCH(QString, expected);
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    QString outcome;
    try {
      if (exam) {
        // The payload is dereferenced unchecked, so each row with exam set to true needs a
        // "payload" in its body. The list is copied out, since the model is a temporary that ends
        // with this statement.
        const auto list = GetQuestionExamModel::fromJson(json).payload->questionExam;
        outcome = list ? QString::number(list->size()) : QStringLiteral("none");
      } else {
        const auto list = GetExam::fromJson(json).payload;
        outcome = list ? QString::number(list->size()) : QStringLiteral("none");
      }
    } catch (const AppError& error) {
      outcome = "error:" + error.message();
    }
    QCOMPARE(outcome, expected);
  }

  // Each request's target, its headers exactly (the exam requests carry no token) and its body.
  void requestsAsSent_data() {
    QTest::addColumn<Operation>("send");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<HeaderList>("headers");  // empty: the defaults with the bearer token
    // An undefined value stands for a request without a body, which an empty object could not
    // express.
    QTest::addColumn<QJsonValue>("body");

    // Both ids travel as headers, as text, and the target has no query.
    QTest::newRow("Getexam")
        << getExam() << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/Getexam")
        << HeaderList{{"Content-Type", "application/json"}, {"Accept", "*/*"},
                      {"videoId", "10101"}, {"courseId", "101"}}
        << QJsonValue(QJsonValue::Undefined);
    // Here the exam id is in the query, so the expected target is longer than the path the server
    // answers under.
    QTest::newRow("GetQuestionExam")
        << getQuestionExam() << QByteArray("GET")
        << QByteArray("/Tamrel/Student/Api/GetQuestionExam?ExamId=9001")
        << HeaderList{{"Content-Type", "application/json"}, {"Accept", "*/*"}}
        << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("ExamLog")
        << examLog() << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/ExamLog")
        << HeaderList{} << QJsonValue(QJsonObject{{"EXAM_ID", 9001}, {"EXAM_MARK", 3}});
    // VideoId is the lesson's guid text, not the numeric id that Getexam sends in its videoId
    // header.
    QTest::newRow("CreateCommint")
        << createcommint() << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/CreateCommint")
        << HeaderList{}
        << QJsonValue(QJsonObject{{"CourseId", 101}, {"VideoId", "guid-1"},
                                  {"CommintText", "شرح رائع"}, {"VideoType", "HLS"}});
    QTest::newRow("Attendance")
        << attendance() << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/Attendance")
        << HeaderList{}
        << QJsonValue(QJsonObject{{"StudentName", "أحمد"}, {"VideoName", "guid-1"},
                                  {"CourseId", 101}, {"CourseName", "الرياضيات"}});
  }
  void requestsAsSent() {
    QFETCH(Operation, send);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(HeaderList, headers);
    QFETCH(QJsonValue, body);
    // One answer serves all rows, although GetQuestionExam rejects a list as payload. That does no
    // harm: outcomeOf() swallows the failure and its text is dropped, since only the request as
    // sent is compared.
    const CannedResponse ok = answerOf(200, R"({"status":true,"resultmessage":"","payload":[]})");
    // Cuts the query off: "/Tamrel/Student/Api/GetQuestionExam?ExamId=9001" becomes
    // "/Tamrel/Student/Api/GetQuestionExam", the name used both for the answer and for the lookup.
    const QString name = QString::fromLatin1(target).section(u'?', 0, 0);
    bed_.api.setResponse(method, name, ok);
    outcomeOf(send);
    const QList<RecordedRequest> sent = bed_.api.requestsTo(name);
    // Proves there is exactly one request before sent[0] is read.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, method);
    QCOMPARE(sent[0].rawTarget, target);
    if (headers.isEmpty()) {
      // Built here and not in the table, because QtTest runs the data function before init() is
      // called for the rows, and the token has to be the one current when the request went out.
      const QByteArray bearer = "Bearer " + currentToken.toUtf8();
      headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Accept", "*/*"},
                 {"Authorization", bearer}};
    }
    // Lists are compared in order, so an extra header, a missing one or a changed order fails the
    // row.
    QCOMPARE(sent[0].callerHeaders(), headers);
    // A body is compared as parsed JSON, so key order and spacing do not matter.
    if (body.isUndefined())
      QVERIFY(sent[0].body.isEmpty());
    else
      QCOMPARE(sent[0].json(), body);
  }

  // Each answer's status and "status": what the operation gives, or its failure, and the
  // notification checkStatus shows.
  void answersEnd_data() {
    QTest::addColumn<Operation>("send");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("bars");

    const QString alert = QStringLiteral("تنبيه|");
    // Getexam.
    QTest::newRow("Getexam 200 true") << getExam() << "Getexam" << answerOf(200, kOneExam) << "exams:1" << QStringList();
    QTest::newRow("Getexam 200 true without payload")
        << getExam() << "Getexam" << answerOf(200, R"({"status":true})") << "no list" << QStringList();
    QTest::newRow("Getexam 200 false")
        << getExam() << "Getexam" << answerOf(200, R"({"status":false,"resultmessage":"مغلق"})")
        << "fail:مغلق" << QStringList();
    // The trailing blanks belong to the expected text; trimming them would fail the comparison.
    QTest::newRow("Getexam 200 not JSON")
        << getExam() << "Getexam" << answerOf(200, "<html>") << "fail:فشل  " << QStringList();
    // Getexam lets the type error through as its failure text, whereas GetQuestionExam replaces it
    // with kQuestionsFailed.
    QTest::newRow("Getexam 200 ExamId as text")
        << getExam() << "Getexam" << answerOf(200, R"({"status":true,"payload":[{"ExamId":"5"}]})")
        << R"(fail:Type error: "ExamId" is a text, expected an integer)" << QStringList();
    // An HTTP error status both fails the operation and shows a notification with the same text;
    // the 200 failures above show none.
    QTest::newRow("Getexam 404 no body")
        << getExam() << "Getexam" << answerOf(404, "") << "fail:حدث خطأ   " << QStringList{alert + "حدث خطأ   "};
    QTest::newRow("Getexam 500 with a message")
        << getExam() << "Getexam" << answerOf(500, R"({"resultmessage":"عطل"})") << "fail:عطل"
        << QStringList{alert + "عطل"};
    // GetQuestionExam: the status first; never an exam from an error page.
    QTest::newRow("GetQuestionExam 200 true") << getQuestionExam() << "GetQuestionExam" << answerOf(200, kExam)
                                              << "questions:2" << QStringList();
    QTest::newRow("GetQuestionExam 200 status absent")
        << getQuestionExam() << "GetQuestionExam" << answerOf(200, R"({"resultmessage":"لا يوجد"})")
        << "fail:لا يوجد" << QStringList();
    QTest::newRow("GetQuestionExam 200 false without a message")
        << getQuestionExam() << "GetQuestionExam" << answerOf(200, R"({"status":false})")
        << "fail:" + StudentCourses::kQuestionsFailed << QStringList();
    QTest::newRow("GetQuestionExam 200 not JSON")
        << getQuestionExam() << "GetQuestionExam" << answerOf(200, "<html>")
        << "fail:" + StudentCourses::kQuestionsFailed << QStringList();
    QTest::newRow("GetQuestionExam 200 wrong type")
        << getQuestionExam() << "GetQuestionExam" << answerOf(200, R"({"status":true,"payload":[]})")
        << "fail:" + StudentCourses::kQuestionsFailed << QStringList();
    // The body is a complete exam with "status": true, yet the 500 decides. The failure text is
    // the body's own message, "ok".
    QTest::newRow("GetQuestionExam 500 with questions")
        << getQuestionExam() << "GetQuestionExam" << answerOf(500, kExam) << "fail:ok"
        << QStringList{alert + "ok"};
    QTest::newRow("GetQuestionExam 404 HTML")
        << getQuestionExam() << "GetQuestionExam" << answerOf(404, "<html>not found</html>")
        << "fail:" + StudentCourses::kQuestionsFailed << QStringList{alert + StudentCourses::kQuestionsFailed};
    // ExamLog: only a 2xx "status": true counts; shows nothing itself.
    QTest::newRow("ExamLog 200 true no message")
        << examLog() << "ExamLog" << answerOf(200, R"({"status":true})") << "" << QStringList();
    // With both spellings present, "resultMessage" wins over "resultmessage".
    QTest::newRow("ExamLog both message keys")
        << examLog() << "ExamLog"
        << answerOf(200, R"({"status":true,"resultMessage":"أولى","resultmessage":"ثانية"})") << "أولى"
        << QStringList();
    // The text "true" is not the boolean true, so the mark does not count as saved.
    QTest::newRow("ExamLog status as text")
        << examLog() << "ExamLog" << answerOf(200, R"({"status":"true"})") << "fail:حدث خطأ" << QStringList();
    QTest::newRow("ExamLog 500 no body")
        << examLog() << "ExamLog" << answerOf(500, "") << "fail:حدث خطأ أثناء الاتصال (500)" << QStringList();
    // CreateCommint and Attendance: a "status" of exactly false is a failure.
    QTest::newRow("CreateCommint 201 no body")
        << createcommint() << "CreateCommint" << answerOf(201, "") << "تم إرسال التعليق بنجاح" << QStringList();
    // A message that is present but empty is kept as it is; the fixed success text appears in the
    // row above, where there is no body.
    QTest::newRow("CreateCommint 200 empty message")
        << createcommint() << "CreateCommint" << answerOf(200, R"({"resultmessage":""})") << "" << QStringList();
    QTest::newRow("CreateCommint 200 status false")
        << createcommint() << "CreateCommint" << answerOf(200, R"({"status":false,"resultmessage":"مرفوض"})")
        << "fail:مرفوض" << QStringList();
    QTest::newRow("CreateCommint 200 status false, no message")
        << createcommint() << "CreateCommint" << answerOf(200, R"({"status":false})") << "fail:حدث خطأ"
        << QStringList();
    QTest::newRow("CreateCommint 400")
        << createcommint() << "CreateCommint" << answerOf(400, "") << "fail:حدث خطأ" << QStringList{alert + "حدث خطأ"};
    // Unlike a comment, an attendance answered without a body has no fixed success text and gives
    // the empty one.
    QTest::newRow("Attendance 200 no body")
        << attendance() << "Attendance" << answerOf(200, "") << "" << QStringList();
    QTest::newRow("Attendance 200 status true")
        << attendance() << "Attendance" << answerOf(200, R"({"status":true,"resultmessage":"تم"})") << "تم"
        << QStringList();
    QTest::newRow("Attendance 200 status false")
        << attendance() << "Attendance" << answerOf(200, R"({"status":false,"resultmessage":"مكرر"})")
        << "fail:مكرر" << QStringList();
    QTest::newRow("Attendance 401 no body")
        << attendance() << "Attendance" << answerOf(401, "") << "fail:حدث خطأ  " << QStringList{alert + "حدث خطأ  "};
  }
  void answersEnd() {
    QFETCH(Operation, send);
    QFETCH(QString, operation);
    QFETCH(CannedResponse, answer);
    QFETCH(QString, outcome);
    QFETCH(QStringList, bars);
    // Picks the method from the first letter: Getexam and GetQuestionExam are GET, the other three
    // POST. A new operation must fit this rule, or its answer is set under the wrong method.
    const QByteArray method = operation.startsWith(u'G') ? "GET" : "POST";
    bed_.api.setResponse(method, path(operation.toLatin1().constData()), answer);
    QCOMPARE(outcomeOf(send), outcome);
    // Read after the operation has run, since the notifications appear while it does.
    QCOMPARE(barTexts(), bars);
  }

  // A request that gets no answer fails with the transport's error and shows nothing.
  void noAnswerFails() {
    CannedResponse silent;
    silent.noAnswer = true;
    bed_.api.setResponse("POST", path("Attendance"), silent);
    // Shortened so that the silent server costs the test a fraction of a second instead of the
    // full deadline.
    ApiService::setDeadlineForTesting(200);
    const QString outcome = outcomeOf(attendance());
    // Restored before the checks: a failing QVERIFY2 or QCOMPARE returns at once and would leave
    // the short deadline in force for the tests that follow.
    ApiService::setDeadlineForTesting(ApiService::kDeadlineMs);
    QVERIFY2(outcome.startsWith("fail:"), qPrintable(outcome));
    QCOMPARE(barTexts(), QStringList());
  }

  // The demo service: the demo lesson's exams, the questions with both forms of correct answer,
  // a lesson without exams, and what it keeps of a comment, an attendance and a mark.
  void demoServiceAnswers() {
    // No canned answer is set in this test, so the replies come from the fake service's own data,
    // seeded here.
    seedDemoExams(bed_.api.data());
    FakeCourse course;
    course.id = 101;
    // Two lessons in one chapter: 10101 has the seeded exams and 10103 has none.
    course.units = {FakeUnit{QStringLiteral("u"), {}, {FakeChapter{QStringLiteral("c"), {FakeLesson{10101, {}, 60, "g", "HLS"}, FakeLesson{10103, {}, 60, "y", "Y"}}}}}};
    bed_.api.data().courses = {course};
    const GetExam exams = testing::run(StudentCourses::getExam("101", "10101"));
    QCOMPARE(exams.payload->size(), 2);
    QCOMPARE(exams.payload->at(0).examDuration, std::optional<QString>("2"));
    QCOMPARE(exams.payload->at(1).examDuration, std::optional<QString>("0"));
    // A lesson without exams gives an empty list, not a missing one, so the payload can be
    // dereferenced.
    QCOMPARE(testing::run(StudentCourses::getExam("101", "10103")).payload->size(), 0);
    const GetQuestionExamModel exam = testing::run(StudentCourses::getQuestionExam(9001));
    QCOMPARE(exam.questions().size(), 5);
    QCOMPARE(exam.questions()[0].questionANswerCorrect, std::optional<QString>("1"));
    // The correct answer comes in two forms: the first question gives the option's number, "1",
    // and this one repeats the full text of its third option.
    QCOMPARE(exam.questions()[1].questionANswerCorrect, exam.questions()[1].questionANswerThree);
    QCOMPARE(testing::run(StudentCourses::examLog(9001, 4)), QStringLiteral("تم حفظ نتيجتك بنجاح"));
    testing::run(StudentCourses::createcommint("ممتاز", 101, "g", "HLS"));
    testing::run(StudentCourses::attendance(101, "Course", "أحمد", "g"));
    QCOMPARE(bed_.api.data().examLogs.size(), 1);
    // The mark is the second argument of examLog(), so a swap with the exam id would show 9001
    // here.
    QCOMPARE(bed_.api.data().examLogs[0].mark, 4);
    QCOMPARE(bed_.api.data().comments.size(), 1);
    QCOMPARE(bed_.api.data().attendances[0].body.value("VideoName").toString(), QStringLiteral("g"));
  }

 private:
  // One bed serves the whole run, which is why init() has to reset it.
  testing::RepositoryTestBed bed_;
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(LessonRequestsTest)
#include "lesson_requests_test.moc"
