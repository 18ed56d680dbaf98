// The preferences: reads before the store is open, writes that open it, removal of the session
// token, secrets that never reach the file, persistence across runs, and the real credential store
// where a Secret Service can be started (scripts/private_keyring: a bus and a keyring of the
// test's own), with answers that come after their time-out.

#include "test_support.h"

#include "core/services/local/shared_pref.h"
#include "core/utils/onboarding_stage.h"

#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

namespace {

// The Secret Service process that scripts/private_keyring started for this test, if any.
pid_t keyringProcess() {
  if (qEnvironmentVariable("TAMREL_SECRET_SERVICE") != "1") return 0;
  return pid_t(qEnvironmentVariableIntValue("TAMREL_KEYRING_PID"));
}

}  // namespace

class SharedPrefTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    file_ = testing::registerTestComponents(*folder_);
  }

  void nothingBeforeInit() {
    for (const char* key : {"auth_token", "token", "user_id", "studentId", "phone"})
      QVERIFY(!SharedPref::getString(key));
  }

  void aWriteBeforeInitOpensTheStore() {
    testing::run(SharedPref::setString("user_id", "57"));
    QCOMPARE(SharedPref::getString("user_id"), std::optional<QString>("57"));
    QVERIFY(!SharedPref::getString("studentId"));
  }

  void removingAnAbsentTokenDoesNothing() {
    testing::run(SharedPref::deleteString());
    QVERIFY(!SharedPref::getString("auth_token"));
  }

  void valuesPersistAcrossRunsAndSecretsStayOutOfTheFile() {
    testing::run(SharedPref::setString("auth_token", "tok-1"));
    testing::run(SharedPref::setString("access_token", "tok-2"));
    testing::run(SharedPref::setString("student_name", "أحمد"));
    testing::run(SharedPref::setString(kStageKey(57), "done"));
    QFile file(file_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(!stored.contains("tok-"));
    QVERIFY(!stored.contains("auth_token"));

    SharedPref::resetForTesting();  // the next run, over the same stores
    testing::run(SharedPref::init());
    QCOMPARE(SharedPref::getString("auth_token"), std::optional<QString>("tok-1"));
    QCOMPARE(SharedPref::getString("student_name"), std::optional<QString>("أحمد"));
    QCOMPARE(SharedPref::getString("onboarding_stage_57"), std::optional<QString>("done"));
  }

  void signOutRemovesOnlyTheSessionToken() {
    for (const char* key : {"auth_token", "user_id", "studentId", "student_name"})
      testing::run(SharedPref::setString(key, "v"));
    testing::run(SharedPref::setString(kStageKey(7), "none"));
    testing::run(SharedPref::deleteString());
    QVERIFY(!SharedPref::getString("auth_token"));
    for (const char* key : {"user_id", "studentId", "student_name", "onboarding_stage_7"})
      QVERIFY(SharedPref::getString(key));
  }

  void stageKey() { QCOMPARE(kStageKey(7), QString("onboarding_stage_7")); }

  void anUnwritableStoreFailsTheWrite() {
    QFile::remove(file_);
    QVERIFY(QDir().mkpath(file_));  // a folder where the file should be
    QVERIFY_THROWS_EXCEPTION(shared_preferences::StoreError,
                             testing::run(SharedPref::setString("user_id", "1")));
  }

  // The operating system's credential store, where a Secret Service runs (the test is started
  // under dbus-run-session with an unlocked gnome-keyring by its CTest entry).
  void realCredentialStore() {
    if (qEnvironmentVariable("TAMREL_SECRET_SERVICE") != "1")
      QSKIP("no Secret Service here (run under scripts/private_keyring)");
    auto store = shared_preferences::makeKeychainStore("tamrel-test", 5000);
    testing::run(store->write("auth_token", "tok-real"));
    QVERIFY(store->isPersistent());
    auto again = shared_preferences::makeKeychainStore("tamrel-test", 5000);
    QCOMPARE(testing::run(again->read("auth_token")), std::optional<QString>("tok-real"));
    testing::run(again->remove("auth_token"));
    QCOMPARE(testing::run(again->read("auth_token")), std::optional<QString>());
    QVERIFY(again->isPersistent());
  }

  // The credential store answers only after its time-out: the write it abandoned still lands
  // there, and is removed right after, since the program said it keeps the secret in memory.
  void aWriteThatAnswersLateIsUndone() {
    const pid_t store = keyringProcess();
    if (!store) QSKIP("no Secret Service here (run under scripts/private_keyring)");
    auto secrets = shared_preferences::makeKeychainStore("tamrel-late", 300);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept in memory for this run only"));
    QCOMPARE(::kill(store, SIGSTOP), 0);
    testing::run(secrets->write("auth_token", "tok-late"));
    QCOMPARE(::kill(store, SIGCONT), 0);
    QVERIFY(!secrets->isPersistent());
    QCOMPARE(testing::run(secrets->read("auth_token")), std::optional<QString>("tok-late"));
    // The store runs requests in order: this read comes after the late write and its removal.
    auto fresh = shared_preferences::makeKeychainStore("tamrel-late", 5000);
    QCOMPARE(testing::run(fresh->read("auth_token")), std::optional<QString>());
    QVERIFY(fresh->isPersistent());
  }

  // Removing a secret once the store has fallen back to memory still removes the copy the store
  // holds (from an earlier run, or a late write), so a signed-out session never comes back.
  void aRemovalAfterTheFallbackRemovesStoredCopies() {
    const pid_t store = keyringProcess();
    if (!store) QSKIP("no Secret Service here (run under scripts/private_keyring)");
    auto earlier = shared_preferences::makeKeychainStore("tamrel-copies", 5000);
    testing::run(earlier->write("auth_token", "tok-earlier"));
    auto secrets = shared_preferences::makeKeychainStore("tamrel-copies", 300);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept in memory for this run only"));
    QCOMPARE(::kill(store, SIGSTOP), 0);
    testing::run(secrets->read("access_token"));
    QCOMPARE(::kill(store, SIGCONT), 0);
    QVERIFY(!secrets->isPersistent());
    testing::run(secrets->remove("auth_token"));
    auto fresh = shared_preferences::makeKeychainStore("tamrel-copies", 5000);
    QCOMPARE(testing::run(fresh->read("auth_token")), std::optional<QString>());
  }

  // The preferences file holds the student's number and name: only its owner may read it, also
  // when an older file was readable by everyone.
  void thePreferencesFileIsTheOwnersAlone_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("a new file") << false;
    QTest::newRow("an older file readable by all") << true;
  }
  void thePreferencesFileIsTheOwnersAlone() {
    QFETCH(bool, older);
    if (older) {
      QFile file(file_);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[General]\nuser_id=3\n");
      file.close();
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther));
    }
    testing::run(SharedPref::setString("phone", "+962791234567"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = QFileInfo(file_).permissions();
    QVERIFY(permissions & QFile::ReadOwner);
    QVERIFY(permissions & QFile::WriteOwner);
    QCOMPARE(permissions & others, QFile::Permissions());
    if (older) QCOMPARE(SharedPref::getString("user_id"), std::optional<QString>("3"));
  }

  // Without a session bus every credential request fails at once: secrets stay in memory for the
  // run and one line says so.
  void noCredentialStoreKeepsSecretsInMemory() {
    if (qEnvironmentVariable("TAMREL_SECRET_SERVICE") == "1") QSKIP("a Secret Service runs here");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    auto store = shared_preferences::makeKeychainStore("tamrel-test", 2000);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("session secrets are kept in memory for this run"));
    testing::run(store->write("auth_token", "tok-mem"));
    QVERIFY(!store->isPersistent());
    QCOMPARE(testing::run(store->read("auth_token")), std::optional<QString>("tok-mem"));
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString file_;
};

QTEST_MAIN(SharedPrefTest)
#include "shared_pref_test.moc"
