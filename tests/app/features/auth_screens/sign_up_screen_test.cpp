// The sign-up page and the usage policy as a student uses them: the agreement first, the request
// that creates the account, its answers in the message dialog, the busy flag, and the policy page.

#include "test_support.h"

#include "config/routes.h"
#include "core/widgets/button.h"
#include "features/auth/presentation/auth_style.h"
#include "core/widgets/main_text_field.h"
#include "fake_student_api.h"
#include "features/auth/presentation/controllers/sign_up_controller.h"

#include <framework/controller_task.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using framework::Router;
using testing::click;

// Runs the sign-up page and the policy page in a window against the local fake API, which also
// plays the service that echoes the caller's IP address. Each test starts with the sign-up page
// open above the sign-in page, so a stack depth of 2 is the starting point. The usual path is to
// type a number, tick the agreement and press send; the flow then asks for the address, posts the
// account and shows the answer in a dialog. Tests that replace answers or the language restore
// them, because the fake and its answers are shared.
class SignUpScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    seedDemoData(api_.data());
    api_.installDefaultOperations();
    api_.setResponse("GET", "/echo", CannedResponse::json(QJsonObject{{"ip", "203.0.113.7"}}));
    // Both addresses point at the fake, so the sign-up flow gets its IP address without leaving
    // the machine.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    qputenv("TAMREL_IP_ECHO_URL", (api_.baseUrl() + "/echo").toUtf8());
  }

  // Brings the application to the same two-page stack before each test and each data row.
  void init() {
    testing::resetApplicationState();
    api_.clearRequests();
    api_.hold(false);
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    app_ = std::make_unique<testing::AppWindow>();
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signInScreen"));
    // The route can already be current while its page is still being opened, so the next page is
    // requested only after that has finished.
    QTRY_VERIFY(!Router::instance().isOpening("/signInScreen"));
    Router::instance().open("/signUpScreen");
    QTRY_VERIFY(app_->find<QWidget>("signUpScreen"));
  }

  void cleanup() { app_.reset(); }

  void withoutTheAgreementTheButtonIsDimmedAndAsksForIt() {
    type("0781234599");
    QVERIFY(sendButton()->buttonStyle() == auth_style::waitingButton);
    // The button looks inactive but stays enabled, because pressing it is what brings up the
    // request to agree. Disabling it would silence that explanation.
    QVERIFY(sendButton()->isEnabled());
    click(sendButton());
    QTRY_VERIFY(framework::isDialogOpen());
    QCOMPARE(app_->find<QLabel>("policyDialogTitle")->text(), QString("تنبيه"));
    QCOMPARE(app_->find<QLabel>("policyDialogContent")->text(),
             QString("يرجى الموافقة على سياسة الخصوصية أولًا."));
    QCOMPARE(app_->find<QWidget>("policyDialog")->layoutDirection(), Qt::RightToLeft);
    // A request sent in spite of the missing agreement would need a moment to arrive.
    QTest::qWait(50);
    QVERIFY(api_.requests().isEmpty());

    // "عرض السياسة" shows the policy; "رجوع" returns with the number kept.
    click(app_->find<QPushButton>("policyDialogView"));
    QTRY_VERIFY(app_->find<QWidget>("privacyPolicyScreen"));
    // Opening the policy also has to close the dialog that led there.
    QVERIFY(!framework::isDialogOpen());
    click(app_->find<QAbstractButton>("policyBack"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signUpScreen"));
    // The number typed before the detour is still in the field, so the form was not emptied on the
    // way.
    QTRY_COMPARE(app_->find<MainTextField>("phoneField")->lineEdit()->text(), QString("0781234599"));
  }

  void signingUpShowsTheMessageThenTheSignInScreen() {
    type("0781234599");
    agree();
    // Ticking the agreement alone switches the style from dimmed to normal.
    QVERIFY(sendButton()->buttonStyle() == auth_style::wideButton);
    click(sendButton());
    QTRY_VERIFY(app_->find<QWidget>("msgDialog"));
    QCOMPARE(app_->find<QLabel>("msgDialogTitle")->text(), QString("تم"));
    QCOMPARE(app_->find<QLabel>("msgDialogMessage")->text(),
             QString("تم إنشاء الحساب وإرسال كلمة المرور عبر واتساب"));
    const auto requests = api_.requestsTo("/Tamrel/Student/Api/CreateNewStudent");
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = requests.first().json().toObject();
    // Typed as "0781234599"; the body carries the international form.
    QCOMPARE(body.value("PhoneNumber").toString(), QString("+962781234599"));
    QCOMPARE(body.value("VerificationMethods").toString(), QString("WhatsApp"));
    QCOMPARE(body.value("IsAgreementAccepted").toBool(), true);
    QCOMPARE(body.value("IpAddress").toString(), QString("203.0.113.7"));
    QCOMPARE(body.value("Platform").toString(), QString("Windows"));

    // The flow waits for this button: the sign-in page opens only after the message has been
    // confirmed.
    click(app_->find<QPushButton>("msgDialogOk"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signInScreen"));
    QCOMPARE(Router::instance().depth(), 2);  // the sign-up page was replaced
  }

  // Status 200 with an empty body is a marker, not an answer: that row leaves the fake's own reply
  // in place. The other two rows replace the reply with their status and body.
  void aRefusalShowsTheErrorAndStays_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("a known number") << 200 << QByteArray() << "رقم الهاتف مسجل مسبقاً";
    QTest::newRow("refused without a message")
        << 200 << QByteArray(R"({"status":false})") << "حدث خطأ";
    // Without a readable body the message is built from the status code, here 500.
    QTest::newRow("server error without a body") << 500 << QByteArray("") << "حدث خطأ أثناء الاتصال (500)";
  }
  void aRefusalShowsTheErrorAndStays() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // True for the second row because of its body and for the third because of its status.
    if (status != 200 || !body.isEmpty()) {
      CannedResponse answer;
      answer.status = status;
      answer.body = body;
      api_.setResponse("POST", "/Tamrel/Student/Api/CreateNewStudent", answer);
    }
    // The marker row needs a number the fake already knows, so that its own check refuses it. The
    // other rows use another number, as their answer is fixed anyway.
    type(status == 200 && body.isEmpty() ? "0791234567" : "0781234500");
    agree();
    click(sendButton());
    QTRY_VERIFY(app_->find<QWidget>("msgDialog"));
    QCOMPARE(app_->find<QLabel>("msgDialogTitle")->text(), QString("خطأ"));
    QCOMPARE(app_->find<QLabel>("msgDialogMessage")->text(), message);
    click(app_->find<QPushButton>("msgDialogOk"));
    QTRY_VERIFY(!framework::isDialogOpen());
    QCOMPARE(Router::instance().currentRoute(), QString("/signUpScreen"));
    // Clearing also takes away the echo answer set in initTestCase(), so it is set again along
    // with the default operations.
    api_.clearResponses();
    api_.installDefaultOperations();
    api_.setResponse("GET", "/echo", CannedResponse::json(QJsonObject{{"ip", "203.0.113.7"}}));
  }

  void aSecondPressWhileSendingSendsNothing() {
    api_.hold(true);
    type("0781234598");
    agree();
    click(sendButton());
    QTRY_COMPARE(api_.heldCount(), 1);  // the IP echo is held first
    // Lets the echo answer through while holding stays on, so the account request that follows is
    // held in its turn and the page remains busy.
    api_.releaseHeld();
    QTRY_COMPARE(api_.requestsTo("/Tamrel/Student/Api/CreateNewStudent").size(), 1);
    QTRY_COMPARE(sendButton()->text(), QString("جاري الإرسال..."));
    QVERIFY(!sendButton()->isEnabled());
    // The button is disabled by now; the count below must still be one after the wait.
    click(sendButton());
    QTest::qWait(100);
    QCOMPARE(api_.requestsTo("/Tamrel/Student/Api/CreateNewStudent").size(), 1);
    // Switched off before the release, so nothing sent afterwards gets stuck.
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(app_->find<QWidget>("msgDialog"));
  }

  void thePolicyPageListsElevenPointsRightToLeft() {
    click(app_->find<QAbstractButton>("policyLink"));
    QTRY_VERIFY(app_->find<QWidget>("privacyPolicyScreen"));
    auto* page = app_->find<QWidget>("privacyPolicyScreen");
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(app_->find<QLabel>("policyTitle")->text(), QString("سياسة استخدام منصة Tamrel"));
    // The points share one object name, so the search returns them together. Checking the first
    // and last text as well as the count also guards their order.
    const auto points = page->findChildren<QLabel*>("bulletText");
    QCOMPARE(points.size(), 11);
    QCOMPARE(points.first()->text(), QString("أجهزة الحاسوب المتنقلة"));
    QCOMPARE(points.last()->text(), QString("إدخال رمز التحقق والضغط على كلمة تحقق"));
  }

  void inEnglishThePolicyDialogIsLeftToRight() {
    framework::Translations::setLocale(framework::LocaleId{"en", "US"});
    // The agreement is not ticked, so the press leads to the policy dialog.
    click(sendButton());
    QTRY_VERIFY(framework::isDialogOpen());
    QCOMPARE(app_->find<QWidget>("policyDialog")->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app_->find<QLabel>("policyDialogTitle")->text(), QString("Alert"));
    // Returns to Arabic, the language in which the other tests expect their texts.
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

  // The checkbox, "أوافق على" and the link read right to left in Arabic, left to right in English.
  void theAgreementRowFollowsTheReadingDirection() {
    // Gives the left edge in window coordinates, which makes widgets comparable even if their
    // parents differ.
    auto x = [this](const char* name) {
      auto* widget = app_->find<QWidget>(name);
      return widget->mapTo(app_->window(), QPoint(0, 0)).x();
    };
    QVERIFY(x("agreeCheckBox") > x("agreeText"));
    QVERIFY(x("agreeText") > x("policyLink"));
    framework::Translations::setLocale(framework::LocaleId{"en", "US"});
    QCoreApplication::processEvents();
    // A layout is normally recalculated later through an event; activating it here makes the
    // positions current before they are read.
    app_->find<QWidget>("agreementRow")->layout()->activate();
    QVERIFY(x("agreeCheckBox") < x("agreeText"));
    QVERIFY(x("agreeText") < x("policyLink"));
    QCOMPARE(app_->find<QLabel>("agreeText")->text(), QString("I Agree To"));
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

  // A page that needs to scroll keeps its layout where it was: the scroll bar floats over it.
  void aScrollBarDoesNotMoveThePage() {
    // Pending events are handled first, so the position read is the one after the latest resize.
    auto cardX = [this] {
      QCoreApplication::processEvents();
      return app_->find<QWidget>("formCard")->mapTo(app_->window(), QPoint(0, 0)).x();
    };
    const int roomy = cardX();
    auto* scroll = app_->find<QScrollArea>("formScroll");
    // At the starting size there is nothing to scroll, which makes this position the reference.
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    // A height of 420 is too little for the form, so scrolling becomes necessary.
    app_->window()->resize(1280, 420);
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QCOMPARE(cardX(), roomy);
    auto* floating = scroll->findChild<QScrollBar*>("overlayScrollBar");
    QVERIFY(floating && floating->isVisible());
    // The page's own bar is hidden but still holds the range and the value; the floating bar is a
    // second one tied to it.
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    // It scrolls the page as the page's own bar would.
    floating->setValue(floating->maximum());
    QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
  }

  // The sign-up controller is closed (the student goes back) just when one of the flow's awaits
  // completes, for each await in turn, on the way to success and to a refusal: nothing after it
  // runs, so no dialog stays, no page opens and no further request is sent.
  void closingDuringEachAwaitLeavesNoTrace_data() {
    // The two numbers lead to different answers, so the awaits are tried on the way to both kinds
    // of message.
    QTest::addColumn<QString>("number");
    QTest::newRow("created") << "0781234597";
    QTest::newRow("refused") << "0791234567";
  }
  void closingDuringEachAwaitLeavesNoTrace() {
    QFETCH(QString, number);
    int covered = 0;
    // Pass n goes back at the nth resumption of the sign-up controller. The loop ends with the
    // first pass that completes without reaching its count.
    for (int closeAt = 1;; ++closeAt) {
      Router::instance().clearAndOpen(Routes::signInScreen);
      QTRY_VERIFY(!Router::instance().isOpening(Routes::signInScreen));
      Router::instance().open(Routes::signUpScreen);
      QTRY_VERIFY(app_->find<QWidget>("signUpScreen"));
      QWidget* below = nullptr;
      type(number);
      agree();
      int resumes = 0;
      // Stays at -1 until the observer has closed the page, so it serves as the flag for that as
      // well as the count.
      int requestsAtClose = -1;
      framework::setControllerResumeObserver([&](framework::Controller* controller) {
        if (!qobject_cast<SignUpController*>(controller) || ++resumes != closeAt) return;
        requestsAtClose = static_cast<int>(api_.requests().size());
        // Going back removes the sign-up page and closes its controller from inside the
        // resumption, before the code after the await can run.
        Router::instance().back();
        // Remembers the sign-in page that was uncovered, to be compared after the wait.
        below = Router::instance().currentPage();
      });
      click(sendButton());
      // Without a close the flow ends in a dialog: closing it lets the flow go on.
      QTRY_VERIFY(requestsAtClose >= 0 || framework::isDialogOpen());
      // Reached when the awaits before the dialog have passed without a close. Confirming the
      // dialog completes the last await, so in pass four the observer strikes here; in pass five
      // nothing closes the page and the loop ends.
      if (requestsAtClose < 0) {
        click(app_->find<QPushButton>("msgDialogOk"));
        QTRY_VERIFY(requestsAtClose >= 0 || !framework::isDialogOpen());
      }
      // Time for a continuation that wrongly survived the close to open a page, show a dialog or
      // send a request.
      QTest::qWait(30);
      // The observer refers to variables of this pass and must not outlive them.
      framework::setControllerResumeObserver({});
      if (requestsAtClose < 0) break;  // every await has had its turn
      covered = closeAt;
      QCOMPARE(Router::instance().routeNames(), QStringList({Routes::signInScreen}));
      // The route names alone would not notice a sign-in page swapped for a new one; comparing the
      // page itself does.
      QCOMPARE(Router::instance().currentPage(), below);
      QVERIFY(!framework::isDialogOpen());
      // Requests sent before the close are legitimate, so the count is compared with the one taken
      // at that moment, not with zero.
      QCOMPARE(static_cast<int>(api_.requests().size()), requestsAtClose);
    }
    // The device id, the address, the request and the message dialog.
    QCOMPARE(covered, 4);
  }

  // Going back while the message dialog is open takes the dialog away with the page.
  void theMessageDialogGoesWithItsPage() {
    type("0781234596");
    agree();
    click(sendButton());
    QTRY_VERIFY(app_->find<QWidget>("msgDialog"));
    Router::instance().back();
    // Checked without waiting: the dialog has to be gone as soon as back() returns.
    QVERIFY(!framework::isDialogOpen());
    QTest::qWait(30);
    // A single sign-in page shows that the flow did not take the vanished dialog for a
    // confirmation, which would have opened another one.
    QCOMPARE(Router::instance().routeNames(), QStringList({Routes::signInScreen}));
  }

 private:
  Button* sendButton() { return app_->find<Button>("sendButton"); }
  // Sets the state instead of clicking, so calling it on a ticked box does not untick it.
  void agree() { app_->find<QCheckBox>("agreeCheckBox")->setChecked(true); }
  void type(const QString& text) { app_->type("phoneField", text); }

  // Declared so that the window is destroyed before the folder and the API it works with.
  FakeStudentApi api_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::AppWindow> app_;
};

// The tests need widgets, so this main creates a QApplication before it runs them.
QTEST_MAIN(SignUpScreenTest)
#include "sign_up_screen_test.moc"
