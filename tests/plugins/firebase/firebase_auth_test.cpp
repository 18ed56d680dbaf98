// Firebase Authentication against the Auth emulator: anonymous sign-in, the user kept for the
// next run, token refresh, a user the service no longer knows, and a service that misbehaves.
// No token ever reaches the log.

#include "firebase_test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace firebase_testing;
using firebase_auth::AuthError;
using firebase_auth::User;

namespace {

const QString kRecordKey = QStringLiteral("firebase:authUser:%1:[DEFAULT]").arg(kApiKey);

// The claims of an id token (its middle part).
QJsonObject claims(const QString& token) {
  const QByteArray payload = token.section('.', 1, 1).toLatin1();
  return QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding)).object();
}

std::shared_ptr<shared_preferences::CredentialStore> memoryStore() {
  return std::shared_ptr<shared_preferences::CredentialStore>(shared_preferences::makeMemoryCredentialStore());
}

// A stand-in for the service that answers every request the same wrong way.
class MisbehavingService : public QObject {
 public:
  explicit MisbehavingService(QByteArray answer, bool closeAfter)
      : answer_(std::move(answer)), closeAfter_(closeAfter) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          received_ += socket->readAll();
          if (!received_.contains("\r\n\r\n") || answered_) return;
          answered_ = true;
          if (answer_.isEmpty()) return;  // never answers
          socket->write(answer_);
          if (closeAfter_) socket->disconnectFromHost();
        });
      }
    });
  }

  firebase_auth::Endpoints endpoints() const {
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    return {QUrl(base + "signUp"), QUrl(base + "token")};
  }

 private:
  QTcpServer server_;
  QByteArray answer_;
  bool closeAfter_;
  QByteArray received_;
  bool answered_ = false;
};

QByteArray httpAnswer(int status, const QByteArray& type, const QByteArray& body, qsizetype declaredLength = -1) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Collects every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      lines() << message;
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }

 private:
  QtMessageHandler previous_;
};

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
