// The account requests against the local fake Student API: what sign-in, sign-up and the
// WhatsApp password request send, every way their answers end, what sign-in stores and sets, the
// failed statuses shown through checkStatus, and that no password or token reaches the log.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/shared_pref.h"
#include "core/services/remote/api_service.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "features/auth/data/repo/auth_repo.h"

#include <framework/overlays.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using Store = QMap<QString, QString>;

const QString kPhone = QStringLiteral("+962791234567");
const QString kPassword = QStringLiteral("pw-Secret-1");
const QStringList kLoginKeys = {"access_token", "user_id",      "student_name", "full_name",
                                "name",         "phone_number", "auth_token"};


QStringList gLog;
QtMessageHandler gPrevious = nullptr;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  gLog << message;
  gPrevious(type, context, message);
}

// The error text of a task that must fail with AppError.
template <class T>
QString failureOf(QCoro::Task<T> task) {
  try {
    testing::run(std::move(task));
  } catch (const AppError& error) {
    return error.message();
  }
  return QStringLiteral("<no failure>");
}

CannedResponse answerOf(int status, const QByteArray& body) {
  CannedResponse answer;
  answer.status = status;
  answer.body = body;
  return answer;
}

quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

QCoro::Task<LoginModel> signIn(const QString& password = kPassword,
                               const QString& pushToken = QString()) {
  return AuthRepo::logIn("unknown", pushToken, "192.168.1.20", password, kPhone, "windows");
}

}  // namespace

class AuthRepoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    api_.data().addStudent(kPhone, kPassword, QStringLiteral("  سارة أحمد "), true);
    gPrevious = qInstallMessageHandler(capture);
  }
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    // The store is open, so "nothing stored" below is a real look into it.
    testing::run(SharedPref::init());
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    // The session of an earlier sign-in, which a failed one must leave alone.
    currentToken = QStringLiteral("old-session");
    currentStudentId = 9;
    currentStudentName = QStringLiteral("قديم");
    gLog.clear();
  }
  void cleanup() { qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8()); }
  void cleanupTestCase() { qInstallMessageHandler(gPrevious); }

  void signInAgainstTheService() {
    const LoginModel model = testing::run(
        AuthRepo::logIn("unknown", "", "192.168.1.20", "  " + kPassword + " ", " " + kPhone + "\t",
                        "windows"));

    const auto requests = api_.requestsTo("/Tamrel/Student/Api/StudentLogin");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QVERIFY(requests.first().body.isEmpty());
    const HeaderList expected{{"Content-Type", "application/json"}, {"Accept", "*/*"},
                              {"PhoneNumber", kPhone.toUtf8()},     {"Password", kPassword.toUtf8()},
                              {"FcmToken", ""},                     {"Platform", "windows"},
                              {"DeviceId", "unknown"},              {"IpAddress", "192.168.1.20"}};
    QCOMPARE(requests.first().callerHeaders(), expected);

    const QString token = api_.data().accessTokens.key(api_.data().studentByPhone(kPhone)->id);
    QVERIFY(!token.isEmpty());
    QCOMPARE(model.status, std::optional<bool>(true));
    QVERIFY(model.payload);
    QCOMPARE(model.payload->accessToken, std::optional<QString>(token));
    QCOMPARE(model.payload->isNew, std::optional<bool>(true));
    QCOMPARE(model.resolvedToken, token);

    const qint64 id = api_.data().studentByPhone(kPhone)->id;
    QCOMPARE(currentToken, token);
    QCOMPARE(currentStudentId, std::optional<qint64>(id));
    QCOMPARE(currentStudentName, std::optional<QString>("سارة أحمد"));
    const Store stored{{"access_token", token},        {"user_id", QString::number(id)},
                       {"student_name", "سارة أحمد"}, {"full_name", "سارة أحمد"},
                       {"name", "سارة أحمد"},         {"phone_number", kPhone}};
    for (const QString& key : kLoginKeys) {
      QCOMPARE(SharedPref::getString(key), stored.contains(key)
                                               ? std::optional<QString>(stored.value(key))
                                               : std::nullopt);
    }

    const QStringList lines{
        "🟣 LOGIN URL => " + api_.baseUrl() + "/Tamrel/Student/Api/StudentLogin",
        "🟣 LOGIN HEADERS => {Content-Type: application/json, Accept: */*, PhoneNumber: " +
            kPhone +
            ", Password: ***, FcmToken: , Platform: windows, DeviceId: unknown, "
            "IpAddress: 192.168.1.20}",
        "🟢 LOGIN HTTP => code=200", "================================سارة أحمد"};
    for (const QString& line : lines) QVERIFY2(gLog.contains(line), qPrintable(line));
    for (const QString& line : gLog) {
      QVERIFY2(!line.contains(kPassword), qPrintable(line));
      QVERIFY2(!line.contains(token), qPrintable(line));
      QVERIFY2(!line.contains("تم تسجيل الدخول بنجاح"), qPrintable(line));  // the body
    }
  }

  void passwordAndPushTokenHeaders() {
    // An empty password is sent as an empty header (and refused by the service here); a push
    // token goes out as FcmToken but never into the log.
    QCOMPARE(failureOf(signIn("", "push-XYZ")), QString("رقم الهاتف أو كلمة المرور غير صحيحة"));
    const RecordedRequest request = api_.requests().first();
    QVERIFY(request.hasHeader("Password"));
    QCOMPARE(request.header("Password"), QByteArray(""));
    QCOMPARE(request.header("FcmToken"), QByteArray("push-XYZ"));
    for (const QString& line : gLog) QVERIFY2(!line.contains("push-XYZ"), qPrintable(line));
  }

  void signInOutcomes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");  // null: the sign-in succeeds
    QTest::addColumn<Store>("stored");   // what a successful sign-in stores
    QTest::addColumn<std::optional<qint64>>("studentId");
    QTest::addColumn<QString>("bar");  // null: no notification

    const std::optional<qint64> unchanged = 9;
    // A successful sign-in forgets the earlier student first; without a valid id none is current.
    const std::optional<qint64> cleared;
    const QString kTalib = "طالب";
    auto stored = [&](const QString& token, const QString& userId, const QString& name,
                      const QString& phone) {
      Store store{{"access_token", token}, {"student_name", name}, {"full_name", name},
                  {"name", name},          {"phone_number", phone}};
      if (!userId.isNull()) store.insert("user_id", userId);
      return store;
    };
    auto success = [&](const char* row, const QByteArray& body, const Store& store,
                       std::optional<qint64> id) {
      QTest::newRow(row) << 200 << body << QString() << store << id << QString();
    };
    auto failure = [&](const char* row, int status, const QByteArray& body, const QString& error,
                       const QString& bar = QString()) {
      QTest::newRow(row) << status << body << error << Store() << unchanged << bar;
    };

    success("full payload",
            R"({"status":true,"resultmessage":"ok","payload":{"FullName":" سارة ","UserId":57,)"
            R"("PhoneNumber":"+962791234567","AccessToken":"tok-A","IsNew":true}})",
            stored("tok-A", "57", "سارة", kPhone), 57);
    success("UserId 0 is stored but not made current",
            R"({"status":true,"payload":{"AccessToken":"tok-B","UserId":0}})",
            stored("tok-B", "0", kTalib, ""), cleared);
    success("a negative UserId likewise",
            R"({"status":true,"payload":{"AccessToken":"tok-B","UserId":-4}})",
            stored("tok-B", "-4", kTalib, ""), cleared);
    success("UserId 12.0 is an integer",
            R"({"status":true,"payload":{"AccessToken":"tok-B","UserId":12.0}})",
            stored("tok-B", "12", kTalib, ""), 12);
    success("a blank FullName gives the default name",
            R"({"status":true,"payload":{"AccessToken":"tok-B","FullName":"   ","UserId":7,)"
            R"("PhoneNumber":null}})",
            stored("tok-B", "7", kTalib, ""), 7);
    success("a null payload with a top-level token",
            R"({"status":true,"payload":null,"token":"tok-C"})", stored("tok-C", {}, kTalib, ""),
            cleared);

    const QString failed = "فشل تسجيل الدخول";
    failure("refused with the server's message", 200,
            R"({"status":false,"resultmessage":"رقم الهاتف أو كلمة المرور غير صحيحة"})",
            "رقم الهاتف أو كلمة المرور غير صحيحة");
    failure("refused with a null message", 200, R"({"status":false,"resultmessage":null})",
            failed);
    failure("refused with an empty message", 200, R"({"status":false,"resultmessage":""})",
            failed);
    failure("no status", 200, R"({"resultmessage":"x","payload":{"AccessToken":"tok-D"}})", "x");
    failure("an empty body", 200, "", failed);
    failure("a body that is not JSON", 200, "<html>", failed);
    failure("a JSON list", 200, "[1]", failed);

    auto typeError = [](const char* key, const char* is, const char* expected) {
      return QString("Type error: \"%1\" is %2, expected %3").arg(key, is, expected);
    };
    failure("UserId as text", 200,
            R"({"status":true,"payload":{"AccessToken":"tok-T","UserId":"12"}})",
            typeError("UserId", "a text", "an integer"));
    failure("UserId with a fraction", 200,
            R"({"status":true,"payload":{"AccessToken":"tok-T","UserId":12.5}})",
            typeError("UserId", "a number", "an integer"));
    failure("status as text", 200, R"({"status":"true","payload":{"AccessToken":"tok-T"}})",
            typeError("status", "a text", "a boolean"));
    failure("resultmessage as a number", 200,
            R"({"status":true,"resultmessage":5,"payload":{"AccessToken":"tok-T"}})",
            typeError("resultmessage", "a number", "a text"));
    failure("payload as a list", 200, R"({"status":true,"token":"tok-T","payload":[]})",
            typeError("payload", "a list", "an object"));
    failure("FullName as an object", 200,
            R"({"status":true,"payload":{"AccessToken":"tok-T","FullName":{}}})",
            typeError("FullName", "an object", "a text"));
    failure("PhoneNumber as a boolean", 200,
            R"({"status":true,"payload":{"AccessToken":"tok-T","PhoneNumber":false}})",
            typeError("PhoneNumber", "a boolean", "a text"));
    failure("IsNew as text", 200,
            R"({"status":true,"payload":{"AccessToken":"tok-T","IsNew":"yes"}})",
            typeError("IsNew", "a text", "a boolean"));

    const QString error = "حدث خطأ أثناء تسجيل الدخول";
    failure("400 with the server's message", 400, R"({"status":false,"resultmessage":"bad"})",
            "bad", "bad");
    failure("401 with an empty body", 401, "", error, error);
    failure("404 with a null message", 404, R"({"resultmessage":null})", error, error);
    failure("500 that is not JSON", 500, "<html>", error, error);
    failure("400 with a number as message", 400, R"({"resultmessage":7})", "7", "7");
    failure("400 with a successful body", 400,
            R"({"status":true,"payload":{"AccessToken":"tok-X","UserId":3}})", error, error);
    failure("403 is only logged", 403, R"({"resultmessage":"ممنوع"})", "ممنوع");
    failure("502 is only logged", 502, "", error);
  }
  void signInOutcomes() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(Store, stored);
    QFETCH(std::optional<qint64>, studentId);
    QFETCH(QString, bar);
    api_.setResponse("GET", "/Tamrel/Student/Api/StudentLogin", answerOf(status, body));

    if (error.isNull()) {
      const LoginModel model = testing::run(signIn());
      QCOMPARE(model.resolvedToken, stored.value("access_token"));
      QCOMPARE(currentToken, stored.value("access_token"));
      QCOMPARE(currentStudentName, std::optional<QString>(stored.value("name")));
    } else {
      QCOMPARE(failureOf(signIn()), error);
      QVERIFY2(!error.contains("tok-"), qPrintable(error));
      QCOMPARE(currentToken, QString("old-session"));
      QCOMPARE(currentStudentName, std::optional<QString>("قديم"));
    }
    QCOMPARE(currentStudentId, studentId);
    for (const QString& key : kLoginKeys) {
      QCOMPARE(SharedPref::getString(key), stored.contains(key)
                                               ? std::optional<QString>(stored.value(key))
                                               : std::nullopt);
    }

    const QList<framework::ShownNotificationBar> bars = testing::shownBars();
    QCOMPARE(bars.size(), bar.isNull() ? 0 : 1);
    if (!bar.isNull()) {
      QCOMPARE(bars.first().title, QString("تنبيه"));
      QCOMPARE(bars.first().message, bar);
      QCOMPARE(bars.first().position, framework::BarPosition::Bottom);
    }
    if (!error.isNull() && status >= 300 && bar.isNull()) {
      QVERIFY(gLog.contains("Some thing Went Wrong"));
    }
    QVERIFY(gLog.contains("🟢 LOGIN HTTP => code=" + QString::number(status)));
    for (const QString& line : gLog) {
      QVERIFY2(!line.contains(kPassword), qPrintable(line));
      QVERIFY2(!line.contains("tok-"), qPrintable(line));
      QVERIFY2(!line.contains("987654321012"), qPrintable(line));
    }
  }

  // Every token value a sign-in answer may carry, in the payload ("AccessToken") or at the top
  // level ("token", read only when "AccessToken" is absent or null), and what sign-in does with
  // it: a token is taken only as a JSON text of the characters a bearer token may hold.
  void sessionTokenValues_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("token");  // null: the sign-in fails
    QTest::addColumn<QString>("error");
    const QString failed = "فشل تسجيل الدخول";
    auto payload = [](const QByteArray& token) {
      return R"({"status":true,"payload":{"UserId":5,"AccessToken":)" + token + "}}";
    };
    auto top = [](const QByteArray& token) {
      return R"({"status":true,"payload":{"UserId":5},"token":)" + token + "}";
    };
    auto accepted = [](const char* row, const QByteArray& answer, const QString& token) {
      QTest::newRow(row) << answer << token << QString();
    };
    auto refused = [&](const char* row, const QByteArray& answer, const QString& error) {
      QTest::newRow(row) << answer << QString() << error;
    };
    accepted("text", payload(R"("tok-A.b_c~d+e/f==")"), "tok-A.b_c~d+e/f==");
    accepted("a JWT", payload(R"("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI1In0.c2ln")"),
             "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI1In0.c2ln");
    accepted("top-level text, no AccessToken", top(R"("tok-top")"), "tok-top");
    accepted("top-level text, AccessToken null",
             R"({"status":true,"payload":{"AccessToken":null},"token":"tok-top"})", "tok-top");
    refused("empty", payload(R"("")"), failed);
    refused("empty AccessToken does not fall back to the top level",
            R"({"status":true,"payload":{"AccessToken":""},"token":"tok-top"})", failed);
    refused("top-level empty", top(R"("")"), failed);
    refused("none at all", R"({"status":true,"payload":{"UserId":5}})", failed);
    refused("top-level null", top("null"), failed);
    refused("top-level object", top(R"({"a":"tok-obj"})"), failed);
    refused("top-level number", top("987654321012"), failed);
    refused("top-level boolean", top("true"), failed);
    refused("top-level list", top(R"(["tok-list"])"), failed);
    refused("with CR LF", payload(R"("abc
X-Injected: 1")"), failed);
    refused("top-level with CR LF", top(R"("abc
X-Injected: 1")"), failed);
    refused("with a line feed only", payload(R"("abc
def")"), failed);
    refused("with non-ASCII", payload(R"("tök-ü")"), failed);
    refused("with Arabic digits", payload(R"("١٢٣")"), failed);
    refused("with a blank inside", payload(R"("tok en")"), failed);
    refused("with surrounding blanks", payload(R"(" tok ")"), failed);
    refused("with \"=\" inside", payload(R"("tok=abc")"), failed);
    // The payload's fields are read strictly: another type there is the parse's type error.
    refused("AccessToken as a number", payload("5"),
            "Type error: \"AccessToken\" is a number, expected a text");
    refused("AccessToken as an object", payload(R"({"t":"tok-obj"})"),
            "Type error: \"AccessToken\" is an object, expected a text");
  }
  void sessionTokenValues() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, token);
    QFETCH(QString, error);
    api_.setResponse("GET", "/Tamrel/Student/Api/StudentLogin", answerOf(200, answer));
    if (token.isNull()) {
      QCOMPARE(failureOf(signIn()), error);
      QCOMPARE(currentToken, QString("old-session"));
      QCOMPARE(currentStudentId, std::optional<qint64>(9));
      for (const QString& key : kLoginKeys) QVERIFY2(!SharedPref::getString(key), qPrintable(key));
      return;
    }
    QCOMPARE(testing::run(signIn()).resolvedToken, token);
    QCOMPARE(currentToken, token);
    QCOMPARE(SharedPref::getString("access_token"), std::optional<QString>(token));
    // The next request carries it as the bearer, on one header line.
    api_.setResponse("GET", "/t", CannedResponse::json(QJsonObject{}));
    testing::run(ApiService::get(api_.baseUrl() + "/t", std::nullopt, true));
    QCOMPARE(api_.requestsTo("/t").first().header("Authorization"), "Bearer " + token.toUtf8());
  }

  void loginModelMirrorsItsJson_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("mirror");
    QTest::newRow("full")
        << QByteArray(R"({"status":true,"resultmessage":"ok","payload":{"FullName":"Ali",)"
                      R"("UserId":5,"PhoneNumber":"+962791234567","AccessToken":"t","IsNew":false}})")
        << QByteArray(R"({"status":true,"resultmessage":"ok","payload":{"FullName":"Ali",)"
                      R"("UserId":5,"PhoneNumber":"+962791234567","AccessToken":"t","IsNew":false}})");
    QTest::newRow("absent and null values write null; no payload, no key")
        << QByteArray(R"({"status":null,"extra":1})")
        << QByteArray(R"({"status":null,"resultmessage":null})");
    QTest::newRow("an empty payload")
        << QByteArray(R"({"status":false,"payload":{}})")
        << QByteArray(R"({"status":false,"resultmessage":null,"payload":{"FullName":null,)"
                      R"("UserId":null,"PhoneNumber":null,"AccessToken":null,"IsNew":null}})");
  }
  void loginModelMirrorsItsJson() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, mirror);
    const LoginModel model = LoginModel::fromJson(QJsonDocument::fromJson(answer).object());
    QCOMPARE(model.toJson(), QJsonDocument::fromJson(mirror).object());
  }

  void signUpSendsTheRegistration() {
    const QString message =
        testing::run(AuthRepo().signUp("machine-1", "203.0.113.7", "+962790000001"));
    QCOMPARE(message, QString("تم إنشاء الحساب وإرسال كلمة المرور عبر واتساب"));

    const auto requests = api_.requestsTo("/Tamrel/Student/Api/CreateNewStudent");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    // The default headers and no bearer token, although a token is set.
    QCOMPARE(requests.first().callerHeaders(),
             (HeaderList{{"Content-Type", "application/json; charset=utf-8"}, {"Accept", "*/*"}}));
    const QJsonObject body{{"PhoneNumber", "+962790000001"}, {"VerificationMethods", "WhatsApp"},
                           {"IsAgreementAccepted", true},     {"DeviceId", "machine-1"},
                           {"IpAddress", "203.0.113.7"},      {"Platform", "Windows"}};
    QCOMPARE(requests.first().json(), QJsonValue(body));

    // The same number again is refused with the service's message.
    QCOMPARE(failureOf(AuthRepo().signUp("machine-1", "203.0.113.7", "+962790000001")),
             QString("رقم الهاتف مسجل مسبقاً"));
  }

  void signUpOutcomes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");  // null: the sign-up fails
    QTest::addColumn<QString>("error");
    auto ok = [](const char* row, int status, const QByteArray& body, const QString& result) {
      QTest::newRow(row) << status << body << result << QString();
    };
    auto fails = [](const char* row, int status, const QByteArray& body, const QString& error) {
      QTest::newRow(row) << status << body << QString() << error;
    };
    ok("resultMessage", 200, R"({"status":true,"resultMessage":"تم"})", "تم");
    ok("resultmessage", 200, R"({"status":true,"resultmessage":"lower"})", "lower");
    ok("both keys: resultMessage wins", 200,
       R"({"status":true,"resultMessage":"A","resultmessage":"b"})", "A");
    ok("a null resultMessage gives way", 200,
       R"({"status":true,"resultMessage":null,"resultmessage":"b"})", "b");
    ok("no message at all", 200, R"({"status":true})", "");
    ok("a number as message, as text", 201, R"({"status":true,"resultMessage":5})", "5");
    fails("refused: resultMessage wins", 200,
          R"({"status":false,"resultMessage":"A","resultmessage":"b"})", "A");
    fails("refused without message", 200, R"({"status":false})", "حدث خطأ");
    fails("refused with an empty message", 200, R"({"status":false,"resultMessage":""})",
          "حدث خطأ");
    fails("200 with an empty body", 200, "", "حدث خطأ");
    fails("200 that is not JSON", 200, "OK", "حدث خطأ");
    fails("status as text is not true", 200, R"({"status":"true","resultMessage":"m"})", "m");
    fails("500 with an empty body", 500, "", "حدث خطأ أثناء الاتصال (500)");
    fails("503 that is not JSON", 503, "<html>", "حدث خطأ أثناء الاتصال (503)");
    fails("400 with the server's message", 400,
          R"({"status":false,"resultMessage":"طلب غير صالح"})", "طلب غير صالح");
    fails("404 with resultmessage", 404, R"({"resultmessage":"x"})", "x");
    fails("500 marked successful still fails", 500, R"({"status":true,"resultMessage":"A"})",
          "A");
  }
  void signUpOutcomes() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    QFETCH(QString, error);
    api_.setResponse("POST", "/Tamrel/Student/Api/CreateNewStudent", answerOf(status, body));
    if (result.isNull()) {
      QCOMPARE(failureOf(AuthRepo().signUp("d", "i", "+962790000002")), error);
    } else {
      QCOMPARE(testing::run(AuthRepo().signUp("d", "i", "+962790000002")), result);
    }
    // Sign-up shows nothing itself.
    QVERIFY(testing::shownBars().isEmpty());
  }

  void sendOtp_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("status");  // 0: the service's own answer
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("sent");
    QTest::newRow("a known student") << "962791234567" << 0 << QByteArray("962791234567") << true;
    QTest::newRow("trimmed") << " 962791234567\t" << 0 << QByteArray("962791234567") << true;
    QTest::newRow("unknown to the service")
        << "962700000000" << 0 << QByteArray("962700000000") << false;
    QTest::newRow("URI-component encoded")
        << "+962 7(9)&x=1" << 200 << QByteArray("%2B962%207(9)%26x%3D1") << true;
    QTest::newRow("204") << "962791234567" << 204 << QByteArray("962791234567") << true;
    QTest::newRow("299") << "962791234567" << 299 << QByteArray("962791234567") << true;
    QTest::newRow("300") << "962791234567" << 300 << QByteArray("962791234567") << false;
    QTest::newRow("400") << "962791234567" << 400 << QByteArray("962791234567") << false;
    QTest::newRow("500") << "962791234567" << 500 << QByteArray("962791234567") << false;
  }
  void sendOtp() {
    QFETCH(QString, number);
    QFETCH(int, status);
    QFETCH(QByteArray, query);
    QFETCH(bool, sent);
    const QString path = "/Tamrel/Support/Api/SendPassViaWhats";
    // The answer's body is never read: a successful-looking one changes nothing.
    if (status) api_.setResponse("POST", path, answerOf(status, R"({"status":true})"));
    if (sent) {
      testing::run(AuthRepo::sendOtp(number));
    } else {
      QCOMPARE(failureOf(AuthRepo::sendOtp(number)),
               QString("فشل إرسال كلمة المرور عبر واتساب"));
    }
    const auto requests = api_.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().rawTarget, path.toUtf8() + "?StudentPhone=" + query);
    QCOMPARE(requests.first().callerHeaders(),
             (HeaderList{{"Content-Type", "application/json"},
                         {"Accept", "*/*"},
                         {"Authorization", "Bearer old-session"}}));
    QVERIFY(requests.first().body.isEmpty());
    QVERIFY(testing::shownBars().isEmpty());
  }

  void noAnswerReachesTheCallerUnchanged_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("logIn") << "logIn";
    QTest::newRow("signUp") << "signUp";
    QTest::newRow("sendOtp") << "sendOtp";
  }
  void noAnswerReachesTheCallerUnchanged() {
    QFETCH(QString, operation);
    qputenv("TAMREL_API_BASE_URL", QString("http://127.0.0.1:%1").arg(closedPort()).toUtf8());
    QString error;
    if (operation == "logIn") error = failureOf(signIn());
    if (operation == "signUp") error = failureOf(AuthRepo().signUp("d", "i", kPhone));
    if (operation == "sendOtp") error = failureOf(AuthRepo::sendOtp("962791234567"));
    // The HTTP client's own error text, none of the fixed texts.
    QVERIFY2(error.contains("refused", Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(currentToken, QString("old-session"));
    for (const QString& key : kLoginKeys) QCOMPARE(SharedPref::getString(key), std::nullopt);
    QVERIFY(testing::shownBars().isEmpty());
  }

 private:
  FakeStudentApi api_;
  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(AuthRepoTest)
#include "auth_repo_test.moc"
