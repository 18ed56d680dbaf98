// Retained pages through resizes, theme, palette and language changes; reactive regions and
// bindings; the scaler's rules; translation look-up; the queue of notification bars; bottom sheets
// and the date picker.

#include "test_support.h"

#include <framework/app_root.h>
#include <framework/reactive_region.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/text_controllers.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace framework;

// Exercises the view layer through services shared by the whole process: overlay host,
// translations, scaler and router. That is why state is reset before each test, and why tests that
// install a local widget as overlay host take it out again before it is destroyed. Effects that
// come at once are compared right after the call; those left to the event loop, such as region
// rebuilds and the turns of bars, are awaited with the QTRY macros. Awaited overlays hand their
// results back through coroutines that write into the test's locals.
class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { testing::resetApplicationState(); }

  void severalChangesMakeOneRebuildAndUnreadValuesNone() {
    Observable<int> read(0);
    Observable<int> unread(0);
    // Calling read() inside the builder is what ties the region to that value; unread is not
    // called there, so setting it must not cause a build.
    auto* region = reactiveRegion([&]() -> QWidget* { return new QLabel(QString::number(read())); });
    // Declared after the observables, so the region is destroyed before the values it follows.
    std::unique_ptr<ReactiveRegion> owner(region);
    read.set(1);
    read.set(2);
    unread.set(5);
    // The first build plus one rebuild for both changes; a rebuild per change would give 3.
    QTRY_COMPARE(region->buildCount(), 2);
    // The check above passes as soon as the count reaches 2, so this pause gives a late third
    // build time to show up.
    QTest::qWait(20);
    QCOMPARE(region->buildCount(), 2);
    QCOMPARE(qobject_cast<QLabel*>(region->content())->text(), QString("2"));
  }

  void bindFollowsItsValues() {
    Observable<QString> title("a");
    QLabel label;
    bind(&label, [&] { label.setText(title()); });
    title.set("b");
    // Compared without waiting: unlike a region, a binding runs again within set().
    QCOMPARE(label.text(), QString("b"));
  }

  // Sizes scale from a 1280x720 design. A 1024x600 view has a width factor of 1024/1280 = 0.8, so
  // 100 becomes 80, while its height counts as 700 and gives 700/720, about 97.2. Radius and font
  // come out at 0.8 there: 10 becomes 8 and 16 becomes 12.8.
  void scalerRules_data() {
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<double>("width100");
    QTest::addColumn<double>("height100");
    QTest::addColumn<double>("radius10");
    QTest::addColumn<double>("font16");
    QTest::newRow("1280x720") << QSizeF(1280, 720) << 100.0 << 100.0 << 10.0 << 16.0;
    // 1920/1280 and 1080/720 are both 1.5, so all four results grow alike.
    QTest::newRow("1920x1080") << QSizeF(1920, 1080) << 150.0 << 150.0 << 15.0 << 24.0;
    // The height never counts below 700.
    QTest::newRow("1024x600") << QSizeF(1024, 600) << 80.0 << 100.0 * 700 / 720 << 8.0 << 12.8;
  }
  void scalerRules() {
    QFETCH(QSizeF, view);
    // The scaler keeps one size for the whole process, and the static calls below read it, so it
    // must be set first.
    ScreenScaler::setSize(view);
    QFETCH(double, width100);
    QFETCH(double, height100);
    QFETCH(double, radius10);
    QFETCH(double, font16);
    QCOMPARE(ScreenScaler::scaledWidth(100), width100);
    QCOMPARE(ScreenScaler::scaledHeight(100), height100);
    QCOMPARE(ScreenScaler::scaledRadius(10), radius10);
    QCOMPARE(ScreenScaler::scaledFont(16), font16);
  }

  // The look-up tries language with country, then the language alone, then the fallback locale,
  // and at last returns the key itself. Each row stops at a different step.
  void translationLookup_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("own language") << "en" << "hello" << "Hello";
    QTest::newRow("language and country first") << "en_GB" << "hello" << "Hullo";
    QTest::newRow("country falls back to language") << "en_US" << "hello" << "Hello";
    QTest::newRow("missing key uses the fallback") << "en" << "only_ar" << "عربي";
    QTest::newRow("other language uses the fallback") << "fr" << "hello" << "مرحبا";
    QTest::newRow("unknown key is itself") << "en" << "nothing" << "nothing";
    // Without a locale the fallback is not asked either, although its table has this key.
    QTest::newRow("no locale gives the key") << "" << "hello" << "hello";
  }
  void translationLookup() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // Tables are shared and outlive a row, so each row starts from none.
    Translations::clearTables();
    Translations::addTables({{"en", {{"hello", "Hello"}}},
                             {"en_GB", {{"hello", "Hullo"}}},
                             {"ar", {{"hello", "مرحبا"}, {"only_ar", "عربي"}}}});
    Translations::setFallbackLocale(LocaleId{"ar", {}});
    // An empty name stands for no locale at all. Otherwise "en_GB" splits into "en" and "GB", and
    // "en" gives an empty country.
    if (locale.isEmpty())
      Translations::setLocale(std::nullopt);
    else
      Translations::setLocale(LocaleId{locale.section('_', 0, 0), locale.section('_', 1)});
    // Qualified because inside a QObject class a plain tr would find QObject::tr.
    QCOMPARE(framework::tr(key), text);
  }

  void bottomSheetsAndTheDatePickerAreAwaited() {
    QWidget host;
    host.resize(600, 400);
    host.show();
    setOverlayHost(&host);
    QVariant sheet = "unset";
    spawn([](QVariant& out) -> QCoro::Task<> {
      out = co_await showBottomSheet([] { return new QLabel("sheet"); });
    }(sheet));
    QVERIFY(isBottomSheetOpen());
    closeBottomSheet(7);
    // The value given on closing becomes the result of the await, and the coroutine has already
    // resumed when closeBottomSheet returns.
    QCOMPARE(sheet.toInt(), 7);

    std::optional<QDate> picked;
    bool finished = false;
    auto pick = [&] {
      finished = false;
      spawn([](std::optional<QDate>& out, bool& done) -> QCoro::Task<> {
        // Takes the date selected at first, then the earliest and the latest; confirming without a
        // choice returns the first of them.
        out = co_await showDatePicker(QDate(2008, 5, 1), QDate(1990, 1, 1), QDate(2020, 12, 31));
        done = true;
      }(picked, finished));
    };
    pick();
    QTest::mouseClick(host.findChild<QWidget*>("datePickerOk"), Qt::LeftButton);
    QVERIFY(finished);
    QCOMPARE(picked, std::optional<QDate>(QDate(2008, 5, 1)));
    // Deletes widgets waiting in deleteLater now, so that the search by name below cannot find a
    // button of the first picker.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pick();
    QTest::mouseClick(host.findChild<QWidget*>("datePickerCancel"), Qt::LeftButton);
    QVERIFY(finished);
    // The first round left a date in here, so an empty value shows that cancelling overwrites it.
    QVERIFY(!picked);
    setOverlayHost(nullptr);
  }

  // A change of the system language updates keyed texts and directions in place: the same
  // widgets keep the typed text, the focus, the cursor and the scroll position.
  void aLanguageChangeUpdatesTextsAndDirectionInPlace() {
    Translations::clearTables();
    Translations::addTables({{"en", {{"hello", "Hello"}}}, {"ar", {{"hello", "مرحبا"}}}});
    Translations::setLocale(LocaleId{"ar", {}});
    Translations::setFallbackLocale(LocaleId{"ar", {}});
    Router::instance().setPages({{"/", [] {
                                    auto* page = new QWidget;
                                    // Reading the locale inside the binding makes the direction
                                    // follow it. The locale is optional and is dereferenced here,
                                    // so one must be set before the page is built.
                                    bind(page, [page] {
                                      const bool arabic = Translations::locale()->language == "ar";
                                      page->setLayoutDirection(arabic ? Qt::RightToLeft
                                                                      : Qt::LeftToRight);
                                    });
                                    auto* column = new QVBoxLayout(page);
                                    auto* label = new QLabel;
                                    label->setObjectName("greeting");
                                    bind(label, [label] { label->setText(framework::tr("hello")); });
                                    auto* field = new QLineEdit;
                                    field->setObjectName("field");
                                    auto* area = new QScrollArea;
                                    area->setObjectName("list");
                                    area->setFixedHeight(100);
                                    auto* tall = new QWidget;
                                    // Far taller than the fixed 100 of its area, so that the
                                    // scroll position 500 used below lies within range.
                                    tall->setMinimumHeight(2000);
                                    area->setWidget(tall);
                                    column->addWidget(label);
                                    column->addWidget(field);
                                    column->addWidget(area);
                                    return page;
                                  },
                                  {}}});
    AppRoot root(AppConfig{"t", {}});
    root.resize(640, 480);
    root.show();
    QApplication::setActiveWindow(&root);
    // Keyboard focus needs an active window; without it the hasFocus check below could not hold.
    QVERIFY(QTest::qWaitForWindowActive(&root));
    Router::instance().open("/");
    auto* page = Router::instance().currentPage();
    auto* field = root.findChild<QLineEdit*>("field");
    auto* area = root.findChild<QScrollArea*>("list");
    QCOMPARE(root.findChild<QLabel*>("greeting")->text(), QString("مرحبا"));
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    field->setFocus();
    QTest::keyClicks(field, "0791234567");
    // Typing leaves the cursor at the end. Moved to 0, it would show if the text were set anew,
    // since that puts the cursor at the end again.
    QTest::keyClick(field, Qt::Key_Home);
    area->verticalScrollBar()->setValue(500);

    // A default-constructed QLocale takes the current default, so this must come before the change
    // below to be able to restore it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LocaleChange);
    // Sent by hand to the root, in place of the event a change of the system's language would
    // bring.
    QApplication::sendEvent(&root, &change);
    QCoreApplication::processEvents();
    QCOMPARE(root.findChild<QLabel*>("greeting")->text(), QString("Hello"));
    // The locale carries the country, while "Hello" comes from the "en" table, as there is none
    // for "en_US".
    QCOMPARE(Translations::locale()->name(), QString("en_US"));
    QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
    // The same pointers as before: the page and its field were updated, not built again.
    QCOMPARE(Router::instance().currentPage(), page);
    QCOMPARE(root.findChild<QLineEdit*>("field"), field);
    QCOMPARE(field->text(), QString("0791234567"));
    QCOMPARE(field->cursorPosition(), 0);
    QVERIFY(field->hasFocus());
    QCOMPARE(area->verticalScrollBar()->value(), 500);
    QLocale::setDefault(previous);
    Translations::setLocale(LocaleId{"ar", {}});
    Router::instance().reset();
  }

  // Notification bars: one at a time in the order asked for; a bar asked for by a closed
  // controller never shows, one asked for while its controller was open shows in its turn even
  // when the controller closes while it waits; nothing of a bar is kept once it has gone.
  void notificationBarQueue() {
    QWidget host;
    host.resize(600, 400);
    setOverlayHost(&host);
    QList<QString> accepted;
    QList<QString> shown;
    // Reports each bar when it is accepted, while the listener below reports it when it appears.
    // Together they tell a bar that waited from one that was refused.
    Subscription log = NotificationBars::listen(
        [&accepted](const ShownNotificationBar& bar) { accepted << bar.title; });
    Subscription screen = NotificationBars::listenShown([&shown](const ShownNotificationBar& bar) {
      shown << bar.title + (bar.position == BarPosition::Bottom ? "@bottom" : "@top");
    });
    NotificationBarOptions quick;
    quick.durationMs = 30;
    // Built at run time so that the string has a buffer of its own with a reference count;
    // isDetached() can then tell whether anyone else still holds the text.
    QString message = QString("released ") + QString::number(QRandomGenerator::global()->generate());
    showNotificationBar("one", message, quick);
    // Changes the options for later bars only: "one" took its copy at the call and still shows at
    // the top.
    quick.position = BarPosition::Bottom;
    showNotificationBar("two", "second", quick);
    Controller owner;
    {
      // While the scope lives, bars asked for count as this controller's.
      Controller::ActiveScope scope(&owner);
      showNotificationBar("three", "of a controller", quick);
    }
    QCOMPARE(NotificationBars::current()->title, QString("one"));
    // "two" and "three" wait; the bar on screen is not counted as queued.
    QCOMPARE(NotificationBars::queued(), 2);
    QCOMPARE(host.findChildren<QWidget*>("notificationBar").size(), 1);
    QVERIFY(!message.isDetached());  // the bar on screen holds the text

    owner.close();  // "three" was asked for while it was open: it still shows
    {
      Controller::ActiveScope scope(&owner);
      showNotificationBar("four", "asked for after the close", quick);
    }
    QTRY_COMPARE(shown.size(), 3);
    // With no bar left on screen, a fourth would have had its turn, so the exact lists below are
    // final.
    QTRY_VERIFY(!NotificationBars::current());
    QCOMPARE(shown, QList<QString>({"one@top", "two@bottom", "three@bottom"}));
    QCOMPARE(NotificationBars::queued(), 0);
    // "four" is missing here as well: it was refused when asked for, not dropped while waiting.
    QCOMPARE(accepted, QList<QString>({"one", "two", "three"}));
    testing::resetApplicationState();  // the tests' own log of bars lets go too
    QVERIFY(message.isDetached());     // released
    QCOMPARE(host.findChildren<QWidget*>("notificationBar").size(), 0);
    setOverlayHost(nullptr);
  }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
