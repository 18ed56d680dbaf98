// The splash screen: routing by the stored session after 600 ms (and only once, and not before
// start-up has restored the session), what counts as online, the notification and the
// connection-lost dialog while the splash screen is open (asked once the splash is on screen).

#include "test_support.h"

#include "core/errors/app_errors.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/startup_progress.h"
#include "features/splash/presentation/controllers/splash_controller.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>

#include <QLabel>
#include <QtTest>

using connectivity::ConnectionKind;
using connectivity::Kinds;
using framework::Router;

// Follows the splash page from the opening of the window until another route takes over, and
// checks the network watch that runs meanwhile. A test that needs a stored session writes it
// before building the AppWindow, then reads the outcome from the router, the shown bars and the
// dialog state. After StartupProgress::begin() the routing waits for markSessionRestored() and the
// network check for markSplashShown(); without begin() both go ahead by themselves. The decisions
// on connection kinds are tested without a window, from tables of inputs.
class SplashTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
  }

  void routesByTheStoredSession_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("force");
    QTest::newRow("no session") << QStringList() << "/signInScreen" << false;
    QTest::newRow("a blank token") << QStringList({"auth_token=   "}) << "/signInScreen" << false;
    QTest::newRow("a token without user id") << QStringList({"auth_token=t"})
                                             << "/dashboardScreen" << false;
    // The user id is stored with spaces and still finds the key onboarding_stage_12, so it is
    // trimmed before the stage is looked up. This is the only row that expects the force argument.
    QTest::newRow("stage profile")
        << QStringList({"auth_token=t", "user_id= 12 ", "onboarding_stage_12=profile"})
        << "/UpdateMyFile" << true;
    QTest::newRow("stage done") << QStringList({"auth_token=t", "user_id=12",
                                                "onboarding_stage_12=done"})
                                << "/dashboardScreen" << false;
    QTest::newRow("stage none") << QStringList({"auth_token=t", "user_id=12",
                                                "onboarding_stage_12=none"})
                                << "/dashboardScreen" << false;
    QTest::newRow("no stage") << QStringList({"auth_token=t", "user_id=12"}) << "/dashboardScreen"
                              << false;
    // A failed conversion to a number yields 0 in Qt. The profile stage stored for id 0 would then
    // lead to /UpdateMyFile; the expected dashboard shows that x is not taken for 0.
    QTest::newRow("an id that is not a number")
        << QStringList({"auth_token=t", "user_id=x", "onboarding_stage_0=profile"})
        << "/dashboardScreen" << false;
  }
  void routesByTheStoredSession() {
    QFETCH(QStringList, stored);
    QFETCH(QString, route);
    QFETCH(bool, force);
    // Splits at the first equals sign and keeps the rest untouched, so the padded id above reaches
    // the store with its spaces. This comes before the window is built, so the splash page finds
    // the session in place.
    for (const QString& pair : stored)
      testing::run(SharedPref::setString(pair.section('=', 0, 0), pair.section('=', 1)));

    testing::AppWindow app;
    QStringList routes;
    QObject watch;
    // The connection ends with watch, which is declared after routes and so destroyed first; the
    // lambda cannot write to a list that is gone.
    connect(&Router::instance(), &Router::routeChanged, &watch,
            [&routes](const QString& r) { routes << r; });
    QCOMPARE(Router::instance().currentRoute(), QString("/"));
    QTest::qWait(450);
    QCOMPARE(Router::instance().currentRoute(), QString("/"));
    QTRY_COMPARE(Router::instance().currentRoute(), route);
    // Depth 1 means that the splash page was replaced, not covered, so there is no way back to it.
    QCOMPARE(Router::instance().depth(), 1);
    QCOMPARE(Router::instance().arguments().value("force").toBool(), force);

    // Reaching the routing again changes nothing.
    auto* splash = framework::Registry::isRegistered<SplashController>()
                       ? framework::Registry::find<SplashController>()
                       : nullptr;
    QVERIFY(!splash);  // disposed with its route
    // Longer than the 600 ms delay, so a second routing would have shown up in the list.
    QTest::qWait(700);
    QCOMPARE(routes, QStringList({route}));
  }

  void routingWaitsForTheRestoredSession() {
    // Start-up opens the store while the splash screen is shown; here it takes longer than the
    // splash screen's 600 ms.
    testing::run(SharedPref::setString("auth_token", "t"));
    StartupProgress::begin();
    testing::AppWindow app;
    QTest::qWait(700);
    QCOMPARE(Router::instance().currentRoute(), QString("/"));
    StartupProgress::markSessionRestored();
    // Compared without waiting: the 600 ms are over by now, so marking the session restored routes
    // within the call.
    QCOMPARE(Router::instance().currentRoute(), QString("/dashboardScreen"));
  }

  void theNetworkCheckWaitsForTheSplashOnScreen() {
    fakeConnectivity()->kinds = {ConnectionKind::None};
    StartupProgress::begin();
    testing::AppWindow app;
    QTest::qWait(50);
    QCOMPARE(testing::shownBars().size(), 0);
    QCOMPARE(fakeConnectivity()->listeners(), 0);
    StartupProgress::markSplashShown();
    QTRY_COMPARE(testing::shownBars().size(), 1);
    QCOMPARE(fakeConnectivity()->listeners(), 1);
  }

  void routingRunsOnce() {
    // This controller is built directly and told to route, without the 600 ms delay. The second
    // call must leave the stack as the first one made it.
    SplashController controller;
    testing::AppWindow app;
    controller.routeBySession();
    QVERIFY(controller.routed());
    const int depth = Router::instance().depth();
    controller.routeBySession();
    QCOMPARE(Router::instance().depth(), depth);
  }

  void whatCountsAsOnline_data() {
    QTest::addColumn<Kinds>("kinds");
    QTest::addColumn<bool>("online");
    QTest::newRow("wifi") << Kinds{ConnectionKind::Wifi} << true;
    QTest::newRow("mobile") << Kinds{ConnectionKind::Mobile} << true;
    QTest::newRow("wired") << Kinds{ConnectionKind::Ethernet} << true;
    QTest::newRow("vpn") << Kinds{ConnectionKind::Vpn} << true;
    QTest::newRow("bluetooth") << Kinds{ConnectionKind::Bluetooth} << true;
    QTest::newRow("other") << Kinds{ConnectionKind::Other} << true;
    QTest::newRow("none") << Kinds{ConnectionKind::None} << false;
    QTest::newRow("nothing reported") << Kinds{} << false;
  }
  void whatCountsAsOnline() {
    QFETCH(Kinds, kinds);
    QFETCH(bool, online);
    QCOMPARE(SplashController::isConnected(kinds), online);
  }

  void interfaceKinds_data() {
    using connectivity::InterfaceInfo;
    using F = QNetworkInterface;
    // To count, an interface needs both flags and an address, and must not be loopback. Three rows
    // below each break one of these conditions, and the result is then None, not an empty value.
    const auto live = F::IsUp | F::IsRunning;
    QTest::addColumn<QList<InterfaceInfo>>("interfaces");
    QTest::addColumn<Kinds>("kinds");
    QTest::newRow("loopback only") << QList<InterfaceInfo>{{F::Loopback, live | F::IsLoopBack, true}}
                                   << Kinds{ConnectionKind::None};
    QTest::newRow("wired and wifi")
        << QList<InterfaceInfo>{{F::Ethernet, live, true}, {F::Wifi, live, true}}
        << Kinds{ConnectionKind::Ethernet, ConnectionKind::Wifi};
    QTest::newRow("wifi down") << QList<InterfaceInfo>{{F::Wifi, F::IsUp, true}}
                               << Kinds{ConnectionKind::None};
    QTest::newRow("no address") << QList<InterfaceInfo>{{F::Ethernet, live, false}}
                                << Kinds{ConnectionKind::None};
    QTest::newRow("tunnel") << QList<InterfaceInfo>{{F::Virtual, live, true}}
                            << Kinds{ConnectionKind::Vpn};
  }
  void interfaceKinds() {
    QFETCH(QList<connectivity::InterfaceInfo>, interfaces);
    QFETCH(Kinds, kinds);
    QCOMPARE(connectivity::kindsOfInterfaces(interfaces), kinds);
  }

  void offlineAtStartShowsTheNotification_data() {
    QTest::addColumn<Kinds>("kinds");
    QTest::addColumn<bool>("shown");
    QTest::newRow("offline") << Kinds{ConnectionKind::None} << true;
    QTest::newRow("wired only") << Kinds{ConnectionKind::Ethernet} << false;
  }
  void offlineAtStartShowsTheNotification() {
    QFETCH(Kinds, kinds);
    QFETCH(bool, shown);
    fakeConnectivity()->kinds = kinds;
    testing::AppWindow app;
    // The first network check is done by the time the route changes, so with a wired connection
    // the zero is read when a bar would already be there.
    QTRY_VERIFY(Router::instance().currentRoute() != "/");
    const auto bars = testing::shownBars();
    QCOMPARE(bars.size(), shown ? 1 : 0);
    if (shown) {
      QCOMPARE(bars.first().title, QString("مشكلة في الاتصال"));
      QCOMPARE(bars.first().message, QString("يرجى التحقق من اتصال الشبكة الخاص بك"));
      QCOMPARE(bars.first().position, framework::BarPosition::Top);
      QCOMPARE(bars.first().durationMs, 3000);
    }
  }

  void theDialogFollowsTheConnectionWhileTheSplashIsOpen() {
    // A session that routes to a page that is not there keeps the splash screen open.
    testing::run(SharedPref::setString("auth_token", "t"));
    testing::AppWindow app{QStringList()};
    std::vector<framework::Route> withoutDashboard;
    for (const framework::Route& route : Router::instance().pages())
      if (route.name != "/dashboardScreen") withoutDashboard.push_back(route);
    // The list is replaced before the 600 ms are over, so the routing finds no dashboard to open.
    Router::instance().setPages(withoutDashboard);
    // Qt Test also fails the test if this warning never arrives, so it proves that the routing was
    // tried.
    QTest::ignoreMessage(QtWarningMsg, "route not found: /dashboardScreen");
    auto connectivity = fakeConnectivity();
    QTRY_COMPARE(connectivity->listeners(), 1);
    QTRY_VERIFY(framework::Registry::find<SplashController>()->routed());
    QCOMPARE(Router::instance().currentRoute(), QString("/"));

    // The fake passes the change on within the call, so the dialog can be checked without waiting.
    connectivity->change({ConnectionKind::None});
    QVERIFY(framework::isDialogOpen());
    QVERIFY(app.find<QWidget>("connectionLostDialog"));
    QCOMPARE(testing::shownBars().size(), 1);
    QCOMPARE(app.find<QLabel>("whoopsText")->text(), QString("عذراََ"));

    connectivity->change({ConnectionKind::Wifi});
    QVERIFY(!framework::isDialogOpen());

    // Retry closes the dialog at once and checks again: still offline, the bar shows again.
    connectivity->change({ConnectionKind::None});
    QVERIFY(framework::isDialogOpen());
    auto* retry = app.find<QWidget>("retryButton");
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    QVERIFY(!framework::isDialogOpen());
    // One bar from each of the two losses and one from the retry make 3. The retry's check may
    // finish after the click returns, hence the wait.
    QTRY_COMPARE(testing::shownBars().size(), 3);
  }

  void leavingTheSplashStopsTheWatch() {
    testing::AppWindow app;
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/signInScreen"));
    // The subscription ended with the splash page, so the change below reaches no listener and
    // opens no dialog.
    QCOMPARE(fakeConnectivity()->listeners(), 0);
    fakeConnectivity()->change({ConnectionKind::None});
    QVERIFY(!framework::isDialogOpen());
  }

 private:
  // Looks up the component registered during init() and casts it to the fake. Callers use the
  // result unchecked, so the registered connectivity component has to be a FakeConnectivity.
  std::shared_ptr<testing::FakeConnectivity> fakeConnectivity() {
    return std::dynamic_pointer_cast<testing::FakeConnectivity>(
        engine::ComponentRegistry::instance().find(plugins::kConnectivity));
  }
  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
