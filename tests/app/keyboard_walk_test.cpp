// The program driven from the keyboard alone, as a student without a mouse uses it: Tab walks the
// sign-in page in reading order and Enter on its button signs in; every button of the dashboard,
// its settings tab and the profile page is reached by Tab and pressed by Space; a disabled button
// takes no click and no key; and no page opens a window of its own on the way (which would take
// the keyboard from the program).

#include "test_support.h"

#include "config/routes.h"
#include "core/services/remote/request_client.h"
#include "core/widgets/main_text_field.h"
#include "fake_student_api.h"

#include <framework/router.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using framework::Router;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// What a test calls a focused widget: a text field's edit by its field's name, anything else by
// its own name.
QString nameOf(QWidget* widget) {
  if (!widget) return QStringLiteral("(nothing)");
  if (qobject_cast<QLineEdit*>(widget)) {
    for (QWidget* up = widget; up; up = up->parentWidget())
      if (qobject_cast<MainTextField*>(up)) return up->objectName();
  }
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : widget->objectName();
}

// A key goes to the focused widget, or to the window when nothing has the focus.
void press(Qt::Key key) {
  QWidget* target = focused() ? focused() : QApplication::activeWindow();
  QVERIFY(target);
  QTest::keyClick(target, key);
}

// Presses Tab from the focused widget until the focus comes back to it (at most `limit` times)
// and gives the names of the widgets the focus went through, the first one last.
QStringList tabRound(int limit = 60) {
  QWidget* start = focused();
  QStringList names;
  for (int i = 0; i < limit; ++i) {
    press(Qt::Key_Tab);
    names << nameOf(focused());
    if (focused() == start) break;
  }
  return names;
}

// Presses Tab until the named widget has the focus; false when a whole round never reaches it.
bool tabTo(const QString& name) {
  QWidget* start = focused();
  for (int i = 0; i < 60; ++i) {
    if (nameOf(focused()) == name) return true;
    press(Qt::Key_Tab);
    if (focused() == start) return nameOf(focused()) == name;
  }
  return false;
}

// The named widget that is on screen in the page on top (a page may keep a hidden one of the same
// name, as the profile page keeps its loading state's).
QWidget* shown(const QString& name) {
  for (QWidget* widget : testing::AppWindow::currentPage()->findChildren<QWidget*>(name))
    if (widget->isVisible()) return widget;
  return nullptr;
}

// The buttons a student can press on the page on top now.
QList<QAbstractButton*> pressableButtons() {
  QList<QAbstractButton*> buttons;
  QWidget* page = testing::AppWindow::currentPage();
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(page) && button->isEnabled()) buttons << button;
  return buttons;
}

// Records every window that comes on screen beside the program's own: a widget shown before it is
// put into its page opens as a window of its own and takes the keyboard from the program.
class StrayWindows : public QObject {
 public:
  explicit StrayWindows(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
  ~StrayWindows() override { qApp->removeEventFilter(this); }
  QStringList seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && widget != main_ && !(widget->windowType() & Qt::Popup) &&
          widget->windowType() != Qt::ToolTip)
        seen << nameOf(widget);
    }
    return false;
  }

 private:
  QWidget* main_;
};

}  // namespace

class KeyboardWalkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    seedDemoData(api_.data());
    api_.installDefaultOperations();
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
  }

  void init() {
    testing::resetApplicationState();
    api_.hold(false);
    api_.clearRequests();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    app_ = std::make_unique<testing::AppWindow>(QStringList{});
    strays_ = std::make_unique<StrayWindows>(app_->window());
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
    QTRY_VERIFY(!Router::instance().isOpening(Routes::signInScreen));
  }

  void cleanup() {
    // No page opened a window of its own on the way.
    QCOMPARE(strays_->seen, QStringList());
    // The last key may have started requests: they end before the pages do.
    QTRY_COMPARE(RequestClient::live(), 0);
    strays_.reset();
    app_.reset();
  }

  void signInPageInReadingOrder() {
    app_->find<MainTextField>("phoneField")->lineEdit()->setFocus(Qt::TabFocusReason);
    // The country code opens the phone field; each field's button follows its text.
    QCOMPARE(tabRound().join(", "),
             QStringList({"passwordField", "eyeButton", "signInButton", "forgotPasswordButton",
                          "signUpButton", "countryCodePrefix", "phoneField"})
                 .join(", "));
  }

  void enterOnTheButtonSignsIn() {
    signInByKeyboard();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
  }

  // While signing in the button is disabled: Tab passes it by, and a click, Space and Enter on
  // it send nothing more.
  void aDisabledButtonTakesNoClickAndNoKey() {
    api_.hold(true);
    signInByKeyboard();
    QTRY_COMPARE(api_.heldCount(), 1);
    auto* button = app_->find<QAbstractButton>("signInButton");
    QVERIFY(!button->isEnabled());
    QVERIFY(!button->hasFocus());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    testing::click(button);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    app_->find<MainTextField>("passwordField")->lineEdit()->setFocus(Qt::TabFocusReason);
    QVERIFY(!tabRound().contains("signInButton"));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(api_.requests().size(), 1);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
  }

  void everyButtonOfTheDashboardSettingsAndProfile() {
    signInByKeyboard();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
    auto* pages = app_->find<QStackedWidget>("dashboardPages");
    app_->find<QWidget>("tab0")->setFocus(Qt::TabFocusReason);

    // The home tab: its tiles and the four tabs; Space on a tab opens it.
    reachesEveryButton();
    const struct {
      const char* tab;
      const char* page;
    } tabs[] = {{"tab1", "coursesScreen"}, {"tab2", "favouriteCoursesScreen"},
                {"tab0", "homeScreen"}, {"tab3", "settingsScreen"}};
    for (const auto& tab : tabs) {
      QVERIFY2(tabTo(tab.tab), tab.tab);
      press(Qt::Key_Space);
      QTRY_COMPARE(pages->currentWidget()->objectName(), QString(tab.page));
    }

    // The settings tab: each item reached and pressed by Space; those that open a page are
    // left again.
    reachesEveryButton();
    const QStringList items{"settings.my_profile", "settings.contact_us", "settings.faq",
                            "settings.privacy_policy"};
    for (const QString& item : items) {
      QVERIFY2(tabTo("settingsItem:" + item), qPrintable(item));
      press(Qt::Key_Space);
      QTRY_VERIFY(Router::instance().currentRoute() != Routes::dashboardScreen);
      QTRY_VERIFY(!Router::instance().isOpening(Router::instance().currentRoute()));
      if (item == "settings.my_profile") QTRY_VERIFY(shown("editButton"));  // the profile loaded
      pagePressesEveryButtonBySpace();
      Router::instance().back();
      QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));
      QTRY_VERIFY(focused());
      focused()->clearFocus();
      app_->find<QWidget>("tab3")->setFocus(Qt::TabFocusReason);
    }

    // The profile page: its back button leaves it, its edit button opens the form.
    QVERIFY(tabTo("settingsItem:settings.my_profile"));
    press(Qt::Key_Space);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::myFile));
    QTRY_VERIFY(shown("editButton"));
    shown("backButton")->setFocus(Qt::TabFocusReason);
    QVERIFY(tabTo("editButton"));
    press(Qt::Key_Space);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::updateMyFile));
    Router::instance().back();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::myFile));
    QTRY_VERIFY(shown("backButton"));
    shown("backButton")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::dashboardScreen));

    // Sign-out, the last item, by Space.
    app_->find<QWidget>("tab3")->setFocus(Qt::TabFocusReason);
    QVERIFY(tabTo("settingsItem:settings.logout"));
    press(Qt::Key_Space);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::signInScreen));
  }

 private:
  void signInByKeyboard() {
    auto* phone = app_->find<MainTextField>("phoneField")->lineEdit();
    phone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(phone, "791234567");
    press(Qt::Key_Tab);
    QCOMPARE(nameOf(focused()), QString("passwordField"));
    QTest::keyClicks(focused(), "123456");
    QVERIFY(tabTo("signInButton"));
    press(Qt::Key_Return);
  }

  // Every button a student can press on the page on top is on its Tab round.
  void reachesEveryButton() {
    QTRY_VERIFY(focused());
    const QStringList round = tabRound();
    for (QAbstractButton* button : pressableButtons()) {
      QVERIFY2(round.contains(button->objectName()), qPrintable(button->objectName()));
      // and it is on screen with a size a pointer can hit, too
      QVERIFY2(!button->size().isEmpty(), qPrintable(button->objectName()));
    }
  }

  // On a page opened from the settings: Tab reaches every button, and Space presses each one
  // that leaves the student on the page (the ways back and onwards are pressed by the caller; a
  // button that a press rebuilt is gone).
  void pagePressesEveryButtonBySpace() {
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* button : pressableButtons()) buttons << button;
    QVERIFY(!buttons.isEmpty());
    buttons.first()->setFocus(Qt::TabFocusReason);
    reachesEveryButton();
    const QStringList leaving{"backButton", "faqBack", "contactBack", "policyBack", "editButton",
                              "coursesTile"};
    for (const QPointer<QAbstractButton>& button : buttons) {
      if (!button || leaving.contains(button->objectName())) continue;
      const QString name = button->objectName();
      QSignalSpy clicks(button.data(), &QAbstractButton::clicked);
      button->setFocus(Qt::TabFocusReason);
      press(Qt::Key_Space);
      QVERIFY2(clicks.count() == 1, qPrintable(name));
    }
  }

  FakeStudentApi api_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::AppWindow> app_;
  std::unique_ptr<StrayWindows> strays_;
};

QTEST_MAIN(KeyboardWalkTest)
#include "keyboard_walk_test.moc"
