// The contact page as the student uses it: the map link's exact form, each card opening its link
// through the URL launcher (or nothing at all when no application can), the cards side by side
// from 720 logical pixels and stacked below, the page kept through resizes and a language change,
// and the back button.

#include "test_support.h"

#include "../courses/page_host.h"

#include "config/routes.h"
#include "features/contact/data/contact_details.h"
#include "features/contact/presentation/widgets/contact_info_card.h"
#include "features/contact/presentation/widgets/external_map_card.h"
#include "features/contact/presentation/widgets/paragraph.h"
#include "features/settings/presentation/controllers/settings_controller.h"

#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <plugins/registrations.h>
#include <url_launcher/url_launcher.h>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

using framework::Router;
using framework::ScreenScaler;

// A URL launcher that answers as told and records what it was asked.
class RecordingLauncher : public url_launcher::UrlLauncher {
 public:
  // The answer canLaunch gives. A test sets it before its click; it starts as true, so a test that
  // leaves it alone has an application for every link.
  bool can = true;
  QList<QUrl> asked;
  QList<QUrl> launched;
  // The address is noted before the answer is given, so a refused link still appears in `asked`
  // while `launched` stays empty. The two lists together tell "not clicked" from "clicked, but no
  // application can open it".
  QCoro::Task<bool> canLaunch(QUrl url) override {
    asked << url;
    co_return can;
  }
  QCoro::Task<bool> launch(QUrl url) override {
    launched << url;
    co_return true;
  }
};

// The contact values of these tests, as a build would supply them.
const std::pair<const char*, const char*> kSettings[] = {
    {"TAMREL_CONTACT_PHONE", "+962 6 555 0000"},
    {"TAMREL_CONTACT_PHONE_LINK", "tel:+96265550000"},
    {"TAMREL_CONTACT_EMAIL", "help@example.jo"},
    {"TAMREL_CONTACT_EMAIL_LINK", "mailto:help@example.jo"},
    {"TAMREL_CONTACT_LATITUDE", "31.95"},
    {"TAMREL_CONTACT_LONGITUDE", "35.93"},
    {"TAMREL_CONTACT_ADDRESS", "عمّان، شارع تجريبي، عمارة 1"},
    {"TAMREL_CONTACT_HOURS", "من الأحد إلى الخميس"},
};

// The press, release, second press and release of a double click, as Qt delivers them.
void doubleClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(at);
  // In a double click the second press arrives as MouseButtonDblClick and not as another press. A
  // QWidget that does not handle that type treats it as a press, so a card that acts on each press
  // and release would act twice.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // The last button argument is the state after the event: a release names the left button as
    // its cause but has no button held any more.
    QMouseEvent event(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

// Runs the layout work that a resize leaves in the queue. Laying out one widget may post a new
// LayoutRequest for the widgets around it, so a single round can stop halfway; three rounds are a
// fixed bound, not a wait for a condition.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}

}  // namespace

// QtTest calls init and cleanup around every data row as well as every plain test, so each row
// starts on a newly built host with the contact page opened from the settings tab, and with a
// launcher whose lists are empty.
class ContactUsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // The order matters: the state is cleared, then the environment and the components are put in
  // place, and then the host is built and the page opened, because the page shows the
  // environment's values and its cards look for the published launcher.
  void init() {
    testing::resetApplicationState();
    for (const auto& [name, value] : kSettings) qputenv(name, value);
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    launcher_ = std::make_shared<RecordingLauncher>();
    // The fixture keeps its own share of the launcher, so a test can set `can` and read the lists
    // even after the registry's entry is removed, as noLauncherDoesNothing does.
    engine::ComponentRegistry::instance().publish(plugins::kUrlLauncher, launcher_);
    // The application's own route table; the settings tab is the page below.
    host_ = std::make_unique<testing::PageHost>(getPages(), QStringList{});
    Router::instance().open(Routes::settings);
    // Opening a route goes on in the event loop after open() has returned. The settings item can
    // be looked up and clicked once this wait has ended.
    QTRY_VERIFY(!Router::instance().isOpening(Routes::settings));
    testing::click(host_->find("settingsItem:settings.contact_us"));
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::contactUsScreen));
    QTRY_VERIFY(!Router::instance().isOpening(Routes::contactUsScreen));
  }
  void cleanup() {
    // The host goes first, so its widgets are gone before the state they were built on is reset.
    host_.reset();
    testing::resetApplicationState();
    for (const auto& [name, value] : kSettings) qunsetenv(name);
  }

  void mapLink_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("link");
    QTest::newRow("Amman") << "31.9705" << "35.8963"
                           << "https://www.google.com/maps/search/?api=1&query=31.9705%2C35.8963";
    QTest::newRow("south and west") << "-33.8688" << "-70.6693"
                                    << "https://www.google.com/maps/search/?api=1&query=-33.8688%2C-70.6693";
    // Whatever a setting holds stays inside the query value.
    QTest::newRow("reserved characters") << "31.9&api=2#top" << "35.9 ع"
                                         << "https://www.google.com/maps/search/"
                                            "?api=1&query=31.9%26api%3D2%23top%2C35.9%20%D8%B9";
  }
  // Checks the link from both sides: its exact text, and what a reader of the query gets back.
  // With latitude "31.9&api=2#top" an unescaped & would add a second "api" value and an unescaped
  // # would start a fragment, so the later checks would fail on either.
  void mapLink() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, link);
    const QUrl url = ContactDetails::mapLinkFor(latitude, longitude);
    // FullyEncoded is needed for the exact text: the default form of toString shows the Arabic
    // letter itself where the link holds %D8%B9.
    QCOMPARE(url.toString(QUrl::FullyEncoded), link);
    const QUrlQuery query(url);
    QCOMPARE(query.allQueryItemValues("api"), QStringList{"1"});
    QCOMPARE(query.queryItemValue("query", QUrl::FullyDecoded), latitude + "," + longitude);
    QVERIFY(!url.hasFragment());
  }

  // What the cards show is what the build supplies.
  void showsTheBuildValues() {
    // Opened on its own, so that its route's binding makes the registrations.
    Router::instance().clearAndOpen(Routes::contactUsScreen);
    QTRY_VERIFY(!Router::instance().isOpening(Routes::contactUsScreen));
    QCOMPARE(host_->find<contact::InfoTile>("contactPhoneTile")->value(), QString("+962 6 555 0000"));
    QCOMPARE(host_->find<contact::InfoTile>("contactPhoneTile")->label(), QString("رقم الهاتف"));
    QCOMPARE(host_->find<contact::InfoTile>("contactEmailTile")->value(), QString("help@example.jo"));
    QCOMPARE(host_->find<contact::InfoTile>("contactEmailTile")->label(), QString("البريد الإلكتروني"));
    QCOMPARE(host_->find<Paragraph>("contactAddress")->text(), QString("عمّان، شارع تجريبي، عمارة 1"));
    QCOMPARE(host_->find<Paragraph>("contactHours")->text(), QString("من الأحد إلى الخميس"));
    // The expected link comes from the function under test in mapLink, which pins its exact form;
    // what this line adds is that the card received the two coordinates of kSettings.
    QCOMPARE(host_->find<ExternalMapCard>("contactMapCard")->mapLink(),
             ContactDetails::mapLinkFor("31.95", "35.93"));
    QCOMPARE(host_->find<QWidget>("contactUsScreen")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(host_->find<QLabel>("contactTitle")->text(), QString("تواصل معنا"));
    // The route's binding registers the settings controller lazily; the page never asks for it.
    QVERIFY(framework::Registry::isRegistered<SettingsController>());
    QVERIFY(!framework::Registry::isCreated<SettingsController>());
  }

  void eachCardOpensItsLink_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<bool>("can");
    QTest::addColumn<bool>("twice");  // a double click
    const QUrl map("https://www.google.com/maps/search/?api=1&query=31.95%2C35.93");
    const QUrl phone("tel:+96265550000");
    const QUrl mail("mailto:help@example.jo");
    QTest::newRow("map, opened") << "contactMapCard" << map << true << false;
    QTest::newRow("map, no application") << "contactMapCard" << map << false << false;
    QTest::newRow("map, double click") << "contactMapCard" << map << true << true;
    QTest::newRow("telephone, opened") << "contactPhoneTile" << phone << true << false;
    QTest::newRow("telephone, no application") << "contactPhoneTile" << phone << false << false;
    QTest::newRow("e-mail, opened") << "contactEmailTile" << mail << true << false;
    QTest::newRow("e-mail, no mail program") << "contactEmailTile" << mail << false << false;
    QTest::newRow("e-mail, double click") << "contactEmailTile" << mail << true << true;
  }
  // The click starts a coroutine, so the result is waited for. After the first request has
  // arrived, a further 50 ms gives a second one time to appear; comparing `asked` again then
  // proves that a double click still asks and launches once.
  void eachCardOpensItsLink() {
    QFETCH(QString, card);
    QFETCH(QUrl, link);
    QFETCH(bool, can);
    QFETCH(bool, twice);
    launcher_->can = can;
    QWidget* target = host_->find(card);
    QVERIFY(target);
    if (twice)
      doubleClick(target);
    else
      testing::click(target);
    QTRY_COMPARE(launcher_->asked, QList<QUrl>{link});
    QTest::qWait(50);
    QCOMPARE(launcher_->asked, QList<QUrl>{link});
    QCOMPARE(launcher_->launched, can ? QList<QUrl>{link} : QList<QUrl>{});
    // Nothing is said either way, and the page stays.
    QVERIFY(testing::shownBars().isEmpty());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::contactUsScreen));
  }

  // Without a URL launcher at all, a click does nothing either.
  void noLauncherDoesNothing() {
    // The page was opened while the launcher was still published. An empty `asked` list therefore
    // also shows that the card does not go on using a launcher found earlier.
    engine::ComponentRegistry::instance().remove(plugins::kUrlLauncher);
    testing::click(host_->find("contactEmailTile"));
    QTest::qWait(50);
    QVERIFY(launcher_->asked.isEmpty());
    QVERIFY(testing::shownBars().isEmpty());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::contactUsScreen));
  }

  void cardsSideBySideFrom720_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("719: stacked") << 719 << false;
    QTest::newRow("720: side by side") << 720 << true;
    QTest::newRow("1280: side by side") << 1280 << true;
    QTest::newRow("1920: side by side") << 1920 << true;
  }
  void cardsSideBySideFrom720() {
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    host_->window()->resize(width, 720);
    settle();
    // The expected sizes below are worked out with ScreenScaler, so it must first have taken over
    // the new window width; otherwise they would belong to the previous one.
    QCOMPARE(ScreenScaler::width(), double(width));
    QWidget* row = host_->find("contactCardsRow");
    QWidget* map = host_->find("contactMapCard");
    QWidget* contact = host_->find("contactInfoCard");
    // The column is at most 900 design units wide, centred, with 16 on either side at least.
    const int column = qRound(std::min(ScreenScaler::scaledWidth(900),
                                       width - 2 * ScreenScaler::scaledWidth(16)));
    QTRY_VERIFY(std::abs(row->width() - column) <= 1);
    // Centring leaves half of the free width on each side: a row of 900 in a window of 1280 starts
    // at (1280 - 900) / 2 = 190. One pixel either way is allowed for rounding.
    const int left = row->mapTo(host_->window(), QPoint()).x();
    QVERIFY(std::abs(left - (width - row->width()) / 2) <= 1);
    if (sideBySide) {
      QCOMPARE(map->height(), qRound(ScreenScaler::scaledHeight(360)));
      QCOMPARE(map->y(), contact->y());  // aligned at the top
      QVERIFY(std::abs(map->width() - contact->width()) <= 1);
      // Right to left: the map card first, at the right.
      QVERIFY(map->x() > contact->x());
      // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A contact card
      // at x 16 and 400 wide has right() 415; a map at 436 then leaves 436 - 415 - 1 = 20 pixels.
      QCOMPARE(map->x() - contact->geometry().right() - 1, qRound(ScreenScaler::scaledWidth(20)));
      QVERIFY(contact->height() < map->height());
    } else {
      QCOMPARE(map->height(), qRound(ScreenScaler::scaledHeight(280)));
      QCOMPARE(map->width(), row->width());
      QCOMPARE(contact->width(), row->width());
      // bottom() likewise names the last row inside: a map at y 0 and 280 high ends at 279, so a
      // contact card at 294 leaves a gap of 14.
      QCOMPARE(contact->y() - map->geometry().bottom() - 1, qRound(ScreenScaler::scaledHeight(14)));
    }
  }

  // The page is kept while the window is dragged narrower and back and while the system's
  // language changes: the same widgets, the same texts, the same scroll position.
  void keptThroughResizesAndALanguageChange() {
    // A QPointer turns null when its widget is destroyed. A raw pointer could still compare equal
    // if a rebuilt widget happened to get the same address.
    const QPointer<QWidget> page = Router::instance().currentPage();
    const QPointer<QWidget> map = host_->find("contactMapCard");
    const QPointer<QWidget> phone = host_->find("contactPhoneTile");
    const QPointer<QScrollArea> scroll = host_->find<QScrollArea>("contactScroll");
    // The widths cross the 720 limit downwards (720 to 719) and upwards again, so the cards change
    // from side by side to stacked and back on the same widgets.
    for (int width : {1200, 1000, 800, 720, 719, 600, 480, 719, 720, 1280}) {
      host_->window()->resize(width, 560);
      settle();
      QCOMPARE(Router::instance().currentPage(), page.data());
      QCOMPARE(host_->find("contactMapCard"), map.data());
      QCOMPARE(host_->find("contactPhoneTile"), phone.data());
    }
    // Narrow and short enough to scroll; scrolled to the address.
    host_->window()->resize(600, 480);
    settle();
    QScrollBar* bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Halfway down leaves room on both sides, so a jump to the top and a jump to the end would
    // each change the value.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);

    // A default-constructed QLocale copies the current default, so it must be taken before the
    // language is changed.
    const QLocale previous;
    setSystemLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(host_->find("contactMapCard"), map.data());
    QCOMPARE(host_->find<QLabel>("contactTitle")->text(), QString("تواصل معنا"));
    QCOMPARE(host_->find<contact::InfoTile>("contactPhoneTile")->value(), QString("+962 6 555 0000"));
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(bar->value(), scrolled);
    setSystemLanguage(previous);
    QCOMPARE(Router::instance().currentPage(), page.data());
    QCOMPARE(bar->value(), scrolled);
  }

  void backReturnsToThePreviousRoute_data() {
    QTest::addColumn<bool>("twice");
    QTest::newRow("click") << false;
    QTest::newRow("double click") << true;  // still one step back
  }
  // Puts a route of its own under the page: settings, faq, contact. One step back leaves settings
  // and faq; a second step would take faq away too, which the comparison repeated after 30 ms
  // would notice.
  void backReturnsToThePreviousRoute() {
    QFETCH(bool, twice);
    Router::instance().clearAndOpen(Routes::settings);
    QTRY_VERIFY(!Router::instance().isOpening(Routes::settings));
    Router::instance().open(Routes::faq);
    QTRY_VERIFY(!Router::instance().isOpening(Routes::faq));
    Router::instance().open(Routes::contactUsScreen);
    QTRY_VERIFY(!Router::instance().isOpening(Routes::contactUsScreen));
    QWidget* back = host_->find<QWidget>("contactUsScreen")->findChild<QWidget*>("contactBack");
    if (twice)
      doubleClick(back);
    else
      testing::click(back);
    QTRY_COMPARE(Router::instance().routeNames(), (QStringList{Routes::settings, Routes::faq}));
    QTest::qWait(30);
    QCOMPARE(Router::instance().routeNames(), (QStringList{Routes::settings, Routes::faq}));
  }

  // The card's grid: lines from the top and start edges every 28, short of the far edges.
  void gridLines_data() {
    // A line that would fall exactly on the far edge is left out: 56 wide gives columns at 0 and
    // 28 but none at 56, while 60 wide has room for 56 as well.
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QList<double>>("rows");
    QTest::addColumn<QList<double>>("columns");
    QTest::newRow("60 x 30") << QSizeF(60, 30) << QList<double>{0, 28} << QList<double>{0, 28, 56};
    QTest::newRow("edges on the pitch") << QSizeF(56, 28) << QList<double>{0}
                                        << QList<double>{0, 28};
    QTest::newRow("empty") << QSizeF(0, 0) << QList<double>{} << QList<double>{};
  }
  void gridLines() {
    QFETCH(QSizeF, size);
    QFETCH(QList<double>, rows);
    QFETCH(QList<double>, columns);
    QList<double> ys, xs;
    // Horizontal and vertical lines are sorted into two lists, so they may come mixed, but within
    // each kind they must ascend from 0. Every line must also span the whole card.
    for (const QLineF& line : GridPainter::lines(size, GridPainter::kPitch)) {
      if (line.y1() == line.y2()) {
        QCOMPARE(line.x1(), 0.0);
        QCOMPARE(line.x2(), size.width());
        ys << line.y1();
      } else {
        QCOMPARE(line.x1(), line.x2());
        QCOMPARE(line.y1(), 0.0);
        QCOMPARE(line.y2(), size.height());
        xs << line.x1();
      }
    }
    QCOMPARE(ys, rows);
    QCOMPARE(xs, columns);
  }

 private:
  // Plays the system's part by hand: setDefault changes the locale that new QLocale objects take,
  // and the LocaleChange event sent to the root widget is what tells the application about it.
  void setSystemLanguage(const QLocale& locale) {
    QLocale::setDefault(locale);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(host_->find<QWidget>("appRoot"), &change);
    QCoreApplication::processEvents();
  }

  // Members are destroyed in reverse order, so the folder outlives the host and the launcher.
  // After cleanup it stays until the next init replaces it.
  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<RecordingLauncher> launcher_;
  std::unique_ptr<testing::PageHost> host_;
};

QTEST_MAIN(ContactUsScreenTest)
#include "contact_us_screen_test.moc"
