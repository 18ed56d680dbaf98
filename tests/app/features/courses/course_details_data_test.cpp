// A course's details, ratings, rating request and teacher id against the local fake Student API:
// how each model reads its JSON (strict and lenient fields, numbers that do not fit), what every
// request sends, how each kind of answer ends (the value, the failure text, the checkStatus
// notification), the two tries of "GetInstructorId", and the demo service's course details.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "features/courses/data/repo/student_courses.h"
#include "student_api_answers.h"

#include <framework/overlays.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(CannedResponse)

using Operation = std::function<QCoro::Task<QString>()>;
// An Operation is a function that makes a task, not a task already running. The rows can therefore
// be built before any test runs, and the request goes out when the test function calls it, after
// init has reset the server.
Q_DECLARE_METATYPE(Operation)
using Reader = std::function<QString(const CourseDetails&)>;
// Registering the type lets a data row carry the function that picks one value out of the parsed
// model, so a single test function can check many fields.
Q_DECLARE_METATYPE(Reader)

namespace {

using testing::answerOf;
const auto path = testing::studentPath;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

QString none() { return QStringLiteral("none"); }

// Turns an optional into text so that numbers, texts and absent values fit one QString column; an
// empty optional becomes "none". The choice is made at compile time because QString::number has no
// form that takes a QString.
template <class T>
QString shown(const std::optional<T>& value) {
  if (!value) return none();
  if constexpr (std::is_same_v<T, QString>)
    return *value;
  else
    return QString::number(*value);
}

// A GetCourseDetails answer whose payload is `payload` (JSON text).
QByteArray detailsWith(const char* payload) {
  // The payload is pasted in as raw text and not built from Qt's JSON types, so spellings such as
  // 4.0, 1e300 or a 20-digit number reach the parser exactly as the row writes them. It must be
  // valid JSON by itself.
  return QByteArray(R"({"status":true,"resultmessage":"ok","payload":)") + payload + "}";
}

// The outcome of an operation: its result, or "fail:" and the failure text.
QString outcomeOf(QCoro::Task<QString> task) {
  // An exception thrown inside the coroutine comes out where the task is run, so the run must
  // stand inside the try. Only AppError becomes a "fail:" text; any other exception leaves this
  // function.
  try {
    return testing::run(std::move(task));
  } catch (const AppError& error) {
    return QStringLiteral("fail:") + error.message();
  }
}

// Mixes the kinds the readers must cope with: a number as text, a null, a fraction, and a progress
// value that is an object. The keys are matched exactly as spelled here, "TowStar" and
// "CHapterNumber" included.
const QByteArray kCourse = R"({"status":true,"resultmessage":"ok","payload":{
  "CourseName":"الرياضيات","CourseSubject":"رياضيات","CourseDescription":"وصف",
  "ProgressCourse":{"done":3},
  "InstructorCourse":{"InstructorName":"أ. خالد","InstructorPicture":null},
  "CourseRating":{"OneStar":1,"TowStar":"2","ThreeStar":null,"FourStar":4.9,"FiveStar":5,
                  "GetRatingCourse":[{"RateNumber":5,"DateRate":"2025-01-02","TextRate":"ممتاز"}]},
  "CourseContent":[{"UnitName":"الوحدة الأولى","CHapterNumber":"2","AllDurationUnit":"1:30:00",
    "CourseChapter":[{"CHapterName":"الفصل","CourseVideos":[
      {"VideoName":"مقدمة","VIdeoDuration":90,"VideoIsComplete":1,"VideoCdn":"guid-1",
       "VIdeoType":"HLS","VideoId":7}]}]}]}})";

}  // namespace

// One fake server runs for the whole class and is reset before every test and data row. The tests
// call StudentCourses as the application does, then compare the result, the recorded requests and
// the notifications shown.
class CourseDetailsDataTest : public QObject {
  Q_OBJECT

 private slots:
  // When this check fails QtTest runs none of the tests, so they need not ask whether the server
  // is up.
  void initTestCase() { QVERIFY(bed_.start()); }
  void init() { bed_.reset(); }

  // Every field of a whole answer, and its toJson mirror.
  void readsAWholeAnswer() {
    const CourseDetails model =
        CourseDetails::fromJson(QJsonDocument::fromJson(kCourse).object());
    QCOMPARE(model.status, std::optional<bool>(true));
    const CourseDetails::Payload& course = *model.payload;
    QCOMPARE(course.courseName, std::optional<QString>("الرياضيات"));
    // This field is kept as the JSON value it came as, without a type check, which is why the text
    // "45%" is accepted for it in readsEachField.
    QCOMPARE(course.progressCourse, QJsonValue(QJsonObject{{"done", 3}}));
    QCOMPARE(course.instructorCourse->instructorName, std::optional<QString>("أ. خالد"));
    QCOMPARE(course.instructorCourse->instructorPicture, std::nullopt);
    const CourseRating& rating = *course.courseRating;
    // The rating counts are lenient: the text "2" is read as 2, null as absent, and 4.9 is cut to
    // 4, not rounded to 5.
    QCOMPARE(rating.towStar, std::optional<qint64>(2));
    QCOMPARE(rating.threeStar, std::nullopt);
    QCOMPARE(rating.fourStar, std::optional<qint64>(4));
    QCOMPARE(rating.getRatingCourse->first().textRate, std::optional<QString>("ممتاز"));
    const CourseVideos& video = course.courseContent->first().courseChapter->first().courseVideos->first();
    QCOMPARE(video.videoName, std::optional<QString>("مقدمة"));
    QCOMPARE(video.videoDuration, std::optional<qint64>(90));
    QCOMPARE(video.videoIsComplete, std::optional<qint64>(1));
    QCOMPARE(video.videoCdn, std::optional<QString>("guid-1"));
    QCOMPARE(video.videoType, std::optional<QString>("HLS"));
    QCOMPARE(video.videoId, std::optional<qint64>(7));
    QCOMPARE(course.courseContent->first().chapterNumber, std::optional<qint64>(2));
    // The mirror reads back as the same model.
    QCOMPARE(CourseDetails::fromJson(model.toJson()), model);
  }

  // Strict fields refuse other JSON types and numbers that do not fit; lenient ones follow asInt.
  void readsEachField_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("expected");  // "error:<text>": the parse fails with it

    const Reader chapterNumber = [](const CourseDetails& m) {
      return shown(m.payload->courseContent->first().chapterNumber);
    };
    const Reader oneStar = [](const CourseDetails& m) { return shown(m.payload->courseRating->oneStar); };
    const Reader rateNumber = [](const CourseDetails& m) {
      return shown(m.payload->courseRating->getRatingCourse->first().rateNumber);
    };
    const Reader duration = [](const CourseDetails& m) {
      return shown(m.payload->courseContent->first().courseChapter->first().courseVideos->first().videoDuration);
    };
    const Reader hasPayload = [](const CourseDetails& m) { return m.payload ? QString("payload") : none(); };
    // Builds a course with a single unit. The c_str() pointer belongs to a temporary string that
    // lives until the end of the full expression, and detailsWith has copied the bytes by then.
    const auto unit = [](const char* field) {
      return detailsWith((std::string(R"({"CourseContent":[{)") + field + "}]}").c_str());
    };
    const auto rating = [](const char* fields) {
      return detailsWith((std::string(R"({"CourseRating":{)") + fields + "}}").c_str());
    };
    // Wraps the field in one unit, one chapter and one video, so the readers' first() calls find
    // an element on every level.
    const auto video = [](const char* field) {
      return detailsWith((std::string(R"({"CourseContent":[{"CourseChapter":[{"CourseVideos":[{)") + field +
                          "}]}]}]}")
                             .c_str());
    };

    QTest::newRow("CHapterNumber as text 7") << unit(R"("CHapterNumber":"7")") << chapterNumber << "7";
    QTest::newRow("CHapterNumber not a number") << unit(R"("CHapterNumber":"seven")") << chapterNumber << none();
    // In a lenient field a number too large for 64 bits is dropped and the rest is still read; the
    // strict "RateNumber" below fails the whole parse for the same 1e300.
    QTest::newRow("CHapterNumber 1e300") << unit(R"("CHapterNumber":1e300)") << chapterNumber << none();
    QTest::newRow("CHapterNumber a list") << unit(R"("CHapterNumber":[7])") << chapterNumber << none();
    QTest::newRow("OneStar 2.9") << rating(R"("OneStar":2.9)") << oneStar << "2";
    // Cut towards zero: rounding down would give -3.
    QTest::newRow("OneStar -2.9") << rating(R"("OneStar":-2.9)") << oneStar << "-2";
    QTest::newRow("OneStar past 64 bits as text")
        << rating(R"("OneStar":"99999999999999999999")") << oneStar << none();
    // This is 2 to the power 64. A conversion that wrapped round would give 0 here, a believable
    // count, so the row asks for an absent value.
    QTest::newRow("OneStar past 64 bits") << rating(R"("OneStar":18446744073709551616)") << oneStar << none();
    QTest::newRow("OneStar true") << rating(R"("OneStar":true)") << oneStar << none();
    QTest::newRow("RateNumber 4.0") << rating(R"("GetRatingCourse":[{"RateNumber":4.0}])") << rateNumber << "4";
    // "RateNumber" is strict about the JSON type but not about fractions: 4.7 becomes 4, while the
    // text "4" is an error. "VIdeoDuration" is stricter and refuses 90.5 too.
    QTest::newRow("RateNumber 4.7 truncated") << rating(R"("GetRatingCourse":[{"RateNumber":4.7}])") << rateNumber << "4";
    QTest::newRow("RateNumber as text")
        << rating(R"("GetRatingCourse":[{"RateNumber":"4"}])") << rateNumber
        << R"(error:Type error: "RateNumber" is a text, expected a number)";
    QTest::newRow("RateNumber 1e300")
        << rating(R"("GetRatingCourse":[{"RateNumber":1e300}])") << rateNumber
        << R"(error:Type error: "RateNumber" is a number, expected a number in range)";
    // The failure text names the element by its index, here [0], so a single bad review can be
    // found in a long list.
    QTest::newRow("review not an object")
        << rating(R"("GetRatingCourse":[5])") << rateNumber
        << R"(error:Type error: "GetRatingCourse[0]" is a number, expected an object)";
    QTest::newRow("VIdeoDuration 90") << video(R"("VIdeoDuration":90)") << duration << "90";
    QTest::newRow("VIdeoDuration as text")
        << video(R"("VIdeoDuration":"90")") << duration
        << R"(error:Type error: "VIdeoDuration" is a text, expected an integer)";
    QTest::newRow("VIdeoDuration with a fraction")
        << video(R"("VIdeoDuration":90.5)") << duration
        << R"(error:Type error: "VIdeoDuration" is a number, expected an integer)";
    // The largest 64-bit value, 2 to the power 63 less 1. A double cannot hold it and would round
    // it up by one, so the row passes only if the number is kept as an integer all the way.
    QTest::newRow("VIdeoDuration at the 64-bit limit")
        << video(R"("VIdeoDuration":9223372036854775807)") << duration << "9223372036854775807";
    QTest::newRow("OneStar at the 64-bit limit")
        << rating(R"("OneStar":-9223372036854775808)") << oneStar << "-9223372036854775808";
    QTest::newRow("VIdeoDuration past 64 bits")
        << video(R"("VIdeoDuration":9223372036854775808)") << duration
        << R"(error:Type error: "VIdeoDuration" is a number, expected an integer)";
    // The reader looks at the duration although another field is wrong. That does no harm: the
    // parse throws first, so the reader is not called.
    QTest::newRow("VideoIsComplete as bool")
        << video(R"("VideoIsComplete":true)") << duration
        << R"(error:Type error: "VideoIsComplete" is a boolean, expected an integer)";
    QTest::newRow("VideoCdn as a number")
        << video(R"("VideoCdn":12)") << duration
        << R"(error:Type error: "VideoCdn" is a number, expected a text)";
    QTest::newRow("CourseContent an object")
        << detailsWith(R"({"CourseContent":{}})") << hasPayload
        << R"(error:Type error: "CourseContent" is an object, expected a list)";
    QTest::newRow("CourseRating a list")
        << detailsWith(R"({"CourseRating":[]})") << hasPayload
        << R"(error:Type error: "CourseRating" is a list, expected an object)";
    QTest::newRow("InstructorName a number")
        << detailsWith(R"({"InstructorCourse":{"InstructorName":1}})") << hasPayload
        << R"(error:Type error: "InstructorName" is a number, expected a text)";
    QTest::newRow("ProgressCourse of any kind") << detailsWith(R"({"ProgressCourse":"45%"})") << hasPayload << "payload";
    QTest::newRow("payload null") << QByteArray(R"({"status":true,"payload":null})") << hasPayload << none();
    QTest::newRow("payload absent") << QByteArray(R"({"status":true})") << hasPayload << none();
    QTest::newRow("payload a list")
        << QByteArray(R"({"status":true,"payload":[]})") << hasPayload
        << R"(error:Type error: "payload" is a list, expected an object)";
    QTest::newRow("status as text")
        << QByteArray(R"({"status":"true"})") << hasPayload
        << R"(error:Type error: "status" is a text, expected a boolean)";
    QTest::newRow("resultmessage a number")
        << QByteArray(R"({"status":true,"resultmessage":5})") << hasPayload
        << R"(error:Type error: "resultmessage" is a number, expected a text)";
  }
  void readsEachField() {
    QFETCH(QByteArray, body);
    QFETCH(Reader, read);
    QFETCH(QString, expected);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A slip in a row's JSON would otherwise become an empty object and end as a misleading
    // outcome; this stops with the body itself as the message.
    QVERIFY2(document.isObject(), body.constData());
    QString outcome;
    try {
      // Parsing and reading share the try, so a refused field gives "error:" and its text in the
      // same column that holds a value read.
      outcome = read(CourseDetails::fromJson(document.object()));
    } catch (const AppError& error) {
      outcome = "error:" + error.message();
    }
    QCOMPARE(outcome, expected);
  }

  // The teacher's id in a "payload".
  void readsTheInstructorId_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("id");

    QTest::newRow("an integer") << QByteArray("15") << "15";
    QTest::newRow("zero") << QByteArray("0") << "0";
    // Spaces around the digits are ignored, so " 27 " gives 27.
    QTest::newRow("a text") << QByteArray(R"(" 27 ")") << "27";
    QTest::newRow("a text that is no number") << QByteArray(R"("x")") << none();
    // Unlike the rating counts, an id is not cut to a whole number: 15.5 gives no id, where a cut
    // would name teacher 15.
    QTest::newRow("a real number") << QByteArray("15.5") << none();
    QTest::newRow("past 64 bits") << QByteArray("1e300") << none();
    QTest::newRow("null") << QByteArray("null") << none();
    QTest::newRow("a list") << QByteArray("[15]") << none();
    QTest::newRow("object instructorId") << QByteArray(R"({"instructorId":9})") << "9";
    QTest::newRow("object InstructorId text") << QByteArray(R"({"InstructorId":"27"})") << "27";
    QTest::newRow("object instructorId first") << QByteArray(R"({"instructorId":3,"InstructorId":9})") << "3";
    // A text under "instructorId" ends the search even when it is no number, so the 9 beside it is
    // not used. In the next row a boolean does not count as an id at all, and the search goes on
    // to "InstructorId".
    QTest::newRow("object bad instructorId text stops the search")
        << QByteArray(R"({"instructorId":"x","InstructorId":9})") << none();
    QTest::newRow("object instructorId of another kind")
        << QByteArray(R"({"instructorId":true,"InstructorId":9})") << "9";
    QTest::newRow("object with neither") << QByteArray(R"({"id":9})") << none();
  }
  void readsTheInstructorId() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, id);
    const QJsonObject answer =
        QJsonDocument::fromJson(R"({"status":true,"resultmessage":7,"payload":)" + payload + "}").object();
    const GetInstructorIdModel model = GetInstructorIdModel::fromJson(answer);
    QCOMPARE(shown(model.instructorId), id);
    // The message here is the number 7 and is read as the text "7". CourseDetails is strict on the
    // same key and refuses a number.
    QCOMPARE(model.resultmessage, std::optional<QString>("7"));
  }

  // Each request's address, headers and body.
  void requestsAsSent_data() {
    QTest::addColumn<Operation>("send");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QJsonValue>("body");

    // The model is dropped because this test looks at the request alone, but awaiting the call
    // still matters: a failure would come out as "fail:" and be caught. An Undefined body in the
    // row stands for a request without one.
    QTest::newRow("GetCourseDetails")
        << Operation([]() -> QCoro::Task<QString> {
             co_await StudentCourses::getCourseDetails(101);
             co_return QString();
           })
        << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/GetCourseDetails?CourseId=101")
        << QJsonValue(QJsonValue::Undefined);
    // There is no address for ratings alone: the refresh fetches the whole course again and takes
    // the rating out of it.
    QTest::newRow("the ratings refresh")
        << Operation([]() -> QCoro::Task<QString> {
             co_await StudentCourses::getCourseRatingFromDetails(101);
             co_return QString();
           })
        << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/GetCourseDetails?CourseId=101")
        << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("CreateRate")
        << Operation([]() -> QCoro::Task<QString> {
             // The repository is a local of the coroutine, so it lives in the coroutine's frame
             // and is still there when createRate continues after a suspension.
             StudentCourses repository;
             co_return co_await repository.createRate(101, "شرح رائع", 4);
           })
        << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/CreateRate")
        << QJsonValue(QJsonObject{{"CourseId", 101}, {"Rateing", 4}, {"RateText", "شرح رائع"}});
    QTest::newRow("CreateRate with an empty text")
        << Operation([]() -> QCoro::Task<QString> {
             StudentCourses repository;
             co_return co_await repository.createRate(101, "", 1);
           })
        << QByteArray("POST") << QByteArray("/Tamrel/Student/Api/CreateRate")
        << QJsonValue(QJsonObject{{"CourseId", 101}, {"Rateing", 1}, {"RateText", ""}});
    QTest::newRow("GetInstructorId")
        << Operation([]() -> QCoro::Task<QString> {
             co_await StudentCourses::getInstructorId(101);
             co_return QString();
           })
        << QByteArray("GET") << QByteArray("/Tamrel/Student/Api/GetInstructorId?GetInstructorId=101")
        << QJsonValue(QJsonValue::Undefined);
  }
  void requestsAsSent() {
    QFETCH(Operation, send);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QJsonValue, body);
    // The server must know course 101, or the requests would have nothing to succeed on; the
    // outcome is checked before the request is looked at.
    api_.data().courses = {FakeCourse{101, "الرياضيات", "رياضيات", "أ. خالد", "", 10, 45}};
    QVERIFY(!outcomeOf(send()).startsWith("fail:"));

    const auto requests = api_.requests();
    // Exactly one request also means that GetInstructorId was satisfied by its first try, since a
    // first answer without a teacher would lead to a second request.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, method);
    QCOMPARE(requests.first().rawTarget, target);
    HeaderList sent = requests.first().callerHeaders();
    // Drops parameters after the media type, so "application/json; charset=utf-8" compares as
    // "application/json".
    for (auto& [name, value] : sent)
      if (name == "Content-Type") value = value.split(';').first().trimmed();
    // Compared as a list, so a header too many, one missing or a different order fails the test.
    QCOMPARE(sent, (HeaderList{{"Content-Type", "application/json"},
                               {"Accept", "*/*"},
                               {"Authorization", "Bearer " + currentToken.toUtf8()}}));
    // Undefined and not null marks "no body expected", because null would itself be a JSON value
    // that a body could hold.
    if (body.isUndefined())
      QVERIFY(requests.first().body.isEmpty());
    else
      QCOMPARE(requests.first().json(), body);
  }

  // Every status with every kind of envelope, for the three course page operations.
  void answers_data() {
    QTest::addColumn<Operation>("send");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("shown");

    // The prefix keeps a success apart from a "fail:" text, and a success without a payload gets
    // words of its own. The ratings and the rate operations below are turned into text in the same
    // way.
    const Operation details = []() -> QCoro::Task<QString> {
      const CourseDetails model = co_await StudentCourses::getCourseDetails(3);
      co_return "course:" + (model.payload ? model.payload->courseName.value_or("") : QString("no payload"));
    };
    const Operation ratings = []() -> QCoro::Task<QString> {
      const std::optional<CourseRating> rating = co_await StudentCourses::getCourseRatingFromDetails(3);
      co_return rating ? "rating:" + shown(rating->fiveStar) : QString("no rating");
    };
    const Operation rate = []() -> QCoro::Task<QString> {
      StudentCourses repository;
      co_return "sent:" + co_await repository.createRate(3, "", 5);
    };
    const QStringList quiet;
    const QByteArray good = R"({"status":true,"resultmessage":"ok","payload":{"CourseName":"ك","CourseRating":{"FiveStar":4}}})";
    const QByteArray noRating = R"({"status":true,"payload":{"CourseName":"ك"}})";

    // One server answer with the outcome each of the three operations must give. The loop below
    // turns the 18 rows into 54 test rows.
    struct Row {
      const char* name;
      int status;
      QByteArray body;
      QString details, ratings, rate;
      bool shows;  // checkStatus shows the failure text
    };
    const QString notJson = "fail:خطأ";
    // The details and the ratings need a status of true, so a missing one fails. CreateRate fails
    // on a status of exactly false or on an HTTP failure, so with 200 even an empty body counts as
    // sent. The fallback texts differ as well: the shorter one for the two reads, the longer one
    // for the rating.
    const Row rows[] = {
        {"200 good", 200, good, "course:ك", "rating:4", "sent:ok", false},
        {"200 without rating", 200, noRating, "course:ك", "no rating", "sent:", false},
        {"200 payload null", 200, R"({"status":true,"payload":null})", "course:no payload", "no rating", "sent:", false},
        {"200 status false", 200, R"({"status":false,"resultmessage":"مرفوض","payload":{"CourseName":"ك"}})",
         "fail:مرفوض", "fail:مرفوض", "fail:مرفوض", false},
        {"200 status false, blank message", 200, R"({"status":false,"resultmessage":"  "})", "fail:خطأ",
         "fail:خطأ", "fail:حدث خطأ", false},
        {"200 status false, no message", 200, R"({"status":false})", "fail:خطأ", "fail:خطأ", "fail:حدث خطأ", false},
        {"200 no status", 200, R"({"resultmessage":"بدون حالة","payload":{"CourseRating":{"FiveStar":1}}})",
         "fail:بدون حالة", "fail:بدون حالة", "sent:بدون حالة", false},
        {"200 empty body", 200, "", notJson, notJson, "sent:", false},
        {"200 HTML", 200, "<html>ok</html>", notJson, notJson, "sent:", false},
        {"200 a JSON list", 200, "[1]", notJson, notJson, "sent:", false},
        {"201 good", 201, good, "course:ك", "rating:4", "sent:ok", false},
        {"400 with a message", 400, R"({"status":false,"resultmessage":"طلب غير صالح"})", "fail:طلب غير صالح",
         "fail:طلب غير صالح", "fail:طلب غير صالح", true},
        {"401 with a message", 401, R"({"status":false,"resultmessage":"غير مصرح"})", "fail:غير مصرح",
         "fail:غير مصرح", "fail:غير مصرح", true},
        {"403 is not shown", 403, R"({"status":false,"resultmessage":"ممنوع"})", "fail:ممنوع", "fail:ممنوع",
         "fail:ممنوع", false},
        {"404 with a payload still fails", 404, R"({"status":false,"resultmessage":"غير موجودة","payload":{"CourseName":"ك"}})",
         "fail:غير موجودة", "fail:غير موجودة", "fail:غير موجودة", true},
        {"500 empty body", 500, "", "fail:خطأ", "fail:خطأ", "fail:حدث خطأ", true},
        {"500 good status still fails", 500, good, "fail:ok", "fail:ok", "fail:ok", true},
        {"503 HTML is not shown", 503, "<html>down</html>", "fail:خطأ", "fail:خطأ", "fail:حدث خطأ", false},
    };
    for (const Row& row : rows) {
      CannedResponse answer = answerOf(row.status, row.body);
      const auto add = [&](const char* kind, const Operation& send, const QByteArray& method,
                           const char* operation, const QString& outcome) {
        // The notification carries the failure text without its prefix, so everything up to the
        // first colon is cut: "fail:ok" gives "ok". An outcome without a colon is kept whole,
        // because indexOf then gives -1 and mid starts at 0.
        const QString text = outcome.mid(outcome.indexOf(':') + 1);
        // The kind is part of the name, so the three rows made from one answer can be told apart
        // and run singly.
        QTest::addRow("%s: %s", kind, row.name)
            << send << method << QString(operation) << answer << outcome
            << (row.shows ? QStringList{"تنبيه|" + text} : quiet);
      };
      add("details", details, "GET", "GetCourseDetails", row.details);
      add("ratings", ratings, "GET", "GetCourseDetails", row.ratings);
      add("rate", rate, "POST", "CreateRate", row.rate);
    }
    QTest::newRow("details: a field of the wrong type")
        << details << QByteArray("GET") << QString("GetCourseDetails")
        << answerOf(200, detailsWith(R"({"CourseName":5})"))
        << R"(fail:Type error: "CourseName" is a number, expected a text)" << quiet;
    QTest::newRow("ratings: a rating of the wrong type")
        << ratings << QByteArray("GET") << QString("GetCourseDetails")
        << answerOf(200, detailsWith(R"({"CourseRating":{"GetRatingCourse":{}}})"))
        << R"(fail:Type error: "GetRatingCourse" is an object, expected a list)" << quiet;
    // The same bad "CourseName" that fails the details leaves the ratings untouched, and the text
    // "3" is read as 3: a refresh depends on the rating part alone.
    QTest::newRow("ratings: the rest of the course is not read")
        << ratings << QByteArray("GET") << QString("GetCourseDetails")
        << answerOf(200, detailsWith(R"({"CourseName":5,"CourseRating":{"FiveStar":"3"}})"))
        << "rating:3" << quiet;
    QTest::newRow("rate: status exactly false is refused, a message as a number")
        << rate << QByteArray("POST") << QString("CreateRate")
        << answerOf(200, R"({"status":false,"resultmessage":12})") << "fail:12" << quiet;
    // Only the JSON value false refuses a rating; the text "false" is another type and passes. The
    // details would fail on it with a type error.
    QTest::newRow("rate: status as text counts as a success")
        << rate << QByteArray("POST") << QString("CreateRate")
        << answerOf(200, R"({"status":"false","resultmessage":"تم"})") << "sent:تم" << quiet;
  }
  void answers() {
    QFETCH(Operation, send);
    QFETCH(QByteArray, method);
    QFETCH(QString, operation);
    QFETCH(CannedResponse, answer);
    QFETCH(QString, outcome);
    // Inside this function the name hides the helper `shown` that turns optionals into text.
    QFETCH(QStringList, shown);
    api_.setResponse(method, path(operation.toLatin1().constData()), answer);
    QCOMPARE(outcomeOf(send()), outcome);
    QCOMPARE(testing::barTexts(), shown);
  }

  // No answer at all: the transport's text, and no notification.
  void noAnswer() {
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once and no HTTP status exists.
    qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
    const QString outcome = outcomeOf([]() -> QCoro::Task<QString> {
      co_await StudentCourses::getCourseDetails(3);
      co_return QString();
    }());
    // The address is put back before the checks, because a failing QCOMPARE leaves the function at
    // once and the later tests would go on without a server.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    QCOMPARE(outcome, QStringLiteral("fail:Connection refused"));
    QCOMPARE(testing::barTexts(), QStringList());
  }

  // The first answer decides when it names a teacher; otherwise a second request with "courseId"
  // is made, whose answer wins when it names one or came with a 2xx status.
  void instructorIdTries_data() {
    QTest::addColumn<CannedResponse>("first");
    QTest::addColumn<CannedResponse>("second");
    QTest::addColumn<QString>("outcome");  // the id given, "none", or "fail:" and the text
    QTest::addColumn<int>("requests");

    // The second answer for rows that must not ask twice. Its id 99 differs from every expected
    // one, so using it by mistake would show in the outcome as well as in the request count.
    const CannedResponse unused = answerOf(200, R"({"status":true,"payload":99})");
    QTest::newRow("payload 15: one request")
        << answerOf(200, R"({"status":true,"payload":15})") << unused << "15" << 1;
    // The first answer is judged by its id alone: neither the HTTP status nor a status of false
    // matters once a teacher is named.
    QTest::newRow("a 500 naming a teacher still names it")
        << answerOf(500, R"({"status":false,"payload":15})") << unused << "15" << 1;
    QTest::newRow("status false naming a teacher still names it")
        << answerOf(200, R"({"status":false,"payload":{"instructorId":"15"}})") << unused << "15" << 1;
    // An id must be above zero to name a teacher; 0 and negative values lead to the second
    // request.
    QTest::newRow("0, then an object's InstructorId text")
        << answerOf(200, R"({"status":true,"payload":0})")
        << answerOf(200, R"({"status":true,"payload":{"InstructorId":"27"}})") << "27" << 2;
    QTest::newRow("a bad instructorId text is not looked past")
        << answerOf(200, R"({"status":true,"payload":{"instructorId":"x","InstructorId":9}})")
        << answerOf(200, R"({"status":true})") << none() << 2;
    QTest::newRow("negative, then none with 200: the second model")
        << answerOf(200, R"({"status":true,"payload":-4})") << answerOf(200, R"({"status":true})")
        << none() << 2;
    // When neither answer names a teacher and the second has failed, the first model is handed
    // back as it was read, so the caller can receive -4 and must not take every id present for a
    // usable one.
    QTest::newRow("negative, then none with 500: the first model")
        << answerOf(200, R"({"status":true,"payload":-4})") << answerOf(500, R"({"status":false})")
        << "-4" << 2;
    QTest::newRow("none, then a second answer that is not JSON: the first model")
        << answerOf(200, R"({"status":true,"payload":-1})") << answerOf(200, "<html/>") << "-1" << 2;
    // An answer that cannot be read ends the call before the second try. Compare the row above,
    // where an unreadable second answer is passed over in favour of the first model.
    QTest::newRow("a first answer that is not JSON fails at once")
        << answerOf(502, "<html>Bad Gateway</html>") << unused
        << "fail:The answer is not valid JSON: illegal value" << 1;
    QTest::newRow("a status that is not a boolean fails at once")
        << answerOf(200, R"({"status":"yes","payload":15})") << unused
        << R"(fail:Type error: "status" is a text, expected a boolean)" << 1;
  }
  void instructorIdTries() {
    QFETCH(CannedResponse, first);
    QFETCH(CannedResponse, second);
    QFETCH(QString, outcome);
    QFETCH(int, requests);
    // The query decides which answer is given: the first try names its parameter
    // "GetInstructorId", the second "courseId". Both answers are captured by reference, so the
    // handler is good only while this function runs.
    api_.setHandler("GET", path("GetInstructorId"), [&](const RecordedRequest& request) {
      return request.query.hasQueryItem("GetInstructorId") ? first : second;
    });
    const QString result = outcomeOf([]() -> QCoro::Task<QString> {
      co_return shown((co_await StudentCourses::getInstructorId(8)).instructorId);
    }());
    QCOMPARE(result, outcome);
    const auto asked = api_.requestsTo(path("GetInstructorId"));
    QCOMPARE(asked.size(), requests);
    if (requests == 2) QCOMPARE(asked[1].rawTarget, QByteArray("/Tamrel/Student/Api/GetInstructorId?courseId=8"));
    // No failure is announced to the student here, not even for the rows answered with 500 or 502.
    QCOMPARE(testing::barTexts(), QStringList());
  }

  // The demo catalogue: every course answers with units, chapters and lessons of both kinds, some
  // completed; its first course shows every odd case a syllabus may have; a rating is stored and
  // comes back with the next refresh; the first course's teacher is the demo chat's.
  void demoCourses() {
    // A reference to the server's own data, so the assignments below change what it answers with;
    // the copy in `saved` is put back at the end for the tests that follow.
    StudentApiData& data = api_.data();
    const StudentApiData saved = data;
    data = StudentApiData();
    seedDemoData(data);
    // The token is issued by the data object itself, so this must come after the data was replaced
    // and filled. The requests below send it through currentToken.
    currentToken = data.issueAccessToken(57);
    int unrated = 0;
    int completed = 0;
    QSet<QString> types;
    for (const FakeCourse& course : data.courses) {
      const CourseDetails model = testing::run(StudentCourses::getCourseDetails(course.id));
      // Refers into `model`, which is why the parsed course is held in a variable for the whole
      // turn of the loop.
      const auto& units = *model.payload->courseContent;
      QVERIFY2(units.size() >= 2, qPrintable(course.name));
      for (const CourseContent& unit : units)
        for (const CourseChapter& chapter : *unit.courseChapter)
          for (const CourseVideos& video : *chapter.courseVideos) {
            types << *video.videoType;
            completed += video.videoIsComplete == 1;
            // The id is an optional, so this asks that it is present, not that it differs from
            // zero.
            QVERIFY(video.videoId && !video.videoCdn->trimmed().isEmpty());
          }
      if (!model.payload->courseRating) ++unrated;
    }
    // Comparing whole sets proves both that each kind occurs and that no third kind does.
    QCOMPARE(types, (QSet<QString>{"HLS", "Y"}));
    QVERIFY(completed > 0);
    QVERIFY(unrated > 0);

    const CourseDetails first = testing::run(StudentCourses::getCourseDetails(101));
    QStringList names;
    bool unnamedUnit = false;
    bool emptyChapter = false;
    for (const CourseContent& unit : *first.payload->courseContent) {
      unnamedUnit |= !unit.unitName;
      for (const CourseChapter& chapter : *unit.courseChapter) {
        emptyChapter |= chapter.courseVideos->isEmpty();
        for (const CourseVideos& video : *chapter.courseVideos) names << video.videoName.value_or("(none)");
      }
    }
    QVERIFY(unnamedUnit);
    QVERIFY(names.count("أمثلة محلولة") > 1);
    QVERIFY(names.contains("(none)"));
    QVERIFY(names.contains("مراجعة • الجزء الأول"));
    QCOMPARE(first.payload->courseContent->first().courseChapter->first().courseVideos->first().videoCdn,
             std::optional<QString>(kDemoLessonVideoId));
    // The flag is carried over from course 101, so the empty chapter may be found in either of the
    // two courses.
    const CourseDetails second = testing::run(StudentCourses::getCourseDetails(102));
    for (const CourseContent& unit : *second.payload->courseContent)
      for (const CourseChapter& chapter : *unit.courseChapter) emptyChapter |= chapter.courseVideos->isEmpty();
    QVERIFY(emptyChapter);

    StudentCourses repository;
    // Stores four stars for a course whose four-star count is then expected to be exactly 1, so
    // the demo data must leave course 109 without such a rating.
    QCOMPARE(testing::run(repository.createRate(109, "دورة مفيدة", 4)), QString("تم إضافة تقييمك للدورة"));
    const std::optional<CourseRating> rating = testing::run(StudentCourses::getCourseRatingFromDetails(109));
    QCOMPARE(rating->fourStar, std::optional<qint64>(1));
    QCOMPARE(rating->getRatingCourse->first().textRate, std::optional<QString>("دورة مفيدة"));
    QCOMPARE(testing::run(StudentCourses::getInstructorId(101)).instructorId, std::optional<qint64>(45));
    // A course without a teacher is no error: the call ends normally with an absent id.
    QCOMPARE(testing::run(StudentCourses::getInstructorId(139)).instructorId, std::nullopt);
    data = saved;
  }

 private:
  // Must be declared before `api_`: members are initialised in the order of declaration, and the
  // reference is bound to a part of this object.
  testing::RepositoryTestBed bed_;
  FakeStudentApi& api_ = bed_.api;
};

QTEST_MAIN(CourseDetailsDataTest)
#include "course_details_data_test.moc"
