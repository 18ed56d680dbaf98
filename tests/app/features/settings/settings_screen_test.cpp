// The settings tab as the student uses it: its seven items in order, where each one leads, the
// download link through the URL launcher (and the notification when it cannot be opened), and
// sign-out landing on the sign-in page.

#include "test_support.h"

#include "../courses/page_host.h"

#include "core/services/local/session_service.h"
#include "features/settings/presentation/bindings/settings_binding.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include <framework/overlays.h>
#include <framework/router.h>
#include <plugins/registrations.h>
#include <url_launcher/url_launcher.h>

#include <QtTest>

#include <memory>

namespace {

using framework::Router;

// Runs the settings page on the framework's router and checks what a click on each item causes.
// Every test starts with the dashboard below the settings page, a new temporary folder and a
// launcher that replies as the test tells it. A click goes from the item, found by the name
// settingsItem: plus its key, to the router, the launcher or a notification, and the tests read
// the outcome back from there. The order of this list is the order expected on screen, top to
// bottom.
const QStringList kItems{"settings.my_profile",     "settings.contact_us", "settings.faq",
                         "settings.share_app",      "settings.privacy_policy",
                         "settings.home",           "settings.logout"};

// A URL launcher that answers as told and records what it was asked to open.
class RecordingLauncher : public url_launcher::UrlLauncher {
 public:
  bool can = true;
  bool opens = true;
  QList<QUrl> launched;
  QCoro::Task<bool> canLaunch(QUrl) override { co_return can; }
  QCoro::Task<bool> launch(QUrl url) override {
    // The request is recorded before the answer is given, so a launch that is refused still counts
    // in the list.
    launched << url;
    co_return opens;
  }
};

}  // namespace

class SettingsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    framework::NotificationBars::clear();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    launcher_ = std::make_shared<RecordingLauncher>();
    // The test keeps its own shared pointer, so it can change the answers and read the requests
    // after the registry has the launcher.
    engine::ComponentRegistry::instance().publish(plugins::kUrlLauncher, launcher_);
    host_ = std::make_unique<testing::PageHost>(
        std::vector<framework::Route>{{"/settings", [] { return new SettingsScreen; },
                                       SettingsBinding::dependencies}},
        QStringList{"/MyFile", "/ContactUsScreen", "/faq", "/Privacypolicyscreen",
                    "/dashboardScreen", "/signInScreen"});
    // The dashboard has to be opened first: the expected stacks begin with /dashboardScreen,
    // /settings.
    Router::instance().open("/dashboardScreen");
    Router::instance().open("/settings");
    // Both are on screen, as they are by the time a student clicks.
    QTRY_VERIFY(!Router::instance().isOpening("/dashboardScreen"));
    QTRY_VERIFY(!Router::instance().isOpening("/settings"));
  }
  void cleanup() {
    // The pages go first, while the launcher and the folder they were built with still exist.
    host_.reset();
    testing::resetApplicationState();
  }

  void itemsInOrder() {
    QList<int> tops;
    for (const QString& key : kItems) {
      QWidget* item = host_->find("settingsItem:" + key);
      QVERIFY2(item, qPrintable(key));
      // Positions are taken in window coordinates, since y values relative to different parents
      // could not be compared.
      tops << item->mapTo(host_->window(), QPoint()).y();
    }
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
    QCOMPARE(host_->find("settingsScreen")->layoutDirection(), Qt::RightToLeft);
  }

  void whereEachItemLeads_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("stack");
    const QStringList base{"/dashboardScreen", "/settings"};
    QTest::newRow("profile") << "settings.my_profile" << base + QStringList{"/MyFile"};
    QTest::newRow("contact") << "settings.contact_us" << base + QStringList{"/ContactUsScreen"};
    QTest::newRow("faq") << "settings.faq" << base + QStringList{"/faq"};
    QTest::newRow("policy") << "settings.privacy_policy" << base + QStringList{"/Privacypolicyscreen"};
    // A second dashboard on top: going back returns to the first.
    QTest::newRow("home") << "settings.home" << base + QStringList{"/dashboardScreen"};
    // Sign-out leaves one page and nothing to go back to, so the base stack is absent here.
    QTest::newRow("sign-out") << "settings.logout" << QStringList{"/signInScreen"};
  }
  void whereEachItemLeads() {
    QFETCH(QString, item);
    QFETCH(QStringList, stack);
    // Each row starts with a token, so the empty one checked after sign-out shows that it was
    // cleared.
    currentToken = "tok";
    testing::click(host_->find("settingsItem:" + item));
    QTRY_COMPARE(Router::instance().routeNames(), stack);
    if (item == "settings.logout") QCOMPARE(currentToken, QString());
  }

  void downloadLink_data() {
    QTest::addColumn<bool>("can");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("told");
    QTest::newRow("opened") << true << true << false;
    QTest::newRow("no application for it") << false << true << true;
    QTest::newRow("handing it over failed") << true << false << true;
  }
  void downloadLink() {
    QFETCH(bool, can);
    QFETCH(bool, opens);
    QFETCH(bool, told);
    qputenv("TAMREL_DOWNLOAD_URL", "https://example.org/downloads/app");
    launcher_->can = can;
    launcher_->opens = opens;
    testing::click(host_->find("settingsItem:settings.share_app"));
    // Waits until everything the row expects has arrived, so the checks below can read without
    // waiting. As bars + launches, an opened link gives 0 + 1 = 1, a missing application 1 + 0 =
    // 1, and a failed launch 1 + 1 = 2.
    QTRY_COMPARE(testing::shownBars().size() + launcher_->launched.size(),
                 qsizetype(can) + qsizetype(told));
    if (can) QCOMPARE(launcher_->launched, QList<QUrl>{QUrl("https://example.org/downloads/app")});
    const auto bars = testing::shownBars();
    QCOMPARE(bars.size(), told ? 1 : 0);
    if (told) {
      QCOMPARE(bars.first().title, QString("خطأ"));
      QCOMPARE(bars.first().message, QString("تعذّر فتح رابط التحميل"));
      QCOMPARE(bars.first().position, framework::BarPosition::Bottom);
    }
    qunsetenv("TAMREL_DOWNLOAD_URL");
  }

  // Without a page of its own, the download page is the service's.
  void downloadLinkDefault() {
    qputenv("TAMREL_API_BASE_URL", "https://service.example");
    // Calls the opening directly, without a click. The launcher's default answers are both true,
    // so the address made of the base URL and /downloads/app reaches it.
    testing::run(SettingsScreen::openDownloadLink());
    QCOMPARE(launcher_->launched, QList<QUrl>{QUrl("https://service.example/downloads/app")});
    qunsetenv("TAMREL_API_BASE_URL");
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::shared_ptr<RecordingLauncher> launcher_;
  std::unique_ptr<testing::PageHost> host_;
};

QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"
