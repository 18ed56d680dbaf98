// Firebase Authentication against the Auth emulator: anonymous sign-in, the user kept for the
// next run, token refresh, a user the service no longer knows, a service that misbehaves, and a
// sign-in still waiting when the application ends.
// No token ever reaches the log.

#include "firebase_test_support.h"
#include "log_capture.h"
#include "request_at_exit.h"

#include <engine/components.h>
#include <firebase_core/firebase_core.h>
#include <plugins/registrations.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace firebase_testing;
using firebase_auth::AuthError;
using firebase_auth::User;
using testing::LogCapture;

namespace {

const QString kRecordKey = QStringLiteral("firebase:authUser:%1:[DEFAULT]").arg(kApiKey);

// The claims of an id token (its middle part).
QJsonObject claims(const QString& token) {
  const QByteArray payload = token.section('.', 1, 1).toLatin1();
  return QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding)).object();
}


// A stand-in for the service: every sign-up gets `answer`, every token refresh `refreshAnswer`
// (by default the same).
class MisbehavingService : public QObject {
 public:
  explicit MisbehavingService(QByteArray answer, bool closeAfter, QByteArray refreshAnswer = {})
      : answer_(std::move(answer)),
        refreshAnswer_(refreshAnswer.isEmpty() ? answer_ : std::move(refreshAnswer)),
        closeAfter_(closeAfter) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
          *received += socket->readAll();
          // One request per connection: the answer closes it.
          if (!received->contains("\r\n\r\n") || socket->property("answered").toBool()) return;
          socket->setProperty("answered", true);
          const bool refresh = received->left(received->indexOf("\r\n")).contains("/token");
          const QByteArray& answer = refresh ? refreshAnswer_ : answer_;
          if (answer.isEmpty()) return;  // never answers
          socket->write(answer);
          if (closeAfter_) socket->disconnectFromHost();
        });
      }
    });
  }

  firebase_auth::Endpoints endpoints() const { return {QUrl(base() + "signUp"), QUrl(base() + "token")}; }
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QString base() const { return QStringLiteral("http://%1/").arg(address()); }

  QTcpServer server_;
  QByteArray answer_;
  QByteArray refreshAnswer_;
  bool closeAfter_;
};

QByteArray httpAnswer(int status, const QByteArray& type, const QByteArray& body, qsizetype declaredLength = -1) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// Skips the calling test function when the emulators could not be started (QSKIP only ends the
// function it is written in, so this cannot be a helper function).
#define REQUIRE_EMULATORS()                                                                \
  do {                                                                                     \
    if (!emulators_.unavailable.isEmpty())                                                 \
      QSKIP(qPrintable("no emulators: " + emulators_.unavailable));                        \
  } while (false)

class FirebaseAuthTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { emulators_ = Emulators::fromFixture(); }

  void signsInAnonymouslyAndKeepsTheUserForTheNextRun() {
    REQUIRE_EMULATORS();
    auto store = memoryStore();
    auto auth = makeAuth(store);
    QCOMPARE(await(auth->currentUser()), std::nullopt);
    QCOMPARE(await(auth->idToken()), std::nullopt);

    const User user = await(auth->signInAnonymously());
    QVERIFY(!user.uid.isEmpty());
    QCOMPARE(await(auth->currentUser()), std::optional<User>(user));
    const QString token = await(auth->idToken()).value();
    QCOMPARE(claims(token).value("user_id").toString(), user.uid);
    QCOMPARE(claims(token).value("firebase").toObject().value("sign_in_provider").toString(), QString("anonymous"));

    // The credential store holds the user and its refresh token, not the short-lived id token.
    const QJsonObject record = QJsonDocument::fromJson(await(store->read(kRecordKey)).value().toUtf8()).object();
    QCOMPARE(record.value("uid").toString(), user.uid);
    QVERIFY(!record.value("refreshToken").toString().isEmpty());
    QVERIFY(!record.keys().contains("idToken"));

    auto nextRun = makeAuth(store);
    QCOMPARE(await(nextRun->currentUser()), std::optional<User>(user));
    QCOMPARE(claims(await(nextRun->idToken()).value()).value("user_id").toString(), user.uid);
  }

  void refreshesTheIdTokenWhenAsked() {
    REQUIRE_EMULATORS();
    auto auth = makeAuth();
    const User user = await(auth->signInAnonymously());
    const QString first = await(auth->idToken()).value();
    QCOMPARE(await(auth->idToken()).value(), first);  // still fresh: no new one
    QTest::qWait(1100);                                // the issue time is counted in seconds
    const QString refreshed = await(auth->idToken(true)).value();
    QVERIFY(refreshed != first);
    QCOMPARE(claims(refreshed).value("user_id").toString(), user.uid);
    QVERIFY(claims(refreshed).value("iat").toInteger() > claims(first).value("iat").toInteger());
  }

  void forgetsAUserTheServiceNoLongerKnows() {
    REQUIRE_EMULATORS();
    auto store = memoryStore();
    await(store->write(kRecordKey, "{\"uid\":\"ghost\",\"refreshToken\":\"not-a-refresh-token\"}"));
    auto auth = makeAuth(store);
    QCOMPARE(await(auth->currentUser()), std::nullopt);
    QCOMPARE(await(store->read(kRecordKey)), std::nullopt);
    // Signing in again works as for a new student.
    QVERIFY(!await(auth->signInAnonymously()).uid.isEmpty());
  }

  void reportsAServiceThatMisbehaves_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("code");
    QTest::newRow("refused") << httpAnswer(400, "application/json",
                                           "{\"error\":{\"code\":400,\"message\":\"OPERATION_NOT_ALLOWED : anonymous users are disabled\"}}")
                             << true << "operation-not-allowed";
    QTest::newRow("not JSON") << httpAnswer(200, "application/json", "{not json") << true << "internal-error";
    QTest::newRow("JSON without tokens") << httpAnswer(200, "application/json", "{\"localId\":\"u1\"}") << true
                                         << "internal-error";
    QTest::newRow("server error page") << httpAnswer(500, "text/html", "<html>oops</html>") << true
                                       << "internal-error";
    QTest::newRow("cut short") << httpAnswer(200, "application/json", "{\"idToken\":\"abc", 500) << true
                               << "network-request-failed";
    QTest::newRow("huge") << httpAnswer(200, "application/json", QByteArray(300 * 1024, ' ')) << true
                          << "internal-error";
    QTest::newRow("silent") << QByteArray() << false << "network-request-failed";
  }

  void reportsAServiceThatMisbehaves() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, close);
    QFETCH(QString, code);
    MisbehavingService service(answer, close);
    firebase_auth::AuthSettings settings;
    settings.apiKey = [] { return std::optional<QString>(kApiKey); };
    settings.endpoints = service.endpoints();
    settings.requestTimeoutMs = 500;
    settings.maxAnswerBytes = 64 * 1024;
    auto auth = firebase_auth::makeFirebaseAuth(settings, shared_preferences::makeMemoryCredentialStore());
    try {
      await(auth->signInAnonymously(), 10000);
      QFAIL("the sign-in succeeded");
    } catch (const AuthError& error) {
      QCOMPARE(error.code(), code);
      QVERIFY(!error.message().contains(kApiKey));
    }
    QCOMPARE(await(auth->currentUser()), std::nullopt);
  }

  // A sign-in still waiting when the application ends must not leave the component's network
  // thread running while the program exits.
  void aSignInWaitingAtTheEndLeavesNoNetworkThread() {
    QCOMPARE(testing::reportOfProbe(QStringLiteral(TAMREL_AUTH_AT_EXIT_PROBE)),
             testing::kNoNetworkThreadLeft);
  }

  void needsTheDefaultApp() {
    firebase_auth::AuthSettings settings;
    settings.apiKey = [] { return std::optional<QString>(); };
    auto auth = firebase_auth::makeFirebaseAuth(settings, shared_preferences::makeMemoryCredentialStore());
    try {
      await(auth->signInAnonymously());
      QFAIL("signed in without Firebase");
    } catch (const AuthError& error) {
      QCOMPARE(error.code(), QString("no-app"));
    }
  }

  // The component as the host registers it, with a credential store that fails every request (no
  // session bus), so that the user lives in memory and a removal from the store is only logged:
  // no log line holds the web API key, which names the user's record there.
  void noLogLineHoldsTheApiKey() {
    const QString apiKey = QStringLiteral("AIzaTestOnlyKey-7f3e9c1d");
    const QByteArray signUp = httpAnswer(
        200, "application/json",
        R"({"localId":"u1","idToken":"id-1","refreshToken":"refresh-1","expiresIn":"3600"})");
    const QByteArray refused = httpAnswer(400, "application/json",
                                          R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN"}})");
    MisbehavingService service(signUp, true, refused);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray emulator = qgetenv("FIREBASE_AUTH_EMULATOR_HOST");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("FIREBASE_AUTH_EMULATOR_HOST", service.address().toUtf8());
    auto& registry = engine::ComponentRegistry::instance();
    {
      engine::DirectRegistrar core(plugins::kFirebaseCore);
      plugins::registerFirebaseCore(&core);
      engine::DirectRegistrar auth(plugins::kFirebaseAuth);
      plugins::registerFirebaseAuth(&auth);
    }
    firebase_core::FirebaseOptions options;
    options.apiKey = apiKey;
    options.projectId = QStringLiteral("demo-test");
    await(registry.get<firebase_core::FirebaseCore>(plugins::kFirebaseCore)->initializeApp(options));
    auto auth = registry.get<firebase_auth::FirebaseAuth>(plugins::kFirebaseAuth);
    {
      LogCapture capture;
      QCOMPARE(await(auth->signInAnonymously()).uid, QString("u1"));
      // The service no longer knows the user: it is forgotten, and its record removed.
      QVERIFY_THROWS_EXCEPTION(AuthError, await(auth->idToken(true)));
      QTRY_VERIFY2(LogCapture::text().contains("could not remove"), qPrintable(LogCapture::text()));
      QVERIFY2(!LogCapture::text().contains(apiKey), qPrintable(LogCapture::text()));
    }
    auth.reset();
    registry.remove(plugins::kFirebaseAuth);
    registry.remove(plugins::kFirebaseCore);
    for (const auto& [name, value] : {std::pair{"DBUS_SESSION_BUS_ADDRESS", bus}, {"FIREBASE_AUTH_EMULATOR_HOST", emulator}})
      value.isNull() ? qunsetenv(name) : qputenv(name, value);
  }

  void noTokenReachesTheLog() {
    REQUIRE_EMULATORS();
    auto store = memoryStore();
    QStringList secrets;
    {
      LogCapture capture;
      auto auth = makeAuth(store);
      await(auth->signInAnonymously());
      secrets << await(auth->idToken()).value();
      secrets << QJsonDocument::fromJson(await(store->read(kRecordKey)).value().toUtf8())
                     .object().value("refreshToken").toString();
      QTest::qWait(1100);
      secrets << await(auth->idToken(true)).value();
      // A rejected stored user, logged when it is dropped.
      auto broken = memoryStore();
      await(broken->write(kRecordKey, "{\"uid\":\"ghost\",\"refreshToken\":\"secret-refresh-token\"}"));
      secrets << "secret-refresh-token";
      QCOMPARE(await(makeAuth(broken)->currentUser()), std::nullopt);
    }
    const QString log = LogCapture::lines().join('\n');
    QVERIFY2(log.contains("no longer valid"), qPrintable(log));
    for (const QString& secret : secrets) {
      QVERIFY(!secret.isEmpty());
      QVERIFY2(!log.contains(secret), "a token was logged");
      QVERIFY2(!log.contains(secret.left(24)), "part of a token was logged");
    }
  }

 private:
  Emulators emulators_;
};

QTEST_GUILESS_MAIN(FirebaseAuthTest)
#include "firebase_auth_test.moc"
