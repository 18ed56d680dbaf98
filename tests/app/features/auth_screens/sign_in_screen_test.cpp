// The sign-in page as a student uses it: typing the number and password, signing in against the
// local Student API, the errors shown, the busy flag, the password by WhatsApp and the country
// picker of the prefix.

#include "test_support.h"

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/services/local/session_service.h"
#include "core/widgets/button.h"
#include "core/widgets/country_code_picker.h"
#include "core/widgets/main_text_field.h"
#include "fake_student_api.h"
#include "features/auth/presentation/controllers/sign_in_controller.h"

#include <framework/controller_task.h>
#include <framework/list_view.h>
#include <framework/overlays.h>
#include <framework/router.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QJsonObject>
#include <QtTest>

#include <map>

using framework::Router;
using testing::click;

// Drives the real sign-in page in a window against a fake Student API served locally. The API is
// started once and shared by the tests, while stored preferences, folder and window are made anew
// for each test and each data row. A test types into fields found by object name, clicks, waits
// with the QTRY macros for the asynchronous flow, and then checks the route, the stored session,
// the bars shown and the requests the fake received. Whatever a test changes in the shared API or
// the default locale it has to put back itself.
class SignInScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any window exists. The base URL goes into the environment here because it is
  // known only after the fake has started.
  void initTestCase() {
    QVERIFY(api_.start());
    seedDemoData(api_.data());
    api_.installDefaultOperations();
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
  }

  // Runs before each test and before each row of a data-driven test. The application state is
  // reset first and the window is created last, so the page starts on clean preferences and newly
  // registered components.
  void init() {
    testing::resetApplicationState();
    api_.clearRequests();
    // A test that stopped while answers were held would otherwise leave the next one waiting for
    // its replies.
    api_.hold(false);
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    // The chosen country and the picker's query outlive the page, so they are put back to Jordan
    // and to an empty search by hand.
    mainCountryCode().set(jordanCountryCode());
    myCountryCodeMethod().searchController()->clear();
    myCountryCodeMethod().searchVelCountry(QString());
    app_ = std::make_unique<testing::AppWindow>();
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signInScreen"));
  }

  // Closes the window while the folder its components were registered with still exists; init()
  // replaces the folder only afterwards.
  void cleanup() { app_.reset(); }

  void signingInOpensTheDashboardAndKeepsTheSession() {
    type("phoneField", "0791234567");
    type("passwordField", "123456");
    click(app_->find<QWidget>("signInButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/dashboardScreen"));
    // A depth of 1 means the sign-in page is no longer below the dashboard, so going back cannot
    // reach it.
    QCOMPARE(Router::instance().depth(), 1);

    const auto logins = api_.requestsTo("/Tamrel/Student/Api/StudentLogin");
    QCOMPARE(logins.size(), 1);
    // The number was typed as "0791234567" and travels in a header in its international form, as
    // does the password in another.
    QCOMPARE(logins.first().header("PhoneNumber"), QByteArray("+962791234567"));
    QCOMPARE(logins.first().header("Password"), QByteArray("123456"));
    QVERIFY(!currentToken.isEmpty());
    QCOMPARE(SharedPref::getString("auth_token"), std::optional<QString>(currentToken));
    QCOMPARE(SharedPref::getString("studentId"), std::optional<QString>("57"));
    QCOMPARE(SharedPref::getString("user_id"), std::optional<QString>("57"));
    // The key ends in the student's id, 57 in the demo data, so the stage is stored per student.
    QCOMPARE(SharedPref::getString("onboarding_stage_57"), std::optional<QString>("done"));
    QCOMPARE(SharedPref::getString("phone"), std::optional<QString>("+962791234567"));
    QCOMPARE(currentStudentId, std::optional<qint64>(57));
    QCOMPARE(currentStudentName, std::optional<QString>("أحمد محمد"));
  }

  // Old ids and names are planted both in the preferences and in the globals. The answer then
  // carries a token but no student, so each planted value that survives would belong to somebody
  // else.
  void nothingOfThePreviousStudentCarriesOver() {
    for (const char* key : {"user_id", "studentId", "student_name", "full_name", "name"})
      testing::run(SharedPref::setString(key, "previous"));
    currentStudentId = 41;
    currentStudentName = "previous";
    api_.setResponse("GET", "/Tamrel/Student/Api/StudentLogin",
                     CannedResponse::envelope(true, "ok", QJsonObject{{"AccessToken", "tok-2"}}));
    type("phoneField", "791234567");
    type("passwordField", "123456");
    click(app_->find<QWidget>("signInButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/dashboardScreen"));
    QVERIFY(!SharedPref::getString("user_id"));
    QVERIFY(!SharedPref::getString("studentId"));
    // With no name in the answer a general word for a student is stored, whereas the ids are
    // removed altogether.
    QCOMPARE(SharedPref::getString("student_name"), std::optional<QString>("طالب"));
    QVERIFY(!currentStudentId);
    QCOMPARE(currentStudentName, std::optional<QString>("طالب"));
    QCOMPARE(currentToken, QString("tok-2"));
    // The fake outlives this test and init() does not touch its answers, so the default operations
    // are installed again here.
    api_.clearResponses();
    api_.installDefaultOperations();
  }

  // An empty error means the number is accepted. The leading zero does not count towards the nine
  // digits: "0791234567" and "791234567" both pass, "79123456" has eight and fails.
  void theNumberIsCheckedAsItIsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("eight digits") << "79123456" << "رقم الهاتف يجب أن يتكوّن من 9 أرقام";
    QTest::newRow("starts with 8") << "891234567" << "رقم الموبايل غير صحيح";
    QTest::newRow("valid with a zero") << "0791234567" << "";
    QTest::newRow("valid without") << "791234567" << "";
  }
  // No button is pressed: the error has to be there as soon as the text has been typed.
  void theNumberIsCheckedAsItIsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, error);
    type("phoneField", typed);
    QCOMPARE(app_->find<MainTextField>("phoneField")->errorText(), error);
  }

  void anEmptyNumberStopsSignInWithItsMessage() {
    click(app_->find<QWidget>("signInButton"));
    QCOMPARE(app_->find<MainTextField>("phoneField")->errorText(), QString("أدخل رقم الهاتف"));
    // Gives a wrongly sent request time to arrive; checked at once, the list would be empty in
    // either case.
    QTest::qWait(50);
    QVERIFY(api_.requests().isEmpty());
  }

  void theFieldTakesNoLettersAndNoEleventhDigit() {
    // Without its letters the text is "0791234567890". The field keeps the first ten digits and
    // ignores "890".
    type("phoneField", "07a9b1234567890");
    QCOMPARE(lineEdit("phoneField")->text(), QString("0791234567"));
  }

  void aRefusedSignInShowsTheServersMessage() {
    type("phoneField", "791234567");
    type("passwordField", "wrong");
    click(app_->find<QWidget>("signInButton"));
    QTRY_COMPARE(testing::shownBars().size(), 1);
    const auto bar = testing::shownBars().first();
    QCOMPARE(bar.title, QString("خطأ"));
    QCOMPARE(bar.message, QString("رقم الهاتف أو كلمة المرور غير صحيحة"));
    QCOMPARE(bar.position, framework::BarPosition::Bottom);
    // A refusal leaves the student on the same page and stores no token.
    QCOMPARE(Router::instance().currentRoute(), QString("/signInScreen"));
    QVERIFY(!SharedPref::getString("auth_token"));
  }

  void aSecondPressWhileSigningInSendsNothing() {
    // While answers are held the sign-in request stays unanswered, which keeps the page in its
    // busy state for as long as the checks need.
    api_.hold(true);
    type("phoneField", "791234567");
    type("passwordField", "123456");
    click(app_->find<QWidget>("signInButton"));
    QTRY_COMPARE(api_.heldCount(), 1);
    // The same busy state also shows at the forgotten-password button, not just at the sign-in
    // button.
    QTRY_VERIFY(app_->find<QWidget>("forgotPasswordBusy"));
    auto* button = app_->find<QAbstractButton>("signInButton");
    QVERIFY(!button->isEnabled());
    // The click goes to a disabled button; the count of one request after the wait proves that it
    // started nothing.
    click(button);
    QCOMPARE(button->text(), QString("جاري تسجيل الدخول..."));
    QTest::qWait(100);
    QCOMPARE(api_.requests().size(), 1);
    // Holding is switched off before the release, so that requests made later in the flow are
    // answered directly.
    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/dashboardScreen"));
  }

  void theEyeShowsAndHidesThePassword() {
    type("passwordField", "secret");
    QCOMPARE(lineEdit("passwordField")->echoMode(), QLineEdit::Password);
    click(app_->find<QAbstractButton>("eyeButton"));
    // Only the echo mode may change; the text typed before the click has to survive it.
    QTRY_COMPARE(lineEdit("passwordField")->echoMode(), QLineEdit::Normal);
    QCOMPARE(lineEdit("passwordField")->text(), QString("secret"));
  }

  // The last column tells the two failures apart: an invalid number is stopped on the page with no
  // request, an unknown student is refused after one request.
  void passwordByWhatsApp_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    QTest::newRow("invalid number") << "7912" << "تنبيه" << "رقم الهاتف يجب أن يتكوّن من 9 أرقام"
                                    << 0;
    QTest::newRow("known student") << "0791234567" << "تم" << "تم إرسال كلمة المرور عبر واتساب" << 1;
    QTest::newRow("unknown student") << "0799999999" << "خطأ" << "فشل إرسال كلمة المرور عبر واتساب"
                                     << 1;
  }
  void passwordByWhatsApp() {
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, requests);
    type("phoneField", typed);
    click(app_->find<QAbstractButton>("forgotPasswordButton"));
    QTRY_COMPARE(testing::shownBars().size(), 1);
    QCOMPARE(testing::shownBars().first().title, title);
    QCOMPARE(testing::shownBars().first().message, message);
    const auto sent = api_.requestsTo("/Tamrel/Support/Api/SendPassViaWhats");
    QCOMPARE(sent.size(), requests);
    // The query carries the WhatsApp digits without a "+": "0791234567" loses its zero and becomes
    // "962791234567". The copy is needed because remove() changes the string in place.
    if (requests)
      QCOMPARE(sent.first().query.queryItemValue("StudentPhone"),
               QString("962" + QString(typed).remove(0, typed.startsWith('0') ? 1 : 0)));
  }

  void theCountryPickerChangesOnlyThePrefix() {
    click(app_->find<QWidget>("countryCodePrefix"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    auto* list = app_->find<framework::ListView>("countryList");
    // The search hides rows and leaves them in the model, so the rows shown are counted instead of
    // the model's row count.
    QCOMPARE(shownRows(list).size(), 243);
    auto* search = app_->find<MainTextField>("countrySearch")->lineEdit();
    // Upper case matches too, and two countries contain the word.
    QTest::keyClicks(search, "KOREA");
    QTRY_COMPARE(shownRows(list).size(), 2);
    search->clear();
    QTest::keyClicks(search, "jor");
    QTRY_COMPARE(shownRows(list).size(), 1);
    // The letter is added to "jor", so the query is now "jorx" and matches nothing.
    QTest::keyClicks(search, "x");
    QTRY_COMPARE(shownRows(list).size(), 0);
    search->clear();
    // A match may start inside the name, not just at its beginning.
    QTest::keyClicks(search, "eden");
    QTRY_COMPARE(shownRows(list).size(), 1);  // Sweden
    // The first shown row is a model row number that counts the hidden rows as well; visualRect()
    // turns it into the place on screen. The click goes to the viewport, where item views take
    // their mouse events.
    const QRect row = list->visualRect(list->model()->index(shownRows(list).first(), 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!framework::isBottomSheetOpen());
    QTRY_COMPARE(app_->find<QLabel>("dialCode")->text(), QString("+46"));

    // Reopened, the picker shows the previous query and its rows.
    click(app_->find<QWidget>("countryCodePrefix"));
    QTRY_VERIFY(framework::isBottomSheetOpen());
    QCOMPARE(app_->find<MainTextField>("countrySearch")->lineEdit()->text(), QString("eden"));
    QCOMPARE(shownRows(app_->find<framework::ListView>("countryList")).size(), 1);
    // The sheet has to go before the form below it is used again.
    framework::closeBottomSheet();

    // The number sent is still Jordanian.
    type("phoneField", "791234567");
    type("passwordField", "123456");
    click(app_->find<QWidget>("signInButton"));
    // The prefix still stands at "+46" here, yet the number goes out with "+962".
    QTRY_COMPARE(api_.requests().size(), 1);
    QCOMPARE(api_.requests().first().header("PhoneNumber"), QByteArray("+962791234567"));
  }

  // The page is kept through a window being dragged smaller and a theme change: the same field
  // with "79" in it, its error still under it, lengths following the window.
  void resizesAndThemeChangesKeepTheNumberAndItsError() {
    type("phoneField", "79");
    const QString error = "رقم الهاتف يجب أن يتكوّن من 9 أرقام";
    QCOMPARE(app_->find<MainTextField>("phoneField")->errorText(), error);
    // A QPointer turns null when its widget is deleted, so a page or field that was rebuilt fails
    // the comparisons below even if it looks the same.
    const QPointer<QWidget> page = Router::instance().currentPage();
    const QPointer<QLineEdit> edit = lineEdit("phoneField");
    // Eleven steps take the window from 1255 x 710 down to 1005 x 610, with the checks repeated
    // after each one.
    for (int step = 1; step <= 11; ++step) {
      const QSize size(1280 - 25 * step, 720 - 10 * step);
      app_->window()->resize(size);
      QCoreApplication::processEvents();
      // processEvents() does not carry out deleteLater(). Sending the deferred deletions here
      // removes replaced widgets at once, so the pointers show it in the same step.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(Router::instance().currentPage(), page.data());
      QCOMPARE(lineEdit("phoneField"), edit.data());
      QCOMPARE(edit->text(), QString("79"));
      QCOMPARE(app_->find<MainTextField>("phoneField")->errorText(), error);
      QVERIFY(app_->find<QLabel>("errorText")->isVisibleTo(page));
      // In the first step the window is 1255 wide: the card is 1066.75, rounded to 1067, and the
      // button 627.5, rounded to 628.
      QCOMPARE(app_->find<QWidget>("formCard")->width(), qRound(size.width() * 0.85));
      QCOMPARE(app_->find<QWidget>("signInButton")->width(), qRound(size.width() * 0.5));
    }
    // The event is sent straight to the root widget, which stands in for a theme change by the
    // system.
    QEvent theme(QEvent::ThemeChange);
    QApplication::sendEvent(app_->find<QWidget>("appRoot"), &theme);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(edit->text(), QString("79"));
    QCOMPARE(app_->find<MainTextField>("phoneField")->errorText(), error);
  }

  // The system's language changes while the page is open: keyed texts follow, what the student
  // typed and the error under it stay, on the same widgets.
  void aLanguageChangeUpdatesTheTextsInPlace() {
    type("phoneField", "79");
    type("passwordField", "secret");
    const QPointer<QWidget> page = Router::instance().currentPage();
    // A default-constructed QLocale is a copy of the current default, kept so that it can be
    // restored at the end.
    const QLocale previous;
    setSystemLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(app_->find<QLabel>("title")->text(), QString("Login"));
    QCOMPARE(lineEdit("phoneField")->placeholderText(), QString("Phone Number"));
    QCOMPARE(lineEdit("passwordField")->placeholderText(), QString("Password"));
    QCOMPARE(app_->find<Button>("signUpButton")->text(), QString("SignUp"));
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(lineEdit("phoneField")->text(), QString("79"));
    QCOMPARE(lineEdit("passwordField")->text(), QString("secret"));
    // The password was typed last and has the focus; updating the texts must not take it away.
    QVERIFY(lineEdit("passwordField")->hasFocus());
    QVERIFY(!app_->find<MainTextField>("phoneField")->errorText().isEmpty());
    // The default locale belongs to the whole process. Restoring it also checks the way back to
    // the Arabic texts.
    setSystemLanguage(previous);
    QCOMPARE(app_->find<QLabel>("title")->text(), QString("تسجيل الدخول"));
  }

  // The sign-in controller is closed (its page cleared away) just when one of the flow's awaits
  // completes, for each await in turn: what follows that await never runs, so nothing more is
  // stored, no page opens and nothing is shown.
  void closingDuringEachAwaitLeavesNoTrace() {
    int awaits = 0;
    // Pass n closes the controller at its nth resumption. The first pass in which the flow
    // finishes before reaching that count ends the loop, so the number of awaits is found by
    // running the flow, and an await added later gets its own pass.
    for (int closeAt = 1;; ++closeAt) {
      Router::instance().clearAndOpen(Routes::signInScreen);
      QTRY_VERIFY(app_->find<QWidget>("signInScreen"));
      type("phoneField", "0791234567");
      type("passwordField", "123456");
      int resumes = 0;
      std::optional<std::map<QString, std::optional<QString>>> atClose;
      framework::setControllerResumeObserver([&](framework::Controller* controller) {
        // The counter goes up only for the sign-in controller, because the left side of the
        // condition returns first for others. Swapping the two sides would count foreign
        // resumptions.
        if (!qobject_cast<SignInController*>(controller) || ++resumes != closeAt) return;
        // The snapshot is taken before the page is cleared away, while the steps after this await
        // have not run yet.
        atClose = session();
        Router::instance().clearAndOpen(Routes::updateMyFile);
      });
      const int bars = testing::shownBars().size();
      click(app_->find<QWidget>("signInButton"));
      // One of two things ends the wait: the observer has closed the page, or the flow has run
      // through to the dashboard.
      QTRY_VERIFY(atClose || Router::instance().currentRoute() == Routes::dashboardScreen);
      // Leaves time for a step that wrongly goes on after the close to do its damage before the
      // checks.
      QTest::qWait(30);
      // The observer refers to local variables of this pass, so it is removed before they go out
      // of scope.
      framework::setControllerResumeObserver({});
      if (!atClose) break;  // every await has had its turn
      awaits = closeAt;
      QCOMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
      QCOMPARE(Router::instance().depth(), 1);
      QVERIFY(!framework::isDialogOpen());
      QCOMPARE(testing::shownBars().size(), bars);
      // Compared with the snapshot and not with an empty session, since steps before the close may
      // have stored values already.
      QCOMPARE(session(), *atClose);
    }
    // The push token, the platform, the device id, the address, the request, the session.
    QCOMPARE(awaits, 6);
  }

  void signUpOpensOnTop() {
    click(app_->find<QWidget>("signUpButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signUpScreen"));
    // The sign-in page stays below, so going back returns to it.
    QCOMPARE(Router::instance().depth(), 2);
  }

 private:
  // What sign-in stores, and the session it sets.
  static std::map<QString, std::optional<QString>> session() {
    std::map<QString, std::optional<QString>> values;
    for (const char* key : {"auth_token", "access_token", "phone", "phone_number", "user_id",
                            "studentId", "onboarding_stage_57", "student_name", "full_name", "name"})
      values[key] = SharedPref::getString(key);
    // The globals go into the same map as the stored keys, so one comparison covers both.
    values["currentToken"] = currentToken;
    // No student stays an empty optional and is thereby distinct from any id.
    values["currentStudentId"] =
        currentStudentId ? std::optional<QString>(QString::number(*currentStudentId)) : std::nullopt;
    return values;
  }
  // Needs an open window. The default locale is set before the event is sent, so that code reading
  // it while handling the event finds the new language.
  void setSystemLanguage(const QLocale& locale) {
    QLocale::setDefault(locale);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(app_->find<QWidget>("appRoot"), &change);
    QCoreApplication::processEvents();
  }
  // The rows of a list that a search leaves shown.
  static QList<int> shownRows(framework::ListView* list) {
    // Holds model row numbers, not positions on screen, so an entry can be passed to index().
    QList<int> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (!list->isRowHidden(row)) rows << row;
    return rows;
  }
  // The edit belongs to the page's field, so the pointer should not be used once the page has
  // closed.
  QLineEdit* lineEdit(const char* field) {
    return app_->find<MainTextField>(field)->lineEdit();
  }
  void type(const char* field, const QString& text) { app_->type(field, text); }

  // Members are destroyed in reverse order: the window goes first, then the folder, and the API
  // that answers them last.
  FakeStudentApi api_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::AppWindow> app_;
};

QTEST_MAIN(SignInScreenTest)
#include "sign_in_screen_test.moc"
