// The shared Student API path against the fake service: addresses of the three path families with
// encoded queries, what each kind of operation sends, the envelope and its variants, strict and
// lenient reading of the answer, raw bytes, failures carrying message and status; the shared JSON
// readers; server text shown plain and short.

#include "test_support.h"

#include "core/errors/app_error.h"
#include "core/services/local/session_service.h"
#include "core/services/remote/student_api.h"
#include "core/utils/json_cast.h"
#include "core/utils/shown_text.h"
#include "fake_student_api.h"

#include <framework/overlays.h>

#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

namespace {

using Family = FakeStudentApi::Family;

// The content type defaults to JSON without a charset, so a test passes its own type only where
// the charset or a non-JSON body matters.
CannedResponse answerOf(int status, const QByteArray& body,
                        const QByteArray& contentType = "application/json") {
  CannedResponse answer;
  answer.status = status;
  answer.body = body;
  answer.contentType = contentType;
  return answer;
}

// Text that does not parse, or whose top level is a list, comes back as an empty object without
// any error. A mistyped value in a data row would therefore look like an absent key.
QJsonObject objectOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

// The data tables carry these types through Qt's meta-type system. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace and the class.
Q_DECLARE_METATYPE(ApiFamily)
Q_DECLARE_METATYPE(EnvelopeKeys)

class StudentApiTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before every other slot. The server starts first because its base address is only
  // asked for afterwards, and each request built later is expected to begin with that address.
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
  }
  // Runs before every data row as well as every plain test. Without the clearing,
  // requests().first() in addresses() would return an earlier row's request, and the count of six
  // in whatEachKindSends() would be wrong.
  void init() {
    testing::resetApplicationState();
    api_.clearRequests();
    api_.clearResponses();
  }

  void addresses_data() {
    QTest::addColumn<ApiFamily>("family");
    QTest::addColumn<QString>("operation");
    // Pairs are laid out flat to keep their order. The loops step by two and stop at i + 1 < size,
    // so a key without a value would be skipped silently.
    QTest::addColumn<QStringList>("query");  // key, value, key, value, ...
    QTest::addColumn<QString>("expected");
    QTest::newRow("student, no query") << ApiFamily::Student << "GetStudentCourse" << QStringList()
                                       << "/Tamrel/Student/Api/GetStudentCourse";
    QTest::newRow("support, a number") << ApiFamily::Support << "SendPassViaWhats"
                                       << QStringList{"StudentPhone", "962791234567"}
                                       << "/Tamrel/Support/Api/SendPassViaWhats?StudentPhone=962791234567";
    QTest::newRow("dashboard, odd spelling kept") << ApiFamily::Dashboard << "GetCuntry"
                                                  << QStringList() << "/Dashboard/Api/GetCuntry";
    QTest::newRow("two keys in order")
        << ApiFamily::Student << "GetInstructorId"
        << QStringList{"GetInstructorId", "7", "courseId", "7"}
        << "/Tamrel/Student/Api/GetInstructorId?GetInstructorId=7&courseId=7";
    // In the first value & becomes %26, = becomes %3D, # becomes %23, the blank %20, / %2F, + %2B
    // and ? %3F. Left as they are, & would start a second parameter named b and # would end the
    // query. Keys are encoded too: the Arabic letter becomes its UTF-8 bytes D9 83.
    QTest::newRow("values that would change the address are encoded")
        << ApiFamily::Student << "X" << QStringList{"a", "1&b=2#c /+?", "ك", "é"}
        << "/Tamrel/Student/Api/X?a=1%26b%3D2%23c%20%2F%2B%3F&%D9%83=%C3%A9";
  }
  void addresses() {
    QFETCH(ApiFamily, family);
    QFETCH(QString, operation);
    QFETCH(QStringList, query);
    QFETCH(QString, expected);
    ApiOperation request = ApiOperation::get(family, operation);
    // The result of query() is dropped here, so the call has to change the request itself;
    // chaining is only a convenience.
    for (qsizetype i = 0; i + 1 < query.size(); i += 2) request.query(query[i], query[i + 1]);
    QCOMPARE(request.address().pathAndQuery(), expected);
    QCOMPARE(request.address().toString(), api_.baseUrl() + expected);

    // The server receives exactly these keys and values.
    api_.setResponse("GET", expected.section('?', 0, 0), CannedResponse::json(QJsonObject{}));
    // The canned response was registered under the path alone, with the query cut off at the
    // question mark, so one response serves whatever the query holds.
    testing::run(StudentApi::send(request));
    const RecordedRequest received = api_.requests().first();
    QCOMPARE(received.path, expected.section('?', 0, 0));
    // Comparing decoded values closes the circle: %2B must come back as + and %20 as a blank,
    // which the comparison of the address text alone would not show.
    for (qsizetype i = 0; i + 1 < query.size(); i += 2)
      QCOMPARE(received.query.queryItemValue(query[i], QUrl::FullyDecoded), query[i + 1]);
  }

  void whatEachKindSends() {
    // The token is set before all six requests, so a request without an Authorization header
    // proves that the operation did not ask for it, not that there was none to send.
    currentToken = QStringLiteral("tok-1");
    const QString path = FakeStudentApi::pathOf(Family::Student, "Op");
    for (const char* method : {"GET", "POST", "DELETE"})
      api_.setResponse(method, path, CannedResponse::json(QJsonObject{}));

    // Each run() hands back a finished answer before the next request starts, so the positions 0
    // to 5 in the recorded list follow the order of these calls.
    testing::run(StudentApi::send(ApiOperation::get(ApiFamily::Student, "Op")));
    testing::run(StudentApi::send(ApiOperation::get(ApiFamily::Student, "Op").withToken()));
    testing::run(StudentApi::send(
        ApiOperation::get(ApiFamily::Student, "Op").headers({{"videoId", "g-1"}})));
    testing::run(StudentApi::send(ApiOperation::post(ApiFamily::Student, "Op")
                                      .body(QJsonObject{{"CourseId", 5}, {"Rateing", 4}})
                                      .withToken()));
    testing::run(StudentApi::send(ApiOperation::post(ApiFamily::Student, "Op")));
    // The deletion never calls withToken(), yet requests[5] below must carry the bearer header:
    // this kind sends the token by itself, while GET and POST send it on request.
    testing::run(StudentApi::send(ApiOperation::del(ApiFamily::Student, "Op").query("CourseId", 5)));

    const auto requests = api_.requests();
    QCOMPARE(requests.size(), 6);
    using H = QList<QPair<QByteArray, QByteArray>>;
    // The headers expected on a GET that names none of its own. The lists are compared whole, so
    // an extra header fails the test just as a missing one does.
    const H json{{"Content-Type", "application/json"}, {"Accept", "*/*"}};
    const QByteArray bearer = "Bearer tok-1";
    QCOMPARE(requests[0].callerHeaders(), json);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    QCOMPARE(requests[1].callerHeaders(), (json + H{{"Authorization", bearer}}));
    // Headers given by the caller replace the default pair instead of joining it: only videoId is
    // left.
    QCOMPARE(requests[2].callerHeaders(), (H{{"videoId", "g-1"}}));
    QCOMPARE(requests[3].header("Content-Type"), "application/json; charset=utf-8");
    QCOMPARE(requests[3].header("Authorization"), bearer);
    // The body is compared as parsed JSON, so the order in which the keys were written does not
    // matter.
    QCOMPARE(requests[3].json(), QJsonValue(QJsonObject{{"CourseId", 5}, {"Rateing", 4}}));
    // A POST without a body still states a length of zero.
    QCOMPARE(requests[4].header("Content-Length"), "0");
    QCOMPARE(requests[5].method, "DELETE");
    QCOMPARE(requests[5].header("Authorization"), bearer);
    QCOMPARE(requests[5].query.queryItemValue("CourseId"), QString("5"));
  }

  void envelopes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<EnvelopeKeys>("keys");
    // Three outcomes have to stay apart: true, false, and no usable status at all.
    QTest::addColumn<std::optional<bool>>("status");
    QTest::addColumn<std::optional<QString>>("message");
    using B = std::optional<bool>;
    using T = std::optional<QString>;
    // The rows below fix the lookup order. Standard reads only the lower-case keys, CamelFirst
    // prefers resultMessage over resultmessage, and CapitalFallback turns to Status and
    // ResultMessage when the lower-case keys are absent.
    const auto standard = EnvelopeKeys::Standard;
    const auto camel = EnvelopeKeys::CamelFirst;
    const auto capital = EnvelopeKeys::CapitalFallback;
    QTest::newRow("standard") << QByteArray(R"({"status":true,"resultmessage":"ok"})") << standard
                              << B(true) << T("ok");
    QTest::newRow("a number as message, in its text form")
        << QByteArray(R"({"status":false,"resultmessage":12})") << standard << B(false) << T("12");
    QTest::newRow("null message is none") << QByteArray(R"({"resultmessage":null})") << standard
                                          << B() << T();
    QTest::newRow("status as text is no status")
        << QByteArray(R"({"status":"true"})") << standard << B() << T();
    QTest::newRow("standard ignores resultMessage")
        << QByteArray(R"({"resultMessage":"camel"})") << standard << B() << T();
    QTest::newRow("camel first")
        << QByteArray(R"({"resultmessage":"lower","resultMessage":"camel"})") << camel << B()
        << T("camel");
    // A null counts as absent, so the lookup moves on to the next spelling instead of stopping
    // with no message.
    QTest::newRow("camel falls back to lower")
        << QByteArray(R"({"resultmessage":"lower","resultMessage":null})") << camel << B()
        << T("lower");
    QTest::newRow("capital fallbacks")
        << QByteArray(R"({"Status":true,"ResultMessage":"cap"})") << capital << B(true)
        << T("cap");
    // The lower-case status is false and still wins over a capital true: presence decides the
    // fallback, not truth. A lookup that chained the two values with a logical or would give true
    // here.
    QTest::newRow("lower case wins over capital")
        << QByteArray(R"({"status":false,"Status":true,"resultmessage":"l","ResultMessage":"c"})")
        << capital << B(false) << T("l");
    QTest::newRow("not JSON reads as an empty envelope") << QByteArray("<html>") << camel << B()
                                                         << T();
  }
  void envelopes() {
    QFETCH(QByteArray, body);
    QFETCH(EnvelopeKeys, keys);
    QFETCH(std::optional<bool>, status);
    QFETCH(std::optional<QString>, message);
    api_.setResponse("GET", "/Tamrel/Student/Api/Env", answerOf(200, body));
    const ApiAnswer answer = testing::run(StudentApi::send(ApiOperation::get(ApiFamily::Student, "Env")));
    const Envelope envelope = answer.envelope(keys);
    QCOMPARE(envelope.status, status);
    QCOMPARE(envelope.message, message);
    // An empty optional compared with true gives false, so an envelope without a boolean status is
    // not ok, even though the HTTP status here is 200.
    QCOMPARE(envelope.ok(), status == true);
  }

  void strictAndLenientReading_data() {
    QTest::addColumn<QByteArray>("body");
    // Null and empty differ here: isNull() on this column selects the success branch of the test,
    // so a row that must fail needs a real message.
    QTest::addColumn<QString>("strictError");  // null: the strict reading succeeds
    QTest::newRow("an object") << QByteArray(R"({"a":1})") << QString();
    QTest::newRow("empty") << QByteArray() << "The answer is not valid JSON: illegal value";
    QTest::newRow("HTML") << QByteArray("<html>") << "The answer is not valid JSON: illegal value";
    // A list parses and is refused for its type, whereas the bare number in the next row is
    // already refused as invalid JSON. The two messages keep these stages apart.
    QTest::newRow("a list") << QByteArray("[1]") << "The answer is not a JSON object";
    QTest::newRow("a bare number") << QByteArray("5") << "The answer is not valid JSON: illegal value";
    // The byte FF occurs nowhere in valid UTF-8, so this body fails while it is turned into text,
    // before any JSON is parsed.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"a\":\"\xff\"}")
                                   << "the answer is not valid text";
  }
  void strictAndLenientReading() {
    QFETCH(QByteArray, body);
    QFETCH(QString, strictError);
    // Status 404 shows two things at once: send() returns an answer for an error status instead of
    // throwing, and a body can be read whatever the status was.
    api_.setResponse("GET", "/Tamrel/Student/Api/Read", answerOf(404, body));
    const ApiAnswer answer =
        testing::run(StudentApi::send(ApiOperation::get(ApiFamily::Student, "Read")));
    QCOMPARE(answer.statusCode(), 404);
    // The lenient reading is empty for exactly those bodies that the strict one refuses; it never
    // throws for them.
    QCOMPARE(answer.lenientObject().has_value(), strictError.isNull());
    if (strictError.isNull()) {
      QCOMPARE(answer.object(), objectOf(body));
      return;
    }
    QCOMPARE(answer.objectOrEmpty(), QJsonObject());
    // Every strict reading fails alike, however often it is asked.
    for (int reading = 0; reading < 2; ++reading) {
      try {
        answer.object();
        // QFAIL records the failure and leaves the function, so it cannot be mistaken for the
        // AppError expected below.
        QFAIL("the strict reading accepted it");
      } catch (const AppError& error) {
        QCOMPARE(error.message(), strictError);
        // A body that cannot be decoded as text gives an error without a status; the JSON errors
        // carry the 404 of the answer.
        QCOMPARE(error.statusCode(), strictError == "the answer is not valid text"
                                         ? std::nullopt
                                         : std::optional<int>(404));
      }
    }
  }

  // The JSON of an answer is read in the answer's charset: bytes taken as UTF-8 only where the
  // text is UTF-8.
  void objectsInTheAnswersCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("value");  // the object's "a"
    QTest::newRow("json without charset is UTF-8")
        << QByteArray("application/json") << QByteArray("{\"a\":\"\xc3\xa9\"}") << "é";
    QTest::newRow("a UTF-8 byte order mark")
        << QByteArray("application/json") << QByteArray("\xef\xbb\xbf{\"a\":\"x\"}") << "x";
    // The charset name is accepted in quotes and in capitals.
    QTest::newRow("named UTF-8") << QByteArray("text/plain; charset=\"UTF-8\"")
                                 << QByteArray("{\"a\":\"\xc3\xa9\"}") << "é";
    // The single byte E9 is é in ISO-8859-1 but an incomplete sequence in UTF-8, so this row fails
    // if the named charset is ignored.
    QTest::newRow("named ISO-8859-1") << QByteArray("application/json; charset=ISO-8859-1")
                                      << QByteArray("{\"a\":\"caf\xe9\"}") << "café";
    // The same two bytes, C3 A9, as in the first row. There they form one é; here each byte is a
    // character of its own, U+00C3 and U+00A9. Only the content type differs.
    QTest::newRow("plain text without charset is ISO-8859-1")
        << QByteArray("text/plain") << QByteArray("{\"a\":\"\xc3\xa9\"}") << "\u00c3\u00a9";
    QTest::newRow("an unknown charset is ISO-8859-1")
        << QByteArray("application/json; charset=x-none") << QByteArray("{\"a\":\"\xc3\xa9\"}")
        << "\u00c3\u00a9";
  }
  void objectsInTheAnswersCharset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    api_.setResponse("GET", "/Tamrel/Student/Api/Read", answerOf(200, body, contentType));
    const ApiAnswer answer =
        testing::run(StudentApi::send(ApiOperation::get(ApiFamily::Student, "Read")));
    QCOMPARE(answer.object().value("a").toString(), value);
  }

  // A playlist comes back as its raw bytes, with the answer's headers.
  void rawBytesAndHeaders() {
    // The final byte FF is not valid UTF-8. A trip through text would replace it, so equality
    // below shows that the bytes were never decoded.
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\nhttp://127.0.0.1/a.ts\n\xff";
    CannedResponse answer = answerOf(200, playlist, "application/vnd.apple.mpegurl");
    answer.headers = {{"X-Request", "7"}};
    api_.setResponse("GET", "/Tamrel/Student/Api/GetVideo", answer);
    const ApiAnswer got = testing::run(StudentApi::send(
        ApiOperation::get(ApiFamily::Student, "GetVideo").headers({{"videoId", "abc"}})));
    QCOMPARE(got.bytes(), playlist);
    // The header was set as X-Request and is asked for in lower case: the lookup ignores case.
    QCOMPARE(got.response().header("x-request"), "7");
  }

  void failCarriesMessageAndStatus() {
    api_.setResponse("POST", "/Tamrel/Student/Api/F", answerOf(409, R"({"resultmessage":"m"})"));
    const ApiAnswer answer = testing::run(StudentApi::send(ApiOperation::post(ApiFamily::Student, "F")));
    try {
      // The fallback "x" would show up in the comparison with "m" if the envelope had not been
      // read, so this line also checks the message's way from body to error.
      answer.fail(answer.envelope().message.value_or("x"));
      QFAIL("fail() returned");
    } catch (const AppError& error) {
      QCOMPARE(error.message(), QString("m"));
      QCOMPARE(error.statusCode(), std::optional<int>(409));
    }
  }

  void strictReaders_data() {
    QTest::addColumn<QString>("reader");
    // Raw JSON placed after the key "k". Empty bytes stand for an object without the key, which is
    // a different case from the literal null.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");  // the value read, "none", or the type error
    // Builds the full message: error("a number", "a text") gives Type error: "k" is a number,
    // expected a text.
    const auto error = [](const char* is, const char* expected) {
      return QString("Type error: \"k\" is %1, expected %2").arg(is, expected);
    };
    QTest::newRow("text") << "text" << QByteArray(R"("a")") << "a";
    QTest::newRow("text absent") << "text" << QByteArray() << "none";
    QTest::newRow("text null") << "text" << QByteArray("null") << "none";
    QTest::newRow("text given a number") << "text" << QByteArray("5") << error("a number", "a text");
    QTest::newRow("bool") << "bool" << QByteArray("false") << "false";
    QTest::newRow("bool given text") << "bool" << QByteArray(R"("true")") << error("a text", "a boolean");
    QTest::newRow("integer") << "integer" << QByteArray("12") << "12";
    // What counts is whether the value is whole, not how it is written: 12.0 passes as 12 and 12.5
    // in the next row is refused.
    QTest::newRow("integer 12.0") << "integer" << QByteArray("12.0") << "12";
    QTest::newRow("integer with a fraction") << "integer" << QByteArray("12.5") << error("a number", "an integer");
    // As a double, 1e300 is whole but fits no 64-bit integer. Converting such a double is
    // undefined in C++, so the range has to be checked before the conversion.
    QTest::newRow("integer out of range") << "integer" << QByteArray("1e300") << error("a number", "an integer");
    QTest::newRow("integer given text") << "integer" << QByteArray(R"("12")") << error("a text", "an integer");
    QTest::newRow("truncated 4.9") << "truncated" << QByteArray("4.9") << "4";
    // Cut toward zero: rounding down would give -5.
    QTest::newRow("truncated -4.9") << "truncated" << QByteArray("-4.9") << "-4";
    QTest::newRow("truncated given text") << "truncated" << QByteArray(R"("4")") << error("a text", "a number");
    QTest::newRow("object given a list") << "object" << QByteArray("[]") << error("a list", "an object");
    QTest::newRow("list given an object") << "list" << QByteArray("{}") << error("an object", "a list");
    QTest::newRow("list of records") << "list" << QByteArray(R"([{"k":"a"},{"k":"b"}])") << "a,b";
    // One bad element fails the whole list, and the error names its place counted from zero: the 3
    // is the second element, hence k[1].
    QTest::newRow("list with a non-object") << "list" << QByteArray(R"([{"k":"a"},3])")
                                            << QString("Type error: \"k[1]\" is a number, expected an object");
    QTest::newRow("lenient text of a number") << "lenient" << QByteArray("5") << "5";
    QTest::newRow("lenient text of a real") << "lenient" << QByteArray("2.5") << "2.5";
    QTest::newRow("lenient text of an object") << "lenient" << QByteArray(R"({"a":1})") << R"({"a":1})";
    QTest::newRow("lenient int of text") << "asInt" << QByteArray(R"(" 12 ")") << "12";
    QTest::newRow("lenient int of a real") << "asInt" << QByteArray("-3.9") << "-3";
    // A real number is cut to an integer, as -3.9 above, but text must itself be an integer: "1.5"
    // gives none, while blanks around "12" are accepted.
    QTest::newRow("lenient int of 1.5 text") << "asInt" << QByteArray(R"("1.5")") << "none";
  }
  void strictReaders() {
    struct Record {
      QString k;
      // The parameter hides the namespace of the same name, but a name before :: is looked up only
      // among namespaces and types, so json::textAt still resolves.
      static Record fromJson(const QJsonObject& json) { return {json::textAt(json, "k").value_or("")}; }
    };
    QFETCH(QString, reader);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // For example, the bytes 5 become {"k":5}.
    const QJsonObject object = value.isEmpty() ? QJsonObject() : objectOf("{\"k\":" + value + "}");
    // Gives the readers' different optional types one text form to compare. The branches are
    // chosen at compile time, since QString::number has no overload for a QString.
    const auto show = [](const auto& optional) -> QString {
      if (!optional) return "none";
      if constexpr (std::is_same_v<std::decay_t<decltype(*optional)>, bool>)
        return *optional ? "true" : "false";
      else if constexpr (std::is_same_v<std::decay_t<decltype(*optional)>, QString>)
        return *optional;
      else
        return QString::number(*optional);
    };
    QString got;
    // A type error ends up in the same variable as a value, so each row needs a single expected
    // text for either outcome.
    try {
      if (reader == "text") got = show(json::textAt(object, "k"));
      if (reader == "bool") got = show(json::boolAt(object, "k"));
      if (reader == "integer") got = show(json::integerAt(object, "k"));
      if (reader == "truncated") got = show(json::truncatedAt(object, "k"));
      if (reader == "object") got = json::objectAt(object, "k") ? "object" : "none";
      if (reader == "lenient") got = show(json::lenientTextAt(object, "k"));
      if (reader == "asInt") got = show(json::lenientIntAt(object, "k"));
      if (reader == "list") {
        QStringList names;
        for (const Record& r : json::listAt<Record>(object, "k").value_or(QList<Record>())) names << r.k;
        got = names.join(',');
      }
    } catch (const AppError& error) {
      got = error.message();
    }
    QCOMPARE(got, expected);
  }

  // Server text is shown plain (never as markup), without the controls that embed, override or
  // isolate a direction, and at most kMaxShownTextLength characters long.
  void serverTextIsShownPlainAndShort_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString html = "<h1 style='color:red'>خطأ</h1><a href='http://x'>link</a>";
    QTest::newRow("markup") << html << html;
    QTest::newRow("exactly the limit") << QString(kMaxShownTextLength, u'م')
                                       << QString(kMaxShownTextLength, u'م');
    // The ellipsis is added after the cut, so the shown text is the limit plus one character. The
    // row before, exactly at the limit, gets none.
    QTest::newRow("5 MB") << QString(5 * 1024 * 1024, u'x')
                          << QString(kMaxShownTextLength, u'x') + QChar(0x2026);
    // A character outside the basic plane is never cut in half.
    QTest::newRow("a cut through a surrogate pair")
        << QString(kMaxShownTextLength - 1, u'a') + QString::fromUtf8("😀😀")
        << QString(kMaxShownTextLength - 1, u'a') + QChar(0x2026);
    QString controls;
    for (char16_t c : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069})
      controls += QChar(c);
    // U+202E turns the following text around, so this executable would be displayed as
    // photoexe.png. With the control removed the real ending is visible.
    QTest::newRow("a file name turned around") << QString::fromUtf16(u"photo\u202Egnp.exe") << "photognp.exe";
    QTest::newRow("every direction control") << "a" + controls + "b" << "ab";
    // U+200F and U+200E are marks, not embeddings, overrides or isolates, so they pass through
    // unchanged.
    QTest::newRow("marks stay") << QString::fromUtf16(u"\u200Fنص\u200E x") << QString::fromUtf16(u"\u200Fنص\u200E x");
    // Nine controls on each side make the input 18 characters longer than the limit. Cutting
    // before removing them would lose letters and add an ellipsis.
    QTest::newRow("controls do not count toward the limit")
        << controls + QString(kMaxShownTextLength, u'م') + controls
        << QString(kMaxShownTextLength, u'م');
  }
  void serverTextIsShownPlainAndShort() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The cleaning happens within AppError itself. In the surrogate row each emoji takes two
    // UTF-16 units, so a cut exactly at the limit would leave half of the first one; the cut moves
    // back by one unit instead.
    QCOMPARE(AppError(message).message(), shown);
    // An exception of another type gets the same treatment, after a trip through UTF-8.
    QCOMPARE(errorText(std::runtime_error(message.toStdString())), shown);

    QWidget host;
    host.resize(1280, 720);
    host.show();
    framework::setOverlayHost(&host);
    checkStatus(message, 400);
    QCOMPARE(testing::shownBars().last().message, shown);
    QLabel* label = nullptr;
    // The label may appear only after events have run, so the lookup is repeated until it
    // succeeds. The inner parentheses mark the assignment as intended.
    QTRY_VERIFY((label = host.findChild<QLabel*>("notificationBarMessage")));
    // A label left on Qt's automatic format would render the markup row as rich text, although its
    // text() would still match.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), shown);
    // The bars are cleared while the host widget still exists, and the host is unset before the
    // local widget goes out of scope; otherwise the overlays would keep a dangling pointer.
    framework::resetOverlays();
    framework::setOverlayHost(nullptr);
  }

  // Names and titles are cut at kMaxShownNameLength, after the direction controls have gone.
  void namesAreShownShort() {
    QCOMPARE(shownName(QString(kMaxShownNameLength, u'س')), QString(kMaxShownNameLength, u'س'));
    QCOMPARE(shownName(QString(1024 * 1024, u'س')),
             QString(kMaxShownNameLength, u'س') + QChar(0x2026));
    QCOMPARE(shownName(QString::fromUtf16(u"\u2067أحمد\u2069")), QString("أحمد"));
  }

 private:
  // One server serves the whole class. It has to live as long as the tests run, since the base
  // address in the environment points to it.
  FakeStudentApi api_;
};

// The tests create widgets, so a QApplication is needed, which this macro sets up when Qt Widgets
// is in use. The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(StudentApiTest)
#include "student_api_test.moc"
