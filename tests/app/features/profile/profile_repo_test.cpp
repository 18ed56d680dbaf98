// The profile requests against the local fake Student API: what each of the six operations sends,
// how each answer is read (status, envelope, strict and lenient fields, bodies that are not JSON),
// which failed statuses are shown through checkStatus, and the body of a profile update.

#include "profile_fixture.h"

#include "core/errors/app_error.h"
#include "core/localization/app_translation.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "features/profile/data/repo/student_profile_repo.h"

#include <framework/overlays.h>
#include <framework/translations.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The text used when a failure carries no usable message. It is expected as an error's text and,
// for some statuses, in the bar.
const QString kSomethingWrong = QStringLiteral("حدث خطأ ما، يرجى المحاولة لاحقًا");
// What a save answered with 401 gives, whatever message the server sent along.
const QString kUnauthorized = QStringLiteral("غير مُصرّح (401) — يرجى تسجيل الدخول مجددًا");

// The five read operations return different model types, so the data rows name an operation by
// value and readOutcome makes the matching call.
enum class Read { Profile, Field, Countries, Cities, Area };

// Qt keeps an object's keys sorted, so the expected texts in the rows must list their keys in that
// order and not in the order of the answer.
QString compact(const QJsonObject& json) {
  return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// "gives <the model's JSON>" or "fails <the error's text>".
template <class T, class Show>
QString outcomeOf(QCoro::Task<T> task, Show show) {
  // Runs the task to its end and turns both results into one comparable text. Only AppError is
  // turned into text; an exception of another type passes through, so it cannot look like an
  // expected failure.
  try {
    return QStringLiteral("gives ") + show(testing::run(std::move(task)));
  } catch (const AppError& error) {
    return QStringLiteral("fails ") + error.message();
  }
}

QString readOutcome(Read read) {
  // Generic, so it serves each of the five models through its toJson().
  const auto json = [](const auto& model) { return compact(model.toJson()); };
  switch (read) {
    case Read::Profile:
      return outcomeOf(StudentProfileRepo::getStudentProfile(), json);
    case Read::Field:
      return outcomeOf(StudentProfileRepo::getField(), json);
    case Read::Countries:
      return outcomeOf(StudentProfileRepo::getCountries(), json);
    case Read::Cities:
      // The fixed ids here and in the area call reappear in the query strings that
      // eachRequestAsSent expects.
      return outcomeOf(StudentProfileRepo::getCities(7), json);
    case Read::Area:
      return outcomeOf(StudentProfileRepo::getArea(9), json);
  }
  return {};
}

QString saveOutcome(UpdateStudentProfileRequest request) {
  return outcomeOf(StudentProfileRepo::updateStudentProfile(std::move(request)),
                   [](const BasicResponse& response) {
                     // The status is optional, so three values are possible: true, false and none.
                     // Both values are filled in by one arg call, so a percent sign and digit
                     // inside a message would stay as they are.
                     return QStringLiteral("status=%1 message=%2")
                         .arg(response.status ? (*response.status ? "true" : "false") : "none",
                              response.message.value_or(QStringLiteral("none")));
                   });
}

// Must name the same operation that readOutcome calls for each value; otherwise the row's answer
// is set on a path nobody asks for. Only the profile belongs to the student family.
QString pathOf(Read read) {
  using Family = FakeStudentApi::Family;
  switch (read) {
    case Read::Profile:
      return FakeStudentApi::pathOf(Family::Student, "GetStudentProfile");
    case Read::Field:
      return FakeStudentApi::pathOf(Family::Dashboard, "GetField");
    case Read::Countries:
      // The spelling is part of the path the client requests, so it has to stay like this.
      return FakeStudentApi::pathOf(Family::Dashboard, "GetCuntry");
    case Read::Cities:
      return FakeStudentApi::pathOf(Family::Dashboard, "GetCity");
    case Read::Area:
      return FakeStudentApi::pathOf(Family::Dashboard, "GetArea");
  }
  return {};
}


// The shortest request the tests use. Fields not set here stay without a value and so stay out of
// the body.
UpdateStudentProfileRequest names(const QString& first, const QString& last) {
  UpdateStudentProfileRequest request;
  request.firstName = first;
  request.lastName = last;
  return request;
}

}  // namespace

// Lets the test tables carry the enum through addColumn and QFETCH. The macro has to stand at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(Read)

class ProfileRepoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // These tests open no window, so the locale and the text tables are set up here. The expected
    // fallback messages are the Arabic ones.
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    framework::Translations::setFallbackLocale(framework::LocaleId{"ar", {}});
    framework::Translations::addTables(AppTranslations::keys());
    QVERIFY(api_.start());
    // Read only after start() has succeeded, when the server is running.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
  }
  void init() {
    // Each test and data row starts from fresh state: new components over a new folder, no
    // recorded requests, and the fake's default answers back in place.
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    // A fixed token, so the header can be compared with a literal. Its dash, dot and underscore
    // must arrive unchanged.
    currentToken = QStringLiteral("tok-A.b_c");
  }

  // What each operation puts on the wire: method, path, query, headers (the bearer token only
  // for the student's own profile and its update) and, for the update only, the body.
  void eachRequestAsSent() {
    // Whole lists are compared, so an additional header or another order fails as well as a
    // missing one.
    const HeaderList plain{{"Content-Type", "application/json"}, {"Accept", "*/*"}};
    const HeaderList withToken{{"Content-Type", "application/json"},
                               {"Accept", "*/*"},
                               {"Authorization", "Bearer tok-A.b_c"}};

    // Each call finishes before the next begins, so the recorded order is the order of this list.
    // The outcomes are ignored, since only what was sent matters here.
    for (const Read read : {Read::Profile, Read::Field, Read::Countries, Read::Cities, Read::Area}) {
      readOutcome(read);
    }
    // Sent last, which makes it entry 5 in the lists below.
    testing::run(saveRequestIgnoringOutcome(names("أحمد", "محمد")));

    const QList<RecordedRequest> sent = api_.requests();
    // Checked before the loop, because the lists below are indexed by the position of each sent
    // request.
    QCOMPARE(sent.size(), 6);
    const QStringList targets{
        "GET /Tamrel/Student/Api/GetStudentProfile",  "GET /Dashboard/Api/GetField",
        "GET /Dashboard/Api/GetCuntry",               "GET /Dashboard/Api/GetCity?CountryNo=7",
        "GET /Dashboard/Api/GetArea?CityNo=9",        "POST /Tamrel/Student/Api/UpdateStudentProfile"};
    // In step with the targets above: the token belongs to the first and the last request only.
    const QList<HeaderList> headers{withToken, plain, plain, plain, plain, withToken};
    for (int i = 0; i < sent.size(); ++i) {
      QCOMPARE(QString::fromUtf8(sent[i].method + ' ' + sent[i].rawTarget), targets[i]);
      HeaderList caller = sent[i].callerHeaders();
      if (i == 5) {
        // Qt's client adds the charset to the content type of a body it encodes.
        QCOMPARE(caller.first().second, QByteArray("application/json; charset=utf-8"));
        // Put back to the plain value, so the remaining headers can be compared with the same list
        // the profile read uses.
        caller.first().second = "application/json";
      }
      QCOMPARE(caller, headers[i]);
      // The body must be empty for the five reads and present for the update.
      QCOMPARE(sent[i].body.isEmpty(), i != 5);
    }
    QCOMPARE(sent[5].json().toObject(),
             (QJsonObject{{"FirstName", "أحمد"}, {"LastName", "محمد"}}));
  }

  // The read operations' answers: the Part's rules for status, message, payload and field types.
  void readAnswers_data() {
    QTest::addColumn<Read>("read");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("bar");  // the checkStatus notification, "" for none

    // The empty list survives as an empty list. In the next two rows a null and a missing list
    // read alike, and the model's JSON then has no payload key, while a missing message is written
    // as null.
    QTest::newRow("countries: empty list")
        << Read::Countries << 200 << QByteArray(R"({"status":true,"payload":[]})")
        << R"(gives {"payload":[],"resultmessage":null,"status":true})" << "";
    QTest::newRow("countries: null list")
        << Read::Countries << 200 << QByteArray(R"({"status":true,"payload":null})")
        << R"(gives {"resultmessage":null,"status":true})" << "";
    QTest::newRow("countries: no list")
        << Read::Countries << 200 << QByteArray(R"({"status":true})")
        << R"(gives {"resultmessage":null,"status":true})" << "";
    // Id 2 comes before id 1 on purpose: the order of the answer is kept, not sorted. A missing
    // name does not fail the item.
    QTest::newRow("countries: items in order, a missing name")
        << Read::Countries << 200
        << QByteArray(R"({"status":true,"resultmessage":"ok","payload":[{"CountryId":2,"CountryName":"فلسطين"},{"CountryId":1}]})")
        << R"(gives {"payload":[{"CountryId":2,"CountryName":"فلسطين"},{"CountryId":1,"CountryName":null}],"resultmessage":"ok","status":true})"
        << "";
    // The first item is valid, yet nothing of the list is given: one wrong type fails the whole
    // read.
    QTest::newRow("area: id as a text fails the whole list")
        << Read::Area << 200
        << QByteArray(R"({"status":true,"payload":[{"AreaId":1,"AreaName":"أ"},{"AreaId":"3","AreaName":"ب"}]})")
        << R"(fails Type error: "AreaId" is a text, expected an integer)" << "";
    // The value is a number and still refused, because 3.5 is not an integer; it is not rounded.
    QTest::newRow("area: id with a fraction")
        << Read::Area << 200 << QByteArray(R"({"status":true,"payload":[{"AreaId":3.5}]})")
        << R"(fails Type error: "AreaId" is a number, expected an integer)" << "";
    QTest::newRow("area: name as a number is strict")
        << Read::Area << 200 << QByteArray(R"({"status":true,"payload":[{"AreaId":3,"AreaName":12}]})")
        << R"(fails Type error: "AreaName" is a number, expected a text)" << "";
    // Unlike the area's name in the row above, a city's name may be a number and is turned into a
    // text, here 12 into "12".
    QTest::newRow("city: name as a number is lenient")
        << Read::Cities << 200 << QByteArray(R"({"status":true,"payload":[{"CityId":4,"CityName":12}]})")
        << R"(gives {"payload":[{"CityId":4,"CityName":"12"}],"resultmessage":null,"status":true})"
        << "";
    QTest::newRow("field: status false, no message")
        << Read::Field << 200 << QByteArray(R"({"status":false})") << "fails " + kSomethingWrong
        << "";
    // The look-up turns a numeric message into a text. The profile read refuses one, as a later
    // row shows.
    QTest::newRow("field: status false, a number as message")
        << Read::Field << 200 << QByteArray(R"({"status":false,"resultmessage":5})") << "fails 5"
        << "";
    // The text "true" is not taken for the boolean.
    QTest::newRow("field: status as a text")
        << Read::Field << 200 << QByteArray(R"({"status":"true","payload":[]})")
        << R"(fails Type error: "status" is a text, expected a boolean)" << "";
    QTest::newRow("field: payload an object")
        << Read::Field << 200 << QByteArray(R"({"status":true,"payload":{}})")
        << R"(fails Type error: "payload" is an object, expected a list)" << "";
    // The index in the error counts from zero, so the second item is reported as 1.
    QTest::newRow("field: an item that is not an object")
        << Read::Field << 200 << QByteArray(R"({"status":true,"payload":[{"fieldId":1},"x"]})")
        << R"(fails Type error: "payload[1]" is a text, expected an object)" << "";
    QTest::newRow("field: lower-case keys")
        << Read::Field << 200
        << QByteArray(R"({"status":true,"payload":[{"fieldId":1,"fieldName":"علمي"}]})")
        << R"(gives {"payload":[{"fieldId":1,"fieldName":"علمي"}],"resultmessage":null,"status":true})"
        << "";
    // With a failed status the read does not fail: the caller gets the model with status false and
    // has to look at it. The server's message goes to the bar as well.
    QTest::newRow("profile: 500 with a message is shown, the model given")
        << Read::Profile << 500 << QByteArray(R"({"status":false,"resultmessage":"x"})")
        << R"(gives {"resultmessage":"x","status":false})" << "x";
    // Same body as the row above; only the status differs, and 403 puts up no bar.
    QTest::newRow("profile: 403 shows nothing")
        << Read::Profile << 403 << QByteArray(R"({"status":false,"resultmessage":"x"})")
        << R"(gives {"resultmessage":"x","status":false})" << "";
    // The fallback text appears only in the bar. The model's own message stays null.
    QTest::newRow("profile: 404 without a message")
        << Read::Profile << 404 << QByteArray(R"({"status":false})")
        << R"(gives {"resultmessage":null,"status":false})" << kSomethingWrong;
    // The parser's message is expected in English here. No bar appears, although a 401 with a JSON
    // body does show one in roundTripWithTheService.
    QTest::newRow("profile: 401 that is not JSON fails before any status handling")
        << Read::Profile << 401 << QByteArray("<html>no</html>")
        << "fails The answer is not valid JSON: illegal value" << "";
    // With status 200 a missing status counts as a failure, and the message becomes the error's
    // text. With 500 or 404 the same operation gives the model instead.
    QTest::newRow("profile: 200 without status, with a message")
        << Read::Profile << 200 << QByteArray(R"({"resultmessage":"لا يوجد"})") << "fails لا يوجد"
        << "";
    QTest::newRow("profile: 200 without status or message")
        << Read::Profile << 200 << QByteArray("{}") << "fails " + kSomethingWrong << "";
    QTest::newRow("profile: 200 HTML page")
        << Read::Profile << 200 << QByteArray("<!DOCTYPE html><html></html>")
        << "fails The answer is not valid JSON: illegal value" << "";
    // Valid JSON, but the envelope must be an object, so the error differs from the one for an
    // HTML page.
    QTest::newRow("profile: 200 JSON list")
        << Read::Profile << 200 << QByteArray("[]") << "fails The answer is not a JSON object"
        << "";
    // The type is checked even though the status is true and the message would not be needed.
    QTest::newRow("profile: message as a number is strict")
        << Read::Profile << 200 << QByteArray(R"({"status":true,"resultmessage":1})")
        << R"(fails Type error: "resultmessage" is a number, expected a text)" << "";
    QTest::newRow("profile: services not a list")
        << Read::Profile << 200 << QByteArray(R"({"status":true,"payload":{"Services":{}}})")
        << R"(fails Type error: "Services" is an object, expected a list)" << "";
    // The error text calls a null item undefined, so the expected text does too.
    QTest::newRow("profile: a service that is not an object")
        << Read::Profile << 200 << QByteArray(R"({"status":true,"payload":{"Services":[null]}})")
        << R"(fails Type error: "Services[0]" is undefined, expected an object)" << "";
    QTest::newRow("profile: phone as a number is strict")
        << Read::Profile << 200 << QByteArray(R"({"status":true,"payload":{"StudentPhone":7}})")
        << R"(fails Type error: "StudentPhone" is a number, expected a text)" << "";
    // A null phone and a service without an id are both accepted and come out as null.
    QTest::newRow("profile: a whole profile")
        << Read::Profile << 200
        << QByteArray(R"({"status":true,"resultmessage":null,"payload":{"StudentName":"أحمد","StudentPhone":null,"StudentMajor":"علمي","Services":[{"ServicesId":1,"ServicesName":"دوراتي"},{"ServicesName":"حصص"}]}})")
        << R"(gives {"payload":{"Services":[{"ServicesId":1,"ServicesName":"دوراتي"},{"ServicesId":null,"ServicesName":"حصص"}],"StudentMajor":"علمي","StudentName":"أحمد","StudentPhone":null},"resultmessage":null,"status":true})"
        << "";
  }
  void readAnswers() {
    QFETCH(Read, read);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(QString, bar);
    // Must be set before the call; the path follows the row's operation, so the other operations
    // keep their default answers.
    api_.setResponse("GET", pathOf(read), answerOf(status, body));

    QCOMPARE(readOutcome(read), outcome);

    // Read after the operation has ended, since it is the operation that puts up the bar.
    const QList<framework::ShownNotificationBar> bars = testing::shownBars();
    if (bar.isEmpty()) {
      QVERIFY(bars.isEmpty());
    } else {
      QCOMPARE(bars.size(), 1);
      QCOMPARE(bars.first().title, QStringLiteral("تنبيه"));
      QCOMPARE(bars.first().message, bar);
      QCOMPARE(bars.first().position, framework::BarPosition::Bottom);
    }
  }

  // The profile update's answers: read leniently, never shown through checkStatus.
  void saveAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");

    // The server's message is dropped in favour of the fixed text for 401, with or without a body.
    QTest::newRow("401 with a message") << 401 << QByteArray(R"({"resultmessage":"انتهت"})")
                                        << "fails " + kUnauthorized;
    QTest::newRow("401 empty") << 401 << QByteArray() << "fails " + kUnauthorized;
    // For other failed statuses the server's message is used as it is, without a prefix.
    QTest::newRow("500 with a message") << 500 << QByteArray(R"({"resultmessage":"boom"})")
                                        << "fails boom";
    QTest::newRow("400 with a number as message") << 400 << QByteArray(R"({"resultmessage":12})")
                                                  << "fails 12";
    // With a failed status the capitalised key is not read, so the fallback text appears. With
    // status 200 the same key is read, as a later row shows.
    QTest::newRow("500 with only ResultMessage")
        << 500 << QByteArray(R"({"ResultMessage":"x"})") << "fails " + kSomethingWrong;
    // A body that is not JSON gives the fallback text and not the parser's error, unlike the read
    // operations.
    QTest::newRow("502 HTML") << 502 << QByteArray("<html>bad gateway</html>")
                              << "fails " + kSomethingWrong;
    QTest::newRow("200 only Status true") << 200 << QByteArray(R"({"Status":true})")
                                          << "gives status=true message=none";
    QTest::newRow("200 status true with a message")
        << 200 << QByteArray(R"({"status":true,"resultmessage":"تم"})")
        << "gives status=true message=تم";
    // A null status counts as absent, so the capitalised key decides; the message is found the
    // same way.
    QTest::newRow("200 status null, Status true")
        << 200 << QByteArray(R"({"status":null,"Status":true,"ResultMessage":"ok"})")
        << "gives status=true message=ok";
    // A false status is a value and not a gap, so the capitalised key is not consulted.
    QTest::newRow("200 status false wins over Status true")
        << 200 << QByteArray(R"({"status":false,"Status":true})") << "fails " + kSomethingWrong;
    QTest::newRow("200 status false with ResultMessage")
        << 200 << QByteArray(R"({"status":false,"ResultMessage":"مرفوض"})") << "fails مرفوض";
    // An empty message counts as none, so the error never has an empty text.
    QTest::newRow("200 status false, empty message")
        << 200 << QByteArray(R"({"status":false,"resultmessage":""})") << "fails " + kSomethingWrong;
    // Success needs a status that is true: an empty body fails even with status 200.
    QTest::newRow("200 empty body") << 200 << QByteArray() << "fails " + kSomethingWrong;
    QTest::newRow("200 HTML") << 200 << QByteArray("<html></html>") << "fails " + kSomethingWrong;
    // The leniency covers missing keys and the message, not the type of the status.
    QTest::newRow("200 status as a text")
        << 200 << QByteArray(R"({"status":"true"})")
        << R"(fails Type error: "status" is a text, expected a boolean)";
  }
  void saveAnswers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    api_.setResponse("POST", FakeStudentApi::pathOf(FakeStudentApi::Family::Student,
                                                    "UpdateStudentProfile"),
                     answerOf(status, body));

    QCOMPARE(saveOutcome(names("أحمد", "محمد")), outcome);
    // Holds for every row, the failed statuses included: a save reports its failure only through
    // the error.
    QVERIFY(testing::shownBars().isEmpty());
  }

  // The body of the update: only keys with a value, texts blank after trimming left out, integers
  // sent even when 0, the date of birth as year-month-day.
  void saveBody_data() {
    QTest::addColumn<UpdateStudentProfileRequest>("request");
    QTest::addColumn<QJsonObject>("body");

    // Blanks at both ends and a leading tab are removed before sending.
    QTest::newRow("only the names, trimmed")
        << names("  أحمد ", "\tمحمد ") << QJsonObject{{"FirstName", "أحمد"}, {"LastName", "محمد"}};
    {
      // The braces around each row give it a request of its own, so no field leaks into the next
      // row.
      UpdateStudentProfileRequest request = names("أ", "ب");
      request.schoolName = QStringLiteral("   ");
      // Whether a number is sent depends on its being set and not on its value, so 0 must reach
      // the body while the blank school name must not.
      request.cuntryNo = 0;
      request.cityName = QString();
      QTest::newRow("blank school, no date, country 0")
          << request << QJsonObject{{"FirstName", "أ"}, {"LastName", "ب"}, {"CuntryNo", 0}};
    }
    {
      UpdateStudentProfileRequest request = names("أ", "ب");
      request.studentDob = QDate(2010, 12, 1);
      QTest::newRow("date of birth 1 December 2010")
          << request
          << QJsonObject{{"FirstName", "أ"}, {"LastName", "ب"}, {"StudentDob", "2010-12-01"}};
    }
    {
      UpdateStudentProfileRequest request = names("أ", "ب");
      // The year is written as 987 and not 0987, while month and day keep two digits.
      request.studentDob = QDate(987, 3, 7);
      QTest::newRow("a year without leading zeros")
          << request
          << QJsonObject{{"FirstName", "أ"}, {"LastName", "ب"}, {"StudentDob", "987-03-07"}};
    }
    {
      // Sets all thirteen fields, so a key that is renamed or forgotten in toJson() fails this
      // row. The key names are compared exactly as the service gets them.
      UpdateStudentProfileRequest request = names("سارة", "علي");
      request.cuntryNo = 1;
      request.cuntryName = QStringLiteral("الأردن");
      request.cityNo = 101;
      request.cityName = QStringLiteral("عمّان");
      request.areaNo = 1001;
      request.areaName = QStringLiteral("عبدون");
      request.schoolName = QStringLiteral("مدرسة الأمل");
      request.studentDob = QDate(2009, 3, 7);
      request.studentMajor = QStringLiteral("الفرع العلمي");
      request.gender = QStringLiteral("أنثى");
      request.cohortyear = 2009;
      QTest::newRow("every key")
          << request
          << QJsonObject{{"FirstName", "سارة"},        {"LastName", "علي"},
                         {"CuntryNo", 1},              {"CuntryName", "الأردن"},
                         {"CityNo", 101},              {"CityName", "عمّان"},
                         {"AreaNo", 1001},             {"AreaName", "عبدون"},
                         {"SchoolName", "مدرسة الأمل"}, {"StudentDob", "2009-03-07"},
                         {"StudentMajor", "الفرع العلمي"}, {"Gender", "أنثى"},
                         {"Cohortyear", 2009}};
    }
  }
  void saveBody() {
    QFETCH(UpdateStudentProfileRequest, request);
    QFETCH(QJsonObject, body);
    // The object is checked on its own first, so a difference found further down comes from the
    // sending.
    QCOMPARE(request.toJson(), body);
    // What reaches the server is that object, and only that.
    testing::run(saveRequestIgnoringOutcome(request));
    const auto sent = api_.requestsTo(
        FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "UpdateStudentProfile"));
    // Exactly one is expected because init clears the recorded requests before each row.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().json().toObject(), body);
  }

  // Against the service's own data: the look-ups cascade from a country to its cities and a
  // city to its areas, and a saved profile comes back from GetStudentProfile.
  void roundTripWithTheService() {
    // Only this test needs the service's own records; the others set their answers or look only at
    // what was sent.
    seedDemoProfiles(api_.data());
    FakeStudent& student = api_.data().addStudent("+962790000001", "pw", "طالب جديد", true);
    // Replaces the fixed token from init with one the service issued for this student, so the
    // profile read and the save are accepted as hers or his.
    currentToken = api_.data().issueAccessToken(student.id);

    const CuntryModel countries = testing::run(StudentProfileRepo::getCountries());
    // At least three are required before the list is used: the first country is chosen here and
    // the second one near the end.
    QVERIFY(countries.payload && countries.payload->size() >= 3);
    QCOMPARE(countries.payload->first().name, std::optional<QString>("الأردن"));
    // The id is optional in the model, and the next look-up needs its value. The areas are asked
    // for in the same way from the first city.
    const CityModel cities = testing::run(StudentProfileRepo::getCities(*countries.payload->first().id));
    QVERIFY(cities.payload && !cities.payload->isEmpty());
    QCOMPARE(cities.payload->first().name, std::optional<QString>("عمّان"));
    const AreaModel areas = testing::run(StudentProfileRepo::getArea(*cities.payload->first().id));
    QVERIFY(areas.payload && !areas.payload->isEmpty());
    const FieldModel fields = testing::run(StudentProfileRepo::getField());
    QVERIFY(fields.payload && !fields.payload->isEmpty());
    // An unknown country gives an empty list and not a failure.
    QCOMPARE(testing::run(StudentProfileRepo::getCities(999)).payload->size(), 0);

    // The state before the save: the name given when the student was added, no major, and a
    // services list that is present but empty.
    const GetStudentProfile before = testing::run(StudentProfileRepo::getStudentProfile());
    QCOMPARE(before.payload->studentName, std::optional<QString>("طالب جديد"));
    QCOMPARE(before.payload->studentMajor, std::nullopt);
    QCOMPARE(before.payload->services->size(), 0);

    UpdateStudentProfileRequest request = names("سارة", "علي");
    // All three ids come from the look-ups above, each one taken from the list of the one before,
    // so the service accepts the combination.
    request.cuntryNo = countries.payload->first().id;
    request.cityNo = cities.payload->first().id;
    request.areaNo = areas.payload->first().id;
    // The major is saved by its name and not by an id, and it is read back as that same name
    // below.
    request.studentMajor = fields.payload->first().name;
    const BasicResponse saved =
        testing::run(StudentProfileRepo::updateStudentProfile(request));
    QCOMPARE(saved.status, std::optional<bool>(true));
    QCOMPARE(saved.message, std::optional<QString>("تم حفظ بيانات الطالب بنجاح"));

    const GetStudentProfile after = testing::run(StudentProfileRepo::getStudentProfile());
    QCOMPARE(after.status, std::optional<bool>(true));
    // The service joins the first and last names with a blank. The phone below is unchanged, since
    // the update does not carry it.
    QCOMPARE(after.payload->studentName, std::optional<QString>("سارة علي"));
    QCOMPARE(after.payload->studentPhone, std::optional<QString>("+962790000001"));
    QCOMPARE(after.payload->studentMajor, fields.payload->first().name);

    // A city that is not in the chosen country is refused with the service's message.
    request.cuntryNo = countries.payload->at(1).id;
    QCOMPARE(saveOutcome(request), "fails الدولة والمدينة والمنطقة غير متوافقة");

    // Without a session the profile read is refused: 401 is shown and the model given back.
    currentToken.clear();
    const GetStudentProfile refused = testing::run(StudentProfileRepo::getStudentProfile());
    QCOMPARE(refused.status, std::optional<bool>(false));
    // The bar carries the server's own message for 401, while the save below gives the client's
    // fixed text for the same status.
    QCOMPARE(testing::shownBars().last().message, QStringLiteral("غير مصرح"));
    // The request still holds the mismatched country, but the missing session is what gets
    // reported.
    QCOMPARE(saveOutcome(request), "fails " + kUnauthorized);
  }

 private:
  // Takes the request by value, so it lives in the coroutine for as long as the call is awaited,
  // even when the caller passes a temporary.
  static QCoro::Task<> saveRequestIgnoringOutcome(UpdateStudentProfileRequest request) {
    try {
      co_await StudentProfileRepo::updateStudentProfile(std::move(request));
    } catch (const AppError&) {
    }
  }

  // One server for the whole run, started in initTestCase; init clears its requests and answers
  // but not its data.
  FakeStudentApi api_;
  // A new folder for each test. The old directory is deleted from disk when its object is
  // replaced.
  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(ProfileRepoTest)
#include "profile_repo_test.moc"
