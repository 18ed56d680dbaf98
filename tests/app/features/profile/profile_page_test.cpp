// The profile page against the local Student API: the loading, error and loaded states with the
// answers that lead to each, the services line, the tiles' images, and where its buttons go.

#include "profile_fixture.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "core/utils/shown_text.h"
#include "fake_student_api.h"
#include "features/profile/presentation/controllers/my_file_controller.h"
#include "features/profile/presentation/screens/my_file.h"
#include "features/profile/presentation/widgets/profile_widgets.h"

#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <memory>

using framework::Router;
using testing::click;

namespace {

// Used both to set the fake's answer and to pick out the recorded requests, so the two cannot
// drift apart.
const QString kGetProfile =
    FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetStudentProfile");
// The bar's text when a failed status carries no message. The page's own error text differs in
// that case, as the 404 row below shows.
const QString kSomethingWrong = QStringLiteral("حدث خطأ ما، يرجى المحاولة لاحقًا");


}  // namespace

// Each test drives the real page in its own window, with the fake API's answers as the only input.
// Checks go through the helpers at the end of the class, which read what is visible at that
// moment, so a test first waits for loading to end.
class ProfilePageTest : public QObject {
  Q_OBJECT

 private slots:
  // A failure here stops the whole run, since no test can work without the server.
  void initTestCase() { QVERIFY(f_.start()); }
  // Runs before each test and each data row, so an answer set by one row never reaches the next.
  // Student 57 is the one whose name and phone theLoadedProfile expects.
  void init() { f_.openWindow(57); }
  // Also puts the locale back to Arabic, which matters when thePageIsKept stops while the page is
  // in English.
  void cleanup() { f_.closeWindow(); }
  void cleanupTestCase() { ProfileFixture::finish(); }

  // The demo student's profile as the service keeps it.
  void theLoadedProfile() {
    // Returns when loading has ended, whichever way it ended, so the state is checked separately
    // on the next line.
    openLoaded();
    QCOMPARE(state(), QString("loadedState"));
    QCOMPARE(label("pageTitle"), QString("ملفي"));
    QCOMPARE(label("servicesTitle"), QString("الخدمات"));
    QCOMPARE(label("personalTitle"), QString("معلوماتي الشخصية"));
    QCOMPARE(info("nameTile"), QString("أحمد محمد"));
    QCOMPARE(info("phoneTile"), QString("+962791234567"));
    QCOMPARE(info("majorTile"), QString("الفرع العلمي"));
    // Object name of the tile, its title and its image, for the three services of the demo
    // student.
    const QList<std::tuple<QString, QString, QString>> tiles{
        {"coursesTile", "دوراتي", "assets/images/png/course.png"},
        {"examsTile", "امتحاناتي", "assets/images/png/list.png"},
        {"classesTile", "حصصي", "assets/images/png/my_course.png"}};
    for (const auto& [name, title, image] : tiles) {
      auto* tile = app_->find<ServiceTile>(name);
      // The null check comes first, so a missing tile fails the test instead of crashing it.
      QVERIFY(tile && tile->isVisible());
      QCOMPARE(tile->title(), title);
      QCOMPARE(tile->imageAsset(), image);
    }
    QVERIFY(!app_->find<QLabel>("noServices")->isVisible());
    QCOMPARE(app_->find<EditPillButton>("editButton")->label(), QString("تعديل"));
    QCOMPARE(app_->find<QAbstractButton>("refreshButton")->toolTip(), QString("تحديث"));
    // The request must carry the token that openWindow issued for this student. By now the page
    // has loaded, so a first request exists.
    QCOMPARE(api_.requestsTo(kGetProfile).first().header("Authorization"),
             ("Bearer " + currentToken).toUtf8());
  }

  // What each answer leads to: the state, the values of the tiles, the services line, the
  // error text and the bar of the status rule.
  void answersAndStates_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("shown");  // the three tiles, or the error text
    QTest::addColumn<bool>("noServicesLine");
    // An empty text means that no bar may appear.
    QTest::addColumn<QString>("bar");

    // Phone and services are JSON values rather than texts and lists, so a row can also pass null
    // or leave the services out.
    const auto profile = [](const QJsonValue& phone, const QJsonValue& services) {
      QJsonObject payload{{"StudentName", "سارة"}, {"StudentPhone", phone},
                          {"StudentMajor", "أدبي"}};
      // An undefined value leaves the key out of the payload, which differs from a key holding an
      // empty list. Both must lead to the no-services line.
      if (!services.isUndefined()) payload.insert("Services", services);
      return QJsonDocument(QJsonObject{{"status", true}, {"payload", payload}}).toJson();
    };
    const QJsonObject one{{"ServicesId", 1}, {"ServicesName", "دوراتي"}};
    QTest::newRow("no services")
        << 200 << profile("+9627", QJsonArray()) << "loadedState"
        << QStringList{"سارة", "+9627", "أدبي"} << true << "";
    QTest::newRow("services absent")
        << 200 << profile("+9627", QJsonValue::Undefined) << "loadedState"
        << QStringList{"سارة", "+9627", "أدبي"} << true << "";
    // One name is only blanks and the other is missing. Neither counts as a service, so the line
    // is shown although the list has two items.
    QTest::newRow("blank service names")
        << 200
        << profile("+9627", QJsonArray{QJsonObject{{"ServicesName", "  "}}, QJsonObject{{"ServicesId", 3}}})
        << "loadedState" << QStringList{"سارة", "+9627", "أدبي"} << true << "";
    // The two names are equal once trimmed. The row checks only that the no-services line stays
    // hidden, not how many tiles appear.
    QTest::newRow("one service under two spellings")
        << 200
        << profile("+9627", QJsonArray{QJsonObject{{"ServicesName", " حصص"}},
                                        QJsonObject{{"ServicesName", "حصص  "}}})
        << "loadedState" << QStringList{"سارة", "+9627", "أدبي"} << false << "";
    // A null phone is shown as a dash, while the one valid service keeps the no-services line
    // away.
    QTest::newRow("no phone") << 200 << profile(QJsonValue::Null, QJsonArray{one}) << "loadedState"
                              << QStringList{"سارة", "—", "أدبي"} << false << "";
    QTest::newRow("no payload") << 200 << QByteArray(R"({"status":true})") << "loadedState"
                                << QStringList{"—", "—", "—"} << true << "";
    // A refusal inside a 200 answer gives the plain message on the page and no bar. The same body
    // with status 500, in the next row, gives a bar and a prefixed text.
    QTest::newRow("refused") << 200 << QByteArray(R"({"status":false,"resultmessage":"x"})")
                             << "errorState" << QStringList{"x"} << false << "";
    QTest::newRow("500 with a message")
        << 500 << QByteArray(R"({"status":false,"resultmessage":"x"})") << "errorState"
        << QStringList{"Exception: x"} << false << "x";
    // Two different fallback texts are expected here, one on the page and one in the bar.
    QTest::newRow("404 without a message")
        << 404 << QByteArray(R"({"status":false})") << "errorState"
        << QStringList{"Exception: فشل جلب البيانات"} << false << kSomethingWrong;
    // The decoder's own text, in the language of Qt's texts (the application's).
    QTest::newRow("not JSON") << 200 << QByteArray("<html></html>") << "errorState"
                              << QStringList{"The answer is not valid JSON: " +
                                             QCoreApplication::translate("QJsonParseError",
                                                                         "illegal value")}
                              << false << "";
    // An empty message does not lead to the error state: the page ends loaded, with dashes because
    // nothing was loaded before. loadingRetryAndRefresh covers the same answer after a good load.
    QTest::newRow("a failure with an empty text")
        << 200 << QByteArray(R"({"status":false,"resultmessage":""})") << "loadedState"
        << QStringList{"—", "—", "—"} << true << "";
  }
  void answersAndStates() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, state);
    QFETCH(QStringList, shown);
    QFETCH(bool, noServicesLine);
    QFETCH(QString, bar);
    // Must be set before the page opens, because opening it sends the request.
    api_.setResponse("GET", kGetProfile, answerOf(status, body));
    openLoaded();
    // The fetched column hides the member function of the same name, hence the explicit this.
    QCOMPARE(this->state(), state);
    if (state == "errorState") {
      QCOMPARE(label("errorText"), shown.first());
      // The loading and loaded states have back buttons of this name too, so the check is on
      // visibility and not on existence.
      QVERIFY(!visible<QWidget>("backButton"));
      QVERIFY(visible<QWidget>("retryButton"));
    } else {
      // The extra parentheses keep the macro from splitting its arguments at the commas inside the
      // braces.
      QCOMPARE((QStringList{info("nameTile"), info("phoneTile"), info("majorTile")}), shown);
      QCOMPARE(visible<QLabel>("noServices"), noServicesLine);
      QCOMPARE(app_->find<QLabel>("noServices")->text(), QString("لا توجد خدمات متاحة حالياً"));
    }
    const auto bars = testing::shownBars();
    // The count is checked in rows without a bar too, so an unexpected notification fails them.
    QCOMPARE(bars.size(), bar.isEmpty() ? 0 : 1);
    if (!bar.isEmpty()) {
      QCOMPARE(bars.first().title, QString("تنبيه"));
      QCOMPARE(bars.first().message, bar);
    }
  }

  // While the profile loads the page shows its skeleton with a working back button; retry and
  // refresh load again, and a failed reload keeps the values of the last good one.
  void loadingRetryAndRefresh() {
    // Holding starts before the page opens; otherwise the answer could arrive before the loading
    // state is looked at.
    api_.hold(true);
    Router::instance().open(Routes::myFile);
    // Once one answer is held, the request has reached the server and the page is surely still
    // waiting.
    QTRY_COMPARE(api_.heldCount(), 1);
    QCOMPARE(state(), QString("loadingState"));
    QVERIFY(!app_->window()->findChildren<SkeletonBox*>().isEmpty());
    // Set while the first answer is already held, so it applies from the next request on, which is
    // the refresh.
    api_.setResponse("GET", kGetProfile,
                     answerOf(200, R"({"status":false,"resultmessage":"انتهت الجلسة"})"));
    api_.releaseHeld();  // the held answer was the service's own: the profile
    // From here answers go out at once, as the refresh and the retry need.
    api_.hold(false);
    QTRY_COMPARE(state(), QString("loadedState"));
    QCOMPARE(info("nameTile"), QString("أحمد محمد"));

    click(app_->find<QAbstractButton>("refreshButton"));
    QTRY_COMPARE(state(), QString("errorState"));
    QCOMPARE(label("errorText"), QString("انتهت الجلسة"));

    // The empty message ends in the loaded state again, and the name still shown below can only
    // come from the first load, since neither later answer carried one.
    api_.setResponse("GET", kGetProfile, answerOf(200, R"({"status":false,"resultmessage":""})"));
    click(app_->find<QWidget>("retryButton"));
    QTRY_COMPARE(state(), QString("loadedState"));
    QCOMPARE(info("nameTile"), QString("أحمد محمد"));
    // One request each for opening, refresh and retry; more would mean that a click loads twice.
    QCOMPARE(api_.requestsTo(kGetProfile).size(), 3);
  }

  // The edit button pushes the update page without arguments (so not forced), the courses tile
  // the courses page; the other tiles do nothing; back returns.
  void whereTheButtonsGo() {
    openLoaded();
    click(app_->find<QWidget>("examsTile"));
    click(app_->find<QWidget>("classesTile"));
    // Nothing should happen, so there is no event to wait for; the pause gives a wrong navigation
    // time to show.
    QTest::qWait(50);
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::myFile));

    click(app_->find<QWidget>("editButton"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    QVERIFY(Router::instance().arguments().isEmpty());
    Router::instance().back();
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::myFile));

    click(app_->find<QWidget>("coursesTile"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::coursesScreen));
    Router::instance().back();

    // Several widgets share this name, so the visible one must be picked for the click.
    click(shown<QWidget>("backButton"));
    // The fixture placed the sign-in page under the profile, so that is where back leads.
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  // A huge name is shown cut (a few lines at most) and without the controls that would turn the
  // text around; the other tiles as they came.
  void aHugeNameIsShownCut() {
    // A right-to-left override character followed by a short word and about a million letters.
    const QString name = QString::fromUtf16(u"\u202Eسارة ") + QString(1024 * 1024, u'س');
    api_.setResponse("GET", kGetProfile,
                     answerOf(200, QJsonDocument(QJsonObject{
                                       {"status", true},
                                       {"payload", QJsonObject{{"StudentName", name},
                                                               {"StudentPhone", "+9627"},
                                                               {"StudentMajor", "أدبي"}}}})
                                       .toJson()));
    openLoaded();
    QCOMPARE(state(), QString("loadedState"));
    const QString shown = info("nameTile");
    // The cut text is as long as the limit allows, and the one extra character is the ellipsis
    // checked below.
    QCOMPARE(shown.size(), kMaxShownNameLength + 1);
    // The name starts with its first letter, so the leading control character was dropped and not
    // merely counted.
    QVERIFY(shown.startsWith(QString::fromUtf16(u"سارة سس")));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(info("phoneTile"), QString("+9627"));
  }

  // The error state shows no back button; the platform's back action still leaves the page.
  void theErrorStateIsLeftByTheBackAction_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Alt+Left") << "Alt+Left";
    QTest::newRow("the mouse's back button") << "mouse";
  }
  void theErrorStateIsLeftByTheBackAction() {
    QFETCH(QString, action);
    api_.setResponse("GET", kGetProfile,
                     answerOf(200, R"({"status":false,"resultmessage":"انتهت الجلسة"})"));
    openLoaded();
    QCOMPARE(state(), QString("errorState"));
    // Keyboard focus exists only in an active window, and the key events below are sent to the
    // focused widget.
    app_->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app_->window()));
    QWidget* page = Router::instance().currentPage();
    QWidget* focused = QApplication::focusWidget();
    // An unhandled key travels from the focused widget up through its parents, so the focus must
    // lie on the page or inside it for the page to receive it.
    QVERIFY(focused && (focused == page || page->isAncestorOf(focused)));
    if (action == "Esc") {
      QTest::keyClick(focused, Qt::Key_Escape);
    } else if (action == "Alt+Left") {
      QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
    } else {
      QWidget* text = shown<QLabel>("errorText");
      // Only the release is sent, with the back button as the one that changed and no button still
      // down. It goes to a label inside the page, not to the page itself.
      QMouseEvent back(QEvent::MouseButtonRelease, QPointF(5, 5), text->mapToGlobal(QPointF(5, 5)),
                       Qt::BackButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(text, &back);
    }
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

  // A resize and a change of language keep the page and its scroll; the texts follow.
  void thePageIsKept() {
    openLoaded();
    // Becomes null if the page is destroyed, so the comparison below also catches a rebuilt page
    // that happens to get the same address.
    QPointer<QWidget> page = Router::instance().currentPage();
    app_->window()->resize(1024, 600);
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QTRY_COMPARE(label("personalTitle"), QString("My Personal Info"));
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(app_->find<ServiceTile>("coursesTile")->title(), QString("My Courses"));
    // The name is data and not a translated text, so the change of language leaves it alone.
    QCOMPARE(info("nameTile"), QString("أحمد محمد"));
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

  void serviceIcons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("image");
    QTest::newRow("PDF between blanks") << "  ملفات PDF  " << "pdf.png";
    QTest::newRow("pdf in a word") << "mypdfs" << "pdf.png";
    // Matching is case-sensitive: "PDF" and "pdf" are known, "Pdf" falls through to the default
    // course image.
    QTest::newRow("Pdf is not pdf") << "Pdf" << "course.png";
    QTest::newRow("exams") << "امتحانات" << "list.png";
    // Both words match, so this row fixes the order in which they are tried.
    QTest::newRow("exam and pdf: pdf first") << "امتحان pdf" << "pdf.png";
    QTest::newRow("classes") << "حصصي" << "my_course.png";
    QTest::newRow("school") << "مدرسة" << "global.png";
    QTest::newRow("online") << "دروس اونلاين" << "global.png";
    QTest::newRow("courses") << "دوراتي" << "course.png";
    QTest::newRow("empty") << "" << "course.png";
  }
  void serviceIcons() {
    QFETCH(QString, name);
    QFETCH(QString, image);
    QCOMPARE(resolveServiceIcon(name), "assets/images/png/" + image);
  }

 private:
  void openLoaded() {
    Router::instance().open(Routes::myFile);
    // The controller is created by the page, after the route opens, so its existence is awaited
    // before its loading flag is read.
    QTRY_VERIFY(framework::Registry::isCreated<MyFileController>());
    QTRY_VERIFY(!framework::Registry::find<MyFileController>()->isLoading.peek());
  }
  // The name of the first visible state, or an empty text when none is visible, which then fails
  // the caller's comparison.
  QString state() const {
    for (const char* name : {"loadingState", "errorState", "loadedState"})
      if (visible<QWidget>(name)) return QString::fromLatin1(name);
    return {};
  }
  // The visible one of the widgets of that name (each state has its own back button).
  template <class T>
  T* shown(const QString& name) const {
    for (T* widget : app_->window()->findChildren<T*>(name))
      if (widget->isVisible()) return widget;
    return nullptr;
  }
  template <class T>
  bool visible(const QString& name) const {
    return shown<T>(name) != nullptr;
  }
  // A missing label gives a marker instead of a crash, and the marker cannot be mistaken for an
  // empty text.
  QString label(const QString& name) const {
    auto* found = app_->find<QLabel>(name);
    return found ? found->text() : QStringLiteral("<none>");
  }
  QString info(const QString& name) const {
    auto* tile = app_->find<profile::InfoTile>(name);
    return tile ? tile->value() : QStringLiteral("<none>");
  }

  ProfileFixture f_;
  // References into the fixture, which must therefore be declared before them. app_ refers to the
  // pointer itself and not to the window, so it stays valid when openWindow puts a new window
  // there.
  FakeStudentApi& api_ = f_.api;
  std::unique_ptr<testing::AppWindow>& app_ = f_.app;
};

// The generated file is included below because the test class, with its Q_OBJECT, is defined in
// this source file.
QTEST_MAIN(ProfilePageTest)
#include "profile_page_test.moc"
