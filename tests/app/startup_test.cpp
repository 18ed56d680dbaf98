// Start-up: the session globals it restores from the store, the order of its requests to the
// window, where it stops when the store or the media library is missing (after the root view,
// which waits for neither), and what it hands to Firebase.

#include "test_support.h"

#include "core/services/local/shared_pref.h"
#include "core/services/local/session_service.h"
#include "main.h"

#include <framework/router.h>
#include <plugins/registrations.h>

#include <QVBoxLayout>
#include <QtTest>

using testing::RecordingWindowControl;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    qputenv("TAMREL_WMIC_COMMAND", folder_->filePath("no-such-command").toUtf8());
  }
  void cleanup() {
    testing::resetApplicationState();
    delete root_;
  }
  // The splash screen's 600 ms wait ends before the process does.
  void cleanupTestCase() { QTest::qWait(700); }

  void sessionGlobalsFromTheStore_data() {
    QTest::addColumn<QStringList>("stored");  // key=value pairs written by the previous run
    QTest::addColumn<std::optional<qint64>>("studentId");
    QTest::addColumn<QString>("token");
    QTest::newRow("first run") << QStringList() << std::optional<qint64>() << "";
    QTest::newRow("a student id") << QStringList({"studentId=12"}) << std::optional<qint64>(12)
                                  << "";
    QTest::newRow("an id with a letter") << QStringList({"studentId=1a2"})
                                         << std::optional<qint64>() << "";
    QTest::newRow("token with an empty auth token")
        << QStringList({"token=t1", "auth_token="}) << std::optional<qint64>() << "t1";
    QTest::newRow("auth token replaces token")
        << QStringList({"token=t1", "auth_token=a2"}) << std::optional<qint64>() << "a2";
    QTest::newRow("auth token keeps its blanks")
        << QStringList({"auth_token=  a2 "}) << std::optional<qint64>() << "  a2 ";
  }
  void sessionGlobalsFromTheStore() {
    QFETCH(QStringList, stored);
    QFETCH(std::optional<qint64>, studentId);
    QFETCH(QString, token);
    for (const QString& pair : stored)
      testing::run(SharedPref::setString(pair.section('=', 0, 0), pair.section('=', 1)));
    SharedPref::resetForTesting();  // a new run over the same store

    QVERIFY(testing::run(appMain(host())));
    QCOMPARE(currentStudentId, studentId);
    QCOMPARE(currentToken, token);
    QVERIFY(!currentStudentName);
  }

  void theWindowIsBroughtToNormalBeforeItIsShown() {
    auto window = windowControl();
    window->fullScreen = window->maximized = window->minimized = true;
    QVERIFY(testing::run(appMain(host())));
    QTRY_COMPARE(window->calls.size(), 12);
    QCOMPARE(window->calls,
             QStringList({"ensureInitialized", "waitUntilReadyToShow",
                          "setTitleBarStyle(normal,1)", "setFullScreen(0)", "unmaximize",
                          "restore", "setSize(1280x720)", "center", "setMinimumSize(1024x600)",
                          "setTitle(Tamrel Desktop Viewer)", "show", "focus"}));
    QCOMPARE(framework::Router::instance().currentRoute(), QString("/"));
  }

  void aMissingMediaLibraryStopsStartUp() {
    std::dynamic_pointer_cast<testing::FakeMediaLibraries>(
        engine::ComponentRegistry::instance().find(plugins::kMediaLibs))
        ->missing = true;
    QTest::ignoreMessage(QtWarningMsg,
                         "start-up stopped: a required media library is missing");
    QVERIFY(!testing::run(appMain(host())));
    // The splash screen came first: the media library loads once it is on screen.
    QCOMPARE(framework::Router::instance().currentRoute(), QString("/"));
  }

  void aMissingStoreStopsStartUpBeforeTheRouting() {
    engine::ComponentRegistry::instance().remove(plugins::kSharedPreferences);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("start-up stopped: .*shared_preferences"));
    QVERIFY(!testing::run(appMain(host())));
    // The store opens once the splash screen is on screen; without it the splash screen never
    // routes on, and nothing after the store ran.
    QCOMPARE(framework::Router::instance().currentRoute(), QString("/"));
    QTest::qWait(700);
    QCOMPARE(framework::Router::instance().currentRoute(), QString("/"));
    QVERIFY(!std::dynamic_pointer_cast<testing::FakeMediaLibraries>(
                 engine::ComponentRegistry::instance().find(plugins::kMediaLibs))
                 ->loads);
  }

  void firebaseGetsTheBuildOptions() {
    qputenv("TAMREL_FIREBASE_PROJECT_ID", "demo-tamrel");
    QVERIFY(testing::run(appMain(host())));
    auto core = engine::ComponentRegistry::instance().get<firebase_core::FirebaseCore>(
        plugins::kFirebaseCore);
    QCOMPARE(core->options()->projectId, QString("demo-tamrel"));
    qunsetenv("TAMREL_FIREBASE_PROJECT_ID");
  }

 private:
  QWidget* host() {
    delete root_;
    root_ = new QWidget;
    new QVBoxLayout(root_);
    root_->resize(1280, 720);
    return root_;
  }
  std::shared_ptr<RecordingWindowControl> windowControl() {
    return std::dynamic_pointer_cast<RecordingWindowControl>(
        engine::ComponentRegistry::instance().find(plugins::kWindowControl));
  }

  std::unique_ptr<QTemporaryDir> folder_;
  QPointer<QWidget> root_;
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
