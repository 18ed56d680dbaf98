// The session service: what start-up and the splash read from the store, the bearer-token rule,
// and sign-out, which clears the token in memory before the store is asked anything and removes
// every stored copy of it, even when the store fails.

#include "test_support.h"

#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/onboarding_stage.h"

#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QtTest>

namespace {

using Store = QMap<QString, QString>;

// A credential store that records what it was asked, with the session token of that moment, and
// fails the removals it is told to.

}  // namespace

// Lets Store serve as a test data column. The macro specialises a Qt template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Store)

class SessionServiceTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row too, so values stored by one row are not carried into the next.
  // secrets_ is fetched again each time, since it belongs to the folder and components just set
  // up.
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    secrets_ = testing::useRecordingSecrets(*folder_);
  }

  // The two token columns follow the two steps of start-up: what restore() leaves in memory, and
  // what adoptStoredAuthToken() makes of it.
  void startUpReadsTheSession_data() {
    QTest::addColumn<Store>("stored");
    QTest::addColumn<std::optional<qint64>>("studentId");
    QTest::addColumn<QString>("tokenAfterRestore");
    QTest::addColumn<QString>("tokenAfterAdopt");
    using Id = std::optional<qint64>;
    QTest::newRow("first run") << Store() << Id() << "" << "";
    // A partly numeric id counts as none; it is not cut down to 12.
    QTest::newRow("a studentId with a letter") << Store{{"studentId", "12a"}} << Id() << "" << "";
    // An empty auth_token does not replace the token already restored, so "t-old" stays after both
    // steps.
    QTest::newRow("token, empty auth_token")
        << Store{{"studentId", "12"}, {"token", "t-old"}, {"auth_token", ""}} << Id(12) << "t-old"
        << "t-old";
    // restore() takes "t-old" from token and ignores auth_token; the second step then replaces it
    // with " t-new ", untrimmed.
    QTest::newRow("auth_token wins, blanks kept")
        << Store{{"token", "t-old"}, {"auth_token", " t-new "}} << Id() << "t-old" << " t-new ";
  }
  void startUpReadsTheSession() {
    QFETCH(Store, stored);
    QFETCH(std::optional<qint64>, studentId);
    QFETCH(QString, tokenAfterRestore);
    QFETCH(QString, tokenAfterAdopt);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      testing::run(SharedPref::setString(it.key(), it.value()));
    // A leftover value, so that the rows expecting an empty token show that restore() clears
    // memory when nothing is stored.
    currentToken = "before";
    SessionService::restore();
    QCOMPARE(currentStudentId, studentId);
    QCOMPARE(currentToken, tokenAfterRestore);
    SessionService::adoptStoredAuthToken();
    QCOMPARE(currentToken, tokenAfterAdopt);
  }

  void whatTheSplashReads_data() {
    QTest::addColumn<Store>("stored");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<QString>("stage");
    QTest::newRow("nothing") << Store() << qint64(0) << "none";
    // The blanks around the id are dropped, " 12 " giving 12, and that number completes the key
    // onboarding_stage_12.
    QTest::newRow("an id with blanks, stage profile")
        << Store{{"user_id", " 12 "}, {"onboarding_stage_12", "profile"}} << qint64(12)
        << "profile";
    // An unreadable id gives 0, the same as no id at all, and the stage falls back to "none".
    QTest::newRow("an id that is not a number") << Store{{"user_id", "x"}} << qint64(0) << "none";
  }
  void whatTheSplashReads() {
    QFETCH(Store, stored);
    QFETCH(qint64, userId);
    QFETCH(QString, stage);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      testing::run(SharedPref::setString(it.key(), it.value()));
    QCOMPARE(SessionService::storedUserId(), userId);
    QCOMPARE(SessionService::storedStage(userId), stage);
  }

  // The column lists the keys whose removal the recording store is told to fail.
  void signOutClearsTheTokenFirstAndEveryCopy_data() {
    QTest::addColumn<QStringList>("failing");
    QTest::newRow("the store works") << QStringList();
    QTest::newRow("the store fails a removal") << QStringList{"auth_token"};
  }
  void signOutClearsTheTokenFirstAndEveryCopy() {
    QFETCH(QStringList, failing);
    for (const QString& key : SessionKeys::tokens) testing::run(SharedPref::setString(key, "tok"));
    // Signing in puts the token in memory and stores identity 12 with its stage, which gives the
    // checks at the end something to find.
    testing::run(SessionService::completeSignIn("tok", "+962791234567", 12, false));
    secrets_->failRemoving = failing;
    // Forgets removals recorded during the set-up, so that the list compared below holds only
    // those of signOut().
    secrets_->removals.clear();
    // The expected warning is required, not just tolerated: Qt Test fails the row if it does not
    // come.
    if (!failing.isEmpty())
      QTest::ignoreMessage(QtWarningMsg,
                           QRegularExpression("sign-out could not remove auth_token from the store"));

    testing::run(SessionService::signOut());

    QCOMPARE(currentToken, QString());
    // Every copy was asked for, each after the token in memory was gone.
    QCOMPARE(secrets_->removals, (QStringList{"auth_token@", "access_token@", "token@"}));
    // This holds in the failing row as well: auth_token must read as absent although the store
    // refused to remove it.
    for (const QString& key : SessionKeys::tokens)
      QCOMPARE(SharedPref::getString(key).has_value(), false);
    // The student's identity and stage stay.
    QCOMPARE(currentStudentId, std::optional<qint64>(12));
    QCOMPARE(SharedPref::getString("user_id"), std::optional<QString>("12"));
    QCOMPARE(SharedPref::getString("studentId"), std::optional<QString>("12"));
    QCOMPARE(SharedPref::getString(kStageKey(12)), std::optional<QString>("done"));
  }

  // The rows give the rule: at least one character from the allowed set, then any number of =
  // signs, and these at the end only. So "abc==" passes, while "==" has nothing before its signs
  // and "a=b" goes on after one.
  void bearerTokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters, digits and -._~+/") << "aZ09-._~+/" << true;
    QTest::newRow("trailing =") << "abc==" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("= only") << "==" << false;
    QTest::newRow("= inside") << "a=b" << false;
    QTest::newRow("blank") << "a b" << false;
    // A bearer token travels in an HTTP header line, where a line break would end the header
    // early.
    QTest::newRow("CR LF") << "a\r\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("non-ASCII") << "tök" << false;
    QTest::newRow("quote") << "a\"b" << false;
  }
  void bearerTokens() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(SessionService::isBearerToken(text), accepted);
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  // Not owned here: the tests only set failures on it and read its records, and never delete it.
  testing::RecordingCredentialStore* secrets_ = nullptr;
};

QTEST_MAIN(SessionServiceTest)
#include "session_service_test.moc"
