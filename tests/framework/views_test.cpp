// Rebuilding views keep what the student typed, the focus and the scroll position; the scaler's
// rules; translation look-up; notification bars one at a time; a change of the system language
// rebuilds the pages in the new language.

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
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace framework;

class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { testing::resetApplicationState(); }

  void rebuildKeepsTypedTextFocusCursorAndScroll() {
    Observable<int> counter(0);
    TextFieldModel text;
    ScrollController scroll;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* region = reactiveRegion([&]() -> QWidget* {
      auto* panel = new QWidget;
      auto* column = new QVBoxLayout(panel);
      auto* label = new QLabel(QString::number(counter()));
      label->setObjectName("count");
      auto* field = new QLineEdit;
      field->setObjectName("field");
      text.attach(field);
      auto* area = new QScrollArea;
      area->setObjectName("list");
      area->setFixedHeight(100);
      auto* tall = new QWidget;
      tall->setMinimumHeight(2000);
      area->setWidget(tall);
      scroll.attach(area);
      column->addWidget(label);
      column->addWidget(field);
      column->addWidget(area);
      return panel;
    });
    layout->addWidget(region);
    window.resize(300, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* field = window.findChild<QLineEdit*>("field");
    field->setFocus();
    QTest::keyClicks(field, "0791234567");
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Left);
    window.findChild<QScrollArea*>("list")->verticalScrollBar()->setValue(500);
    QCOMPARE(scroll.offset(), 500);

    counter.set(1);
    QTRY_COMPARE(region->buildCount(), 2);
    QCOMPARE(window.findChild<QLabel*>("count")->text(), QString("1"));
    auto* rebuilt = window.findChild<QLineEdit*>("field");
    QVERIFY(rebuilt != field || region->buildCount() == 2);
    QCOMPARE(rebuilt->text(), QString("0791234567"));
    QCOMPARE(rebuilt->cursorPosition(), 8);
    QTRY_VERIFY(rebuilt->hasFocus());
    QTRY_COMPARE(window.findChild<QScrollArea*>("list")->verticalScrollBar()->value(), 500);
  }

  void severalChangesMakeOneRebuildAndUnreadValuesNone() {
    Observable<int> read(0);
    Observable<int> unread(0);
    auto* region = reactiveRegion([&]() -> QWidget* { return new QLabel(QString::number(read())); });
    std::unique_ptr<ReactiveRegion> owner(region);
    read.set(1);
    read.set(2);
    unread.set(5);
    QTRY_COMPARE(region->buildCount(), 2);
    QTest::qWait(20);
    QCOMPARE(region->buildCount(), 2);
    QCOMPARE(qobject_cast<QLabel*>(region->content())->text(), QString("2"));
  }

  void bindFollowsItsValues() {
    Observable<QString> title("a");
    QLabel label;
    bind(&label, [&] { label.setText(title()); });
    title.set("b");
    QCOMPARE(label.text(), QString("b"));
  }

  void scalerRules_data() {
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<double>("width100");
    QTest::addColumn<double>("height100");
    QTest::addColumn<double>("radius10");
    QTest::addColumn<double>("font16");
    QTest::newRow("1280x720") << QSizeF(1280, 720) << 100.0 << 100.0 << 10.0 << 16.0;
    QTest::newRow("1920x1080") << QSizeF(1920, 1080) << 150.0 << 150.0 << 15.0 << 24.0;
    // The height never counts below 700.
    QTest::newRow("1024x600") << QSizeF(1024, 600) << 80.0 << 100.0 * 700 / 720 << 8.0 << 12.8;
  }
  void scalerRules() {
    QFETCH(QSizeF, view);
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
    QTest::newRow("no locale gives the key") << "" << "hello" << "hello";
  }
  void translationLookup() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Translations::clearTables();
    Translations::addTables({{"en", {{"hello", "Hello"}}},
                             {"en_GB", {{"hello", "Hullo"}}},
                             {"ar", {{"hello", "مرحبا"}, {"only_ar", "عربي"}}}});
    Translations::setFallbackLocale(LocaleId{"ar", {}});
    if (locale.isEmpty())
      Translations::setLocale(std::nullopt);
    else
      Translations::setLocale(LocaleId{locale.section('_', 0, 0), locale.section('_', 1)});
    QCOMPARE(framework::tr(key), text);
  }

  void notificationBarsShowOneAtATimeInOrder() {
    QWidget host;
    host.resize(600, 400);
    setOverlayHost(&host);
    NotificationBarOptions quick;
    quick.durationMs = 30;
    showNotificationBar("one", "first", quick);
    quick.position = BarPosition::Bottom;
    showNotificationBar("two", "second", quick);
    QCOMPARE(NotificationBars::current()->title, QString("one"));
    QCOMPARE(host.findChildren<QWidget*>("notificationBar").size(), 1);
    QTRY_COMPARE(NotificationBars::current() ? NotificationBars::current()->title : QString(), QString("two"));
    QCOMPARE(NotificationBars::current()->position, BarPosition::Bottom);
    QTRY_VERIFY(!NotificationBars::current());
    QCOMPARE(NotificationBars::history().size(), 2);
    setOverlayHost(nullptr);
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
    QCOMPARE(sheet.toInt(), 7);

    std::optional<QDate> picked;
    bool finished = false;
    auto pick = [&] {
      finished = false;
      spawn([](std::optional<QDate>& out, bool& done) -> QCoro::Task<> {
        out = co_await showDatePicker(QDate(2008, 5, 1), QDate(1990, 1, 1), QDate(2020, 12, 31));
        done = true;
      }(picked, finished));
    };
    pick();
    QTest::mouseClick(host.findChild<QWidget*>("datePickerOk"), Qt::LeftButton);
    QVERIFY(finished);
    QCOMPARE(picked, std::optional<QDate>(QDate(2008, 5, 1)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pick();
    QTest::mouseClick(host.findChild<QWidget*>("datePickerCancel"), Qt::LeftButton);
    QVERIFY(finished);
    QVERIFY(!picked);
    setOverlayHost(nullptr);
  }

  void systemLanguageChangeRebuildsPagesInTheNewLanguage() {
    Translations::clearTables();
    Translations::addTables({{"en", {{"hello", "Hello"}}}, {"ar", {{"hello", "مرحبا"}}}});
    Translations::setLocale(LocaleId{"ar", {}});
    Translations::setFallbackLocale(LocaleId{"ar", {}});
    Router::instance().setPages({{"/", [] {
                                    auto* label = new QLabel(framework::tr("hello"));
                                    label->setObjectName("greeting");
                                    return label;
                                  },
                                  {}}});
    AppRoot root(AppConfig{"t", {}});
    root.resize(640, 480);
    Router::instance().open("/");
    QCOMPARE(root.findChild<QLabel*>("greeting")->text(), QString("مرحبا"));
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&root, &change);
    QTRY_COMPARE(root.findChild<QLabel*>("greeting")->text(), QString("Hello"));
    QCOMPARE(Translations::locale()->name(), QString("en_US"));
    QLocale::setDefault(previous);
  }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
