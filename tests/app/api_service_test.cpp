// The Student API transport against the local fake service: the headers of every kind of call, the
// JSON body, the decoding of answer bodies, failures without an answer (the time-out among them),
// checkStatus and asInt, a request that finishes after its controller was closed, and one still
// waiting when the application ends.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/remote/api_service.h"
#include "core/services/local/session_service.h"
#include "core/utils/json_cast.h"
#include "fake_student_api.h"
#include "request_at_exit.h"

#include <framework/controller.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/task.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

namespace {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
}  // namespace
// QTest carries column values as meta types, so Headers needs this declaration. The macro
// specialises a Qt template and has to stand at global scope, which is why the unnamed namespace
// closes before it and opens again after it.
Q_DECLARE_METATYPE(Headers)
namespace {


// Holds the messages logged since the last init(). It is a global because a Qt message handler is
// a plain function without an object of its own.
QStringList gLog;
QtMessageHandler gPrevious = nullptr;
// Stores the bare text without its type, so gLog.contains() has to be given a whole message, not a
// part of one. Passing the message on to the earlier handler keeps the normal test output.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  gLog << message;
  gPrevious(type, context, message);
}

// A controller that stores what its request brought, once it is back.
class Fetcher : public framework::Controller {
 public:
  explicit Fetcher(QString url) : url_(std::move(url)) {}
  // Nothing waits for the task: it suspends at the request and onInit() returns at once, so the
  // controller can be removed while its request is still out.
  void onInit() override { framework::spawn(fetch()); }
  framework::ControllerTask<> fetch() {
    const ApiResponse response = co_await ApiService::get(url_);
    // Writes to a member after the suspension. If the coroutine were resumed once the controller
    // is gone, this would write into freed memory;
    // anAnswerAfterTheControllerClosedTouchesNothing() provokes just that order.
    body = response.body();
  }
  QString url_;
  QString body;
};

}  // namespace

// Runs the ApiService coroutines to their end against one in-process server and then looks at
// three things: what the server recorded, what the caller got back and what was logged. The
// server, the log and the current token are shared by the slots, so init() brings the server's
// records and answers and the log back to a known start before a slot or data row runs. A slot
// that needs another answer replaces the one for /x after that.
class ApiServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A failure in initTestCase() makes Qt Test skip the remaining slots, so none of them runs
    // without a server.
    QVERIFY(api_.start());
    gPrevious = qInstallMessageHandler(capture);
  }
  // Qt Test calls this before a data row too, not just once for a slot, so the request counts and
  // log checks below concern a single row.
  void init() {
    testing::resetApplicationState();
    api_.clearRequests();
    api_.clearResponses();
    api_.setResponse("GET", "/x", CannedResponse::json(QJsonObject{{"status", true}}));
    api_.setResponse("POST", "/x", CannedResponse::json(QJsonObject{{"status", true}}));
    api_.setResponse("DELETE", "/x", CannedResponse::json(QJsonObject{{"status", true}}));
    gLog.clear();
  }
  // The deadline is static and outlives a slot. It is put back here and not at the end of the slot
  // that shortens it, because a failed QVERIFY or QCOMPARE returns early and would skip that line.
  void cleanup() { ApiService::setDeadlineForTesting(ApiService::kDeadlineMs); }

  void headers_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("token");
    // The list is compared as a list, so the order of the headers counts as well as their values:
    // Content-Type, Accept, then Authorization.
    QTest::addColumn<HeaderList>("expected");
    QTest::addColumn<QByteArray>("body");
    const HeaderList json{{"Content-Type", "application/json"}, {"Accept", "*/*"}};
    QTest::newRow("get") << "get" << "secret" << json << QByteArray();
    QTest::newRow("get with token")
        << "get+token" << "secret"
        << json + HeaderList{{"Authorization", "Bearer secret"}} << QByteArray();
    // The value is "Bearer " alone; the trailing blank is optional white space on the wire, which
    // servers drop.
    QTest::newRow("get with an empty token")
        << "get+token" << "" << json + HeaderList{{"Authorization", "Bearer"}} << QByteArray();
    // The call asks for the token too, yet the caller's own list wins completely: neither the two
    // default headers nor the bearer token is added.
    QTest::newRow("get with own headers replaces everything")
        << "get+headers" << "secret" << HeaderList{{"videoId", "abc"}, {"Password", ""}}
        << QByteArray();
    QTest::newRow("post without body")
        << "post+token" << "secret" << json + HeaderList{{"Authorization", "Bearer secret"}}
        << QByteArray();
    // A body changes the content type to one that names its charset. The Arabic name shows that
    // the text survives the trip as UTF-8.
    QTest::newRow("post with body")
        << "post+body" << "secret"
        << HeaderList{{"Content-Type", "application/json; charset=utf-8"}, {"Accept", "*/*"}}
        << QByteArray(R"({"PhoneNumber":"+962791234567","IsAgreementAccepted":true,"Name":"طالب"})");
    // del() is called with the URL alone; unlike get() and post() it needs no flag to send the
    // token.
    QTest::newRow("delete always carries the token")
        << "delete" << "secret" << json + HeaderList{{"Authorization", "Bearer secret"}}
        << QByteArray();
  }
  void headers() {
    QFETCH(QString, call);
    QFETCH(QString, token);
    QFETCH(HeaderList, expected);
    QFETCH(QByteArray, body);
    // The token is no argument of the calls; ApiService takes it from this global, so it must be
    // set before the request is made.
    currentToken = token;
    const QString url = api_.baseUrl() + "/x";
    ApiResponse response;
    // The row's text picks one of these calls. A text that matches none sends nothing, and the
    // check for exactly one recorded request then fails.
    if (call == "get") response = testing::run(ApiService::get(url));
    if (call == "get+token") response = testing::run(ApiService::get(url, std::nullopt, true));
    if (call == "get+headers")
      response = testing::run(ApiService::get(url, Headers{{"videoId", "abc"}, {"Password", ""}}, true));
    if (call == "post+token") response = testing::run(ApiService::post(url, std::nullopt, true));
    if (call == "post+body")
      response = testing::run(ApiService::post(url, QJsonDocument::fromJson(body).object()));
    if (call == "delete") response = testing::run(ApiService::del(url));
    QCOMPARE(response.statusCode, 200);

    const auto requests = api_.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().callerHeaders(), expected);
    if (body.isEmpty()) {
      QVERIFY(requests.first().body.isEmpty());
      // An empty POST still says how long its body is; servers may refuse it otherwise (411).
      if (call.startsWith("post")) QCOMPARE(requests.first().header("Content-Length"), "0");
    } else {
      // Bodies are compared as parsed JSON; key order on the wire does not matter.
      QCOMPARE(requests.first().json(), QJsonDocument::fromJson(body).object());
    }
    QVERIFY(gLog.contains("Response Code: 200"));
    // "secret" is the token in the rows that set one, so finding it in a line would mean that the
    // token had been logged.
    for (const QString& line : gLog) QVERIFY2(!line.contains("secret"), qPrintable(line));
  }

  void bodyDecoding_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bytes");
    // Null and empty differ here: bodyDecoding() asks isNull(), so a row expecting an empty text
    // would need "" and not QString().
    QTest::addColumn<QString>("text");  // null: reading the body fails
    QTest::newRow("json without charset is UTF-8")
        << QByteArray("application/json") << QString("«عربي»").toUtf8() << "«عربي»";
    // The byte E9 is é in ISO-8859-1, but at the end of a text it is invalid UTF-8. A wrong choice
    // of decoder therefore cannot give the expected text by chance.
    QTest::newRow("a named charset")
        << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("caf\xe9") << "café";
    // The charset stands in quotation marks, which have to be removed before the name is looked
    // up.
    QTest::newRow("named UTF-8") << QByteArray("text/plain; charset=\"utf-8\"")
                                 << QString("ب").toUtf8() << "ب";
    QTest::newRow("plain text without charset is ISO-8859-1")
        << QByteArray("text/plain") << QByteArray("caf\xe9") << "café";
    QTest::newRow("no content type is ISO-8859-1") << QByteArray() << QByteArray("\xe9") << "é";
    QTest::newRow("an unknown charset is ISO-8859-1")
        << QByteArray("text/plain; charset=x-none") << QByteArray("\xe9") << "é";
    // The byte FF never occurs in UTF-8. The row expects a failure and not a text with a
    // replacement character in it.
    QTest::newRow("invalid UTF-8 fails") << QByteArray("application/json")
                                         << QByteArray("{\"a\":\"\xff\"}") << QString();
  }
  void bodyDecoding() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    CannedResponse answer;
    answer.contentType = contentType;
    answer.body = bytes;
    api_.setResponse("GET", "/x", answer);
    // This stands outside the check for an exception: the request itself succeeds even with
    // undecodable bytes, and only body() below throws.
    const ApiResponse response = testing::run(ApiService::get(api_.baseUrl() + "/x"));
    if (text.isNull()) {
      QVERIFY_THROWS_EXCEPTION(AppError, response.body());
    } else {
      QCOMPARE(response.body(), text);
    }
  }

  // A header value is never built from text holding a line break: such a request is not sent.
  void aHeaderWithALineBreakIsNeverSent_data() {
    QTest::addColumn<QString>("token");
    // An empty list marks a row that tests the token; the slot then makes the call that sends the
    // bearer token. Otherwise the row's own headers are sent.
    QTest::addColumn<Headers>("headers");
    QTest::newRow("token with CR LF") << "abc\r\nX-Injected: 1" << Headers();
    QTest::newRow("token with LF") << "abc\nX-Injected: 1" << Headers();
    QTest::newRow("own header with CR") << "" << Headers{{"Password", "pw\rX: 1"}};
    QTest::newRow("own header name with LF") << "" << Headers{{"A\nB", "v"}};
  }
  void aHeaderWithALineBreakIsNeverSent() {
    QFETCH(QString, token);
    QFETCH(Headers, headers);
    currentToken = token;
    const QString url = api_.baseUrl() + "/x";
    QString error;
    try {
      if (headers.isEmpty()) testing::run(ApiService::get(url, std::nullopt, true));
      else testing::run(ApiService::get(url, headers));
    } catch (const AppError& e) {
      error = e.message();
    }
    // Without an exception the text stays empty and this comparison fails. The empty request list
    // after it shows that the refusal comes before anything reaches the server.
    QCOMPARE(error, QString("في ترويسة الطلب فاصل أسطر، فلم يُرسل شيء"));
    QVERIFY(api_.requests().isEmpty());
  }

  void anEmptyTokenGivesBearerAlone() {
    currentToken.clear();
    // Here the blank after "Bearer" is still present, while the matching row of headers_data()
    // expects it gone, as that one looks at what arrived. last() also fixes Authorization as the
    // final header.
    QCOMPARE(ApiService::defaultHeaders(true).last(),
             (QPair<QString, QString>("Authorization", "Bearer ")));
  }

  void failedStatusesAreReturnedNotThrown() {
    api_.setResponse("GET", "/x", CannedResponse::envelope(false, "bad", {}, 500));
    // No try block is needed: an answer with status 500 is still an answer. AppError is left for
    // requests that got none, that were refused before sending or whose body cannot be decoded.
    const ApiResponse response = testing::run(ApiService::get(api_.baseUrl() + "/x"));
    QCOMPARE(response.statusCode, 500);
    QVERIFY(!response.isSuccess());
    QVERIFY(gLog.contains("Response Code: 500"));
  }

  void noAnswerFailsWithTheClientsError_data() {
    QTest::addColumn<bool>("timeOut");
    QTest::newRow("connection refused") << false;
    QTest::newRow("no answer within the time-out") << true;
  }
  void noAnswerFailsWithTheClientsError() {
    QFETCH(bool, timeOut);
    QString url;
    if (timeOut) {
      // 300 ms instead of kDeadlineMs keeps the wait short; cleanup() restores the normal value.
      ApiService::setDeadlineForTesting(300);
      CannedResponse never;
      never.noAnswer = true;
      api_.setResponse("GET", "/x", never);
      url = api_.baseUrl() + "/x";
    } else {
      // Listening without a port number lets the system choose a free one. Once the server is
      // closed, nobody listens there and the connection is refused, with no fixed port that
      // another program might use.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost));
      url = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
      closed.close();
    }
    QString error;
    try {
      testing::run(ApiService::get(url));
    } catch (const AppError& e) {
      error = e.message();
    }
    // The wording depends on the cause, so the rows ask only for some text. The missing "Response
    // Code" line shows that no status was made up for the lost answer.
    QVERIFY(!error.isEmpty());
    QVERIFY(!gLog.join('\n').contains("Response Code"));
  }

  void checkStatusShowsOnlyFourStatuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    for (int status : {400, 401, 404, 500}) QTest::newRow(qPrintable(QString::number(status))) << status << true;
    // An error status such as 403 or 502 is treated like 200 here: no bar appears and the general
    // line goes to the log.
    for (int status : {403, 200, 302, 502}) QTest::newRow(qPrintable(QString::number(status))) << status << false;
  }
  void checkStatusShowsOnlyFourStatuses() {
    QFETCH(int, status);
    QFETCH(bool, shown);
    checkStatus("x", status);
    if (shown) {
      QCOMPARE(testing::shownBars().size(), 1);
      const auto bar = testing::shownBars().first();
      QCOMPARE(bar.title, QString("تنبيه"));
      QCOMPARE(bar.message, QString("x"));
      QCOMPARE(bar.position, framework::BarPosition::Bottom);
      QCOMPARE(bar.durationMs, 3000);
    } else {
      QVERIFY(testing::shownBars().isEmpty());
      QVERIFY(gLog.contains("Some thing Went Wrong"));
    }
  }

  void asIntIsLenient_data() {
    QTest::addColumn<QJsonValue>("value");
    // An empty optional means that the value does not count as an integer.
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("integer") << QJsonValue(7) << std::optional<qint64>(7);
    QTest::newRow("real") << QJsonValue(3.9) << std::optional<qint64>(3);
    // The fraction is cut off towards zero: -3.9 gives -3, where rounding down would give -4.
    QTest::newRow("negative real") << QJsonValue(-3.9) << std::optional<qint64>(-3);
    QTest::newRow("text") << QJsonValue("12") << std::optional<qint64>(12);
    // Text is stricter than a number: the real 3.9 becomes 3, but "1.5" is refused and not cut to
    // 1.
    QTest::newRow("text with a fraction") << QJsonValue("1.5") << std::optional<qint64>();
    QTest::newRow("bool") << QJsonValue(true) << std::optional<qint64>();
    QTest::newRow("null") << QJsonValue() << std::optional<qint64>();
    QTest::newRow("object") << QJsonValue(QJsonObject{}) << std::optional<qint64>();
    // 1e300 is far beyond the largest qint64, about 9.2e18. Converting such a double directly is
    // undefined in C++, so the range has to be checked first.
    QTest::newRow("out of range") << QJsonValue(1e300) << std::optional<qint64>();
  }
  void asIntIsLenient() {
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(asInt(value), expected);
  }

  // A request still waiting when the application ends must not leave its client's network
  // thread running while the program exits (it crashed there).
  void aRequestWaitingAtTheEndLeavesNoNetworkThread_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("Student API call") << "api";
    QTest::newRow("public address lookup") << "echo";
  }
  void aRequestWaitingAtTheEndLeavesNoNetworkThread() {
    QFETCH(QString, kind);
    // The application of this test lives on until the last slot is done, so its end cannot be
    // watched from inside a slot. The probe's report is compared instead.
    QCOMPARE(testing::reportOfProbe(QStringLiteral(TAMREL_REQUEST_AT_EXIT_PROBE), {kind}),
             testing::kNoNetworkThreadLeft);
  }

  // The order is the test: the request must have arrived, then the controller must be destroyed,
  // and only then may the answer go out.
  void anAnswerAfterTheControllerClosedTouchesNothing() {
    api_.hold(true);
    auto* fetcher = framework::Registry::add(new Fetcher(api_.baseUrl() + "/x"));
    // Waits until the server holds the request. Removing the controller earlier could end the task
    // before anything was sent, and no late answer would be tested.
    QTRY_COMPARE(api_.heldCount(), 1);
    framework::Registry::remove<Fetcher>();
    // An object given to deleteLater() normally lives until the event loop runs again. Delivering
    // these events now makes sure it is gone before the answer is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)fetcher;  // gone now; the sanitizer build reports any touch of it
    api_.hold(false);
    api_.releaseHeld();
    // The line proves that the answer was processed after the removal; without the wait the slot
    // could end before the critical moment.
    QTRY_VERIFY(gLog.contains("Response Code: 200"));
  }

 private:
  // Started once in initTestCase() and kept for the whole run, so settings made on it last until
  // init() or a slot changes them.
  FakeStudentApi api_;
};

QTEST_MAIN(ApiServiceTest)
#include "api_service_test.moc"
