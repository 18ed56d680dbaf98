// The onboarding of a student through the whole program: a first sign-in stores the stage "none"
// and opens the dashboard; a stored stage "profile" sends every start to the profile page in its
// forced mode, which has no way back until the profile is saved; the courses page's
// complete-profile prompt opens the same forced page; a save ends the onboarding on the courses
// page, from which the dashboard opens, and the settings tab's "ملفي" shows the saved profile.

#include "profile_fixture.h"

#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "features/profile/presentation/widgets/profile_widgets.h"

#include <framework/overlays.h>
#include <framework/router.h>

#include "core/widgets/main_text_field.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using framework::Router;
using testing::click;

class ProfileOnboardingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(f_.start());
    qputenv("TAMREL_IP_ECHO_URL", (f_.api.baseUrl() + "/echo").toUtf8());
  }
  void init() {
    f_.api.clearResponses();
    f_.api.installDefaultOperations();
    f_.api.clearRequests();
    f_.api.data().profiles.remove(58);
    f_.api.setResponse("GET", "/echo", CannedResponse::json(QJsonObject{{"ip", "203.0.113.7"}}));
    f_.folder = std::make_unique<QTemporaryDir>();
  }
  void cleanup() { f_.closeWindow(); }
  void cleanupTestCase() { ProfileFixture::finish(); }

  void aFirstSignInOpensTheDashboard() {
    startProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    signIn("0781234567", "123456");

    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
    QCOMPARE(Router::instance().depth(), 1);
    QCOMPARE(SharedPref::getString("onboarding_stage_58"), std::optional<QString>("none"));
    // "none" is the normal flow: the courses tab puts up no prompt.
    click(f_.app->find<QWidget>("tab1"));
    QTest::qWait(600);
    QVERIFY(!framework::isDialogOpen());

    // Nor does the next start ask for the profile.
    restartProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
  }

  // A new student signs up, acknowledges the message, and signs in with the password the
  // message carried. The dialog's builder captures its message by value inside the awaited
  // expression: a compiler that destroys that capture twice corrupts the heap here.
  void aNewStudentSignsUpThenSignsIn() {
    startProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_VERIFY(!Router::instance().isOpening(Routes::signInScreen));
    click(f_.app->find<QWidget>("signUpButton"));
    QTRY_VERIFY(f_.app->find<QWidget>("signUpScreen"));
    f_.app->type("phoneField", "0781230001");
    f_.app->find<QCheckBox>("agreeCheckBox")->setChecked(true);
    click(f_.app->find<QWidget>("sendButton"));
    QTRY_VERIFY(f_.app->find<QWidget>("msgDialog"));
    QCOMPARE(f_.app->find<QLabel>("msgDialogTitle")->text(), QString("تم"));
    QCOMPARE(f_.app->find<QPushButton>("msgDialogOk")->text(), QString("حسناً"));
    click(f_.app->find<QPushButton>("msgDialogOk"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_VERIFY(!framework::isDialogOpen());

    const FakeStudent* student = f_.api.data().studentByPhone("+962781230001");
    QVERIFY(student);
    signIn("0781230001", student->password);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
    QVERIFY(f_.app->find<QWidget>("tab0"));
  }

  // A refused sign-up shows its error; "حسناً" closes it and the page stays as it was.
  void aRefusedSignUpIsAcknowledged() {
    startProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_VERIFY(!Router::instance().isOpening(Routes::signInScreen));
    click(f_.app->find<QWidget>("signUpButton"));
    QTRY_VERIFY(f_.app->find<QWidget>("signUpScreen"));
    f_.app->type("phoneField", "0791234567");  // the demo account: already registered
    f_.app->find<QCheckBox>("agreeCheckBox")->setChecked(true);
    click(f_.app->find<QWidget>("sendButton"));
    QTRY_VERIFY(f_.app->find<QWidget>("msgDialog"));
    QCOMPARE(f_.app->find<QLabel>("msgDialogTitle")->text(), QString("خطأ"));
    click(f_.app->find<QPushButton>("msgDialogOk"));
    QTRY_VERIFY(!framework::isDialogOpen());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::signUpScreen));
    QCOMPARE(f_.app->find<MainTextField>("phoneField")->lineEdit()->text(), QString("0791234567"));
  }

  void aStoredStageProfileForcesTheProfileUntilSaved() {
    startProgram(storedSession(58, "profile"));

    // The start leads to the profile page, forced, and nothing stands below it.
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QCOMPARE(Router::instance().depth(), 1);
    QVERIFY(isForcedWithNoWayBack());

    // Leaving the program without saving: the next start comes back to the same page.
    restartProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QCOMPARE(Router::instance().arguments(), (QVariantMap{{"force", true}}));

    // A refused save keeps the student on the forced page with the names typed.
    f_.api.setResponse("POST", "/Tamrel/Student/Api/UpdateStudentProfile", answerOf(401, "{}"));
    QTRY_VERIFY(lineEdit("firstNameTile"));
    lineEdit("firstNameTile")->setText("سارة");
    lineEdit("secondNameTile")->setText("أحمد");
    click(f_.app->find<QWidget>("saveButton"));
    QTRY_VERIFY(!f_.api.requestsTo("/Tamrel/Student/Api/UpdateStudentProfile").isEmpty());
    QTest::qWait(100);
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QCOMPARE(lineEdit("firstNameTile")->text(), QString("سارة"));
    QCOMPARE(SharedPref::getString("onboarding_stage_58"), std::optional<QString>("profile"));

    // Saving ends the onboarding on the courses page, alone on the stack.
    f_.api.clearResponses();
    f_.api.installDefaultOperations();
    click(f_.app->find<QWidget>("saveButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::coursesScreen));
    QCOMPARE(Router::instance().depth(), 1);
    QCOMPARE(SharedPref::getString("onboarding_stage_58"), std::optional<QString>("done"));
    QCOMPARE(f_.api.data().profiles.value(58).saved,
             (QJsonObject{{"FirstName", "سارة"}, {"LastName", "أحمد"}}));

    // The courses page's header leads to the dashboard; its settings tab to the profile.
    QTRY_VERIFY(f_.app->find<QWidget>("courseListBack"));
    click(f_.app->find<QWidget>("courseListBack"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
    click(f_.app->find<QWidget>("tab3"));
    QTRY_VERIFY(f_.app->find<QWidget>("settingsItem:settings.my_profile"));
    click(f_.app->find<QWidget>("settingsItem:settings.my_profile"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::myFile));
    QTRY_COMPARE(f_.app->find<profile::InfoTile>("nameTile")->value(), QString("سارة أحمد"));
    QCOMPARE(f_.app->find<profile::InfoTile>("phoneTile")->value(), QString("+962781234567"));

    // And every later start goes to the dashboard.
    restartProgram();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
  }

  void theCompleteProfilePromptOpensTheForcedPage() {
    startProgram(storedSession(58, "done"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
    // The stage asks for the profile while the student is already past the start.
    testing::run(SharedPref::setString("onboarding_stage_58", "profile"));
    click(f_.app->find<QWidget>("tab1"));
    QTRY_VERIFY(f_.app->find<QWidget>("completeProfileButton"));
    click(f_.app->find<QWidget>("completeProfileButton"));

    // Pushed over the dashboard, and still no way back.
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QCOMPARE(Router::instance().depth(), 2);
    QVERIFY(isForcedWithNoWayBack());

    QTRY_VERIFY(lineEdit("firstNameTile"));
    lineEdit("firstNameTile")->setText("سارة");
    lineEdit("secondNameTile")->setText("علي");
    click(f_.app->find<QWidget>("saveButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::coursesScreen));
    QCOMPARE(Router::instance().depth(), 1);
    QCOMPARE(SharedPref::getString("onboarding_stage_58"), std::optional<QString>("done"));
    QTest::qWait(600);
    QVERIFY(!framework::isDialogOpen());
  }

 private:
  // The store of a student signed in by an earlier run, with the given onboarding stage.
  QMap<QString, QString> storedSession(qint64 studentId, const QString& stage) {
    const QString id = QString::number(studentId);
    return {{"auth_token", f_.api.data().issueAccessToken(studentId)},
            {"user_id", id},
            {"studentId", id},
            {"onboarding_stage_" + id, stage}};
  }

  // The program's start over the store in the fixture's folder: the stored session is read as
  // start-up reads it, then the root view opens the splash screen. The tests' credential store
  // lives in memory, so what it held (the session token) is written again first.
  void startProgram(const QMap<QString, QString>& stored = {}) {
    testing::registerTestComponents(*f_.folder);
    testing::run(SharedPref::init());
    for (auto it = stored.begin(); it != stored.end(); ++it)
      testing::run(SharedPref::setString(it.key(), it.value()));
    SessionService::restore();
    SessionService::adoptStoredAuthToken();
    f_.app = std::make_unique<testing::AppWindow>(QStringList{});
  }
  void restartProgram() {
    const QString token = currentToken;
    f_.app.reset();  // the end of the run: pages, controllers, globals and the opened store go
    startProgram(token.isEmpty() ? QMap<QString, QString>{}
                                 : QMap<QString, QString>{{"auth_token", token}});
  }
  void signIn(const QString& phone, const QString& password) {
    f_.app->type("phoneField", phone);
    f_.app->type("passwordField", password);
    click(f_.app->find<QWidget>("signInButton"));
  }
  // The profile page on top in its forced mode: no back button, and the back action refused.
  bool isForcedWithNoWayBack() const {
    auto& router = Router::instance();
    if (router.currentRoute() != QString(Routes::updateMyFile)) return false;
    if (router.arguments() != QVariantMap{{"force", true}}) return false;
    if (f_.app->find<QAbstractButton>("backButton")) return false;
    const int depth = router.depth();
    QTest::keyClick(router.currentPage(), Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(50);
    return router.currentRoute() == QString(Routes::updateMyFile) && router.depth() == depth;
  }
  QLineEdit* lineEdit(const QString& tileName) const {
    auto* box = f_.app->find<QWidget>(tileName);
    return box ? box->findChild<QLineEdit*>() : nullptr;
  }

  ProfileFixture f_;
};

QTEST_MAIN(ProfileOnboardingTest)
#include "profile_onboarding_test.moc"
