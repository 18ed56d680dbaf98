// The dashboard's controllers: the tab handlers that look up the list controllers (or keep a new
// one for the rest of the run), load the list and only then select the tab; the home tab's tiles
// and the slogan's fade; and sign-out from the settings tab.

#include "test_support.h"

#include "core/localization/app_translation.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "../courses/page_host.h"
#include "config/routes.h"
#include "fake_student_api.h"
#include "../courses/student_api_answers.h"
#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"
#include "features/dashboard/presentation/bindings/dashboard_binding.h"
#include "features/settings/presentation/controllers/settings_controller.h"

#include <framework/buttons.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>
#include <framework/translations.h>
#include <plugins/registrations.h>
#include <shared_preferences/shared_preferences.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QJsonArray>
#include <QStackedWidget>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

using testing::answerOf;
const auto path = testing::studentPath;

using framework::Registry;
using framework::Router;

}  // namespace

class DashboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000002", "pw", "طالب", false).id;
  }

  void init() {
    testing::resetApplicationState();
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    framework::Translations::addTables(AppTranslations::keys());
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    std::vector<framework::Route> pages;
    for (const char* route : {"/dashboardScreen", "/signInScreen", "/other", "/CoursesScreen"}) {
      pages.push_back({route, [route] { return new QLabel(route); },
                       QString(route) == "/dashboardScreen" ? DashboardBinding::dependencies
                                                            : std::function<void()>()});
    }
    Router::instance().setPages(pages);
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    currentToken = api_.data().issueAccessToken(student_);
  }
  void cleanup() { testing::resetApplicationState(); }

  // The first tap creates the controller through the binding's factory, or keeps a new one for
  // the rest of the run when nothing is registered; either way its own start-up load runs beside
  // the handler's (each load asks for the favourites first), and the tab changes after the
  // handler's load.
  void tabHandlers_data() {
    QTest::addColumn<bool>("favourites");
    QTest::addColumn<bool>("onTheDashboard");
    QTest::addColumn<bool>("keptAfterTheRoute");
    QTest::newRow("my courses, from the binding") << false << true << false;
    QTest::newRow("my courses, none registered") << false << false << true;
    QTest::newRow("favourites, from the binding") << true << true << false;
    QTest::newRow("favourites, none registered") << true << false << true;
  }
  void tabHandlers() {
    QFETCH(bool, favourites);
    QFETCH(bool, onTheDashboard);
    QFETCH(bool, keptAfterTheRoute);
    if (onTheDashboard) Router::instance().open("/dashboardScreen");
    auto* dashboard = Registry::add(new DashboardController);

    api_.hold(true);
    framework::spawn(favourites ? dashboard->openFavourites() : dashboard->openMyCourses());
    QTRY_COMPARE(api_.requestsTo(path("GetFavouriteCourse"), currentToken).size(), 2);
    QCOMPARE(dashboard->currentIndex.peek(), 0);  // not before the list has loaded
    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(dashboard->currentIndex.peek(), favourites ? 2 : 1);

    const bool registered = favourites ? Registry::isRegistered<FavouriteCoursesController>()
                                       : Registry::isRegistered<CoursesScreenController>();
    QVERIFY(registered);
    Router::instance().clearAndOpen("/other");
    const bool kept = favourites ? Registry::isRegistered<FavouriteCoursesController>()
                                 : Registry::isRegistered<CoursesScreenController>();
    QCOMPARE(kept, keptAfterTheRoute);
  }

  // While a list tab's handler loads, the tab is marked as loading and a second tap on it does
  // nothing; the other list tab still answers; the mark goes when the load has ended.
  void aSecondTapWhileTheListLoadsDoesNothing() {
    auto* dashboard = Registry::add(new DashboardController);
    api_.hold(true);
    framework::spawn(dashboard->openMyCourses());
    QTRY_COMPARE(api_.requestsTo(path("GetFavouriteCourse"), currentToken).size(), 2);
    QCOMPARE(dashboard->loadingTabs.peek(), QSet<int>{DashboardController::MyCourses});
    framework::spawn(dashboard->openMyCourses());
    framework::spawn(dashboard->openFavourites());
    QCOMPARE(dashboard->loadingTabs.peek(),
             (QSet<int>{DashboardController::MyCourses, DashboardController::Favourites}));
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(dashboard->loadingTabs.peek().isEmpty());
    QTest::qWait(100);
    // The controller's own load and the first tap's: the second tap asked for nothing.
    QCOMPARE(api_.requestsTo(path("GetStudentCourse"), currentToken).size(), 2);
    QVERIFY(dashboard->currentIndex.peek() == DashboardController::MyCourses ||
            dashboard->currentIndex.peek() == DashboardController::Favourites);
  }

  // The tab's button is busy while its load runs: a ring that turns while it is seen, the busy
  // cursor, "loading" as its accessible description beside its unchanged name; a tap on it
  // meanwhile is no click and asks for nothing; it is itself again once the tab shows.
  void aTabButtonShowsItsLoad() {
    testing::PageHost host(getPages(), {});
    Router::instance().open("/dashboardScreen");
    QWidget* page = Router::instance().currentPage();
    auto* tab = page->findChild<framework::AbstractButton*>("tab1");
    QVERIFY(tab);
    auto* pages = page->findChild<QStackedWidget*>("dashboardPages");
    const QString name = QAccessible::queryAccessibleInterface(tab)->text(QAccessible::Name);
    QCOMPARE(name, QString("دوراتي"));
    const QImage idle = tab->grab().toImage();
    QSignalSpy clicks(tab, &QAbstractButton::clicked);
    api_.hold(true);
    testing::click(tab);
    QTRY_COMPARE(api_.requestsTo(path("GetFavouriteCourse")).size(), 2);
    QVERIFY(tab->isBusy());
    QVERIFY(tab->busyRingTurns());
    QVERIFY(tab->grab().toImage() != idle);
    QCOMPARE(tab->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(tab->accessibleDescription(), QString("جاري التحميل..."));
    QCOMPARE(QAccessible::queryAccessibleInterface(tab)->text(QAccessible::Name), name);

    testing::click(tab);
    QTest::keyClick(tab, Qt::Key_Space);
    QTest::keyClick(tab, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(pages->currentWidget()->objectName(), QString("homeScreen"));

    // Not seen (its window hidden), the ring stands still; seen again, it turns.
    host.window()->hide();
    QVERIFY(!tab->busyRingTurns());
    host.window()->show();
    QVERIFY(tab->busyRingTurns());

    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(pages->currentWidget()->objectName(), QString("coursesScreen"));
    QVERIFY(!tab->isBusy());
    QVERIFY(!tab->busyRingTurns());
    QCOMPARE(tab->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(tab->accessibleDescription(), QString());
    QTest::qWait(100);
    QCOMPARE(api_.requestsTo(path("GetStudentCourse")).size(), 2);
  }

  // Every tap loads again, also on the selected tab; a failed load still selects the tab.
  void everyTapLoads() {
    auto* dashboard = Registry::add(new DashboardController);
    api_.setResponse("GET", path("GetFavouriteCourse"), CannedResponse::envelope(false, "x", {}, 503));
    testing::run(dashboard->openFavourites());
    testing::run(dashboard->openFavourites());
    QCOMPARE(dashboard->currentIndex.peek(), 2);
    QTRY_COMPARE(api_.requestsTo(path("GetFavouriteCourse"), currentToken).size(), 3);
    QCOMPARE(Registry::find<FavouriteCoursesController>()->errorText.peek(),
             std::optional<QString>("x"));
    dashboard->changeScreen(3);
    QCOMPARE(dashboard->currentIndex.peek(), 3);
  }

  // The dashboard page: it opens on the home tab with only that tab's page made; a list tab's
  // page (and its controller) is made when its button is first tapped; pages are kept.
  void dashboardPage() {
    testing::PageHost host(getPages(), {});
    Router::instance().open("/dashboardScreen");
    auto* pages = host.find<QStackedWidget>("dashboardPages");
    QVERIFY(pages);
    QCOMPARE(pages->count(), 1);
    QWidget* home = pages->currentWidget();
    QCOMPARE(home->objectName(), QString("homeScreen"));
    QVERIFY(!Registry::isCreated<CoursesScreenController>());
    QCOMPARE(host.find("dashboardTabs")->height(), 76);
    QVERIFY(host.find("homeSlogan")->isVisible());

    testing::click(host.find("tab1"));
    QTRY_COMPARE(pages->currentWidget()->objectName(), QString("coursesScreen"));
    // The page's requests reach the service from the event loop.
    QTRY_COMPARE(api_.requestsTo(path("GetStudentCourse"), currentToken).size(), 2);
    testing::click(host.find("tab3"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("settingsScreen"));
    testing::click(host.find("tab0"));
    QCOMPARE(pages->currentWidget(), home);
    QCOMPARE(pages->count(), 3);
  }

  // "الصفحة الرئيسية" in the settings tab opens a new dashboard on top, on its home tab with
  // controllers of its own; going back shows the first one as it was, on its settings tab.
  void theSettingsHomeItemOpensANewDashboard() {
    testing::PageHost host(getPages(), {});
    Router::instance().open("/dashboardScreen");
    QTRY_VERIFY(!Router::instance().isOpening("/dashboardScreen"));  // a first frame is out
    QWidget* first = Router::instance().currentPage();
    const int firstId = Router::instance().currentPageId();
    testing::click(first->findChild<QWidget*>("tab3"));
    auto* firstPages = first->findChild<QStackedWidget*>("dashboardPages");
    QCOMPARE(firstPages->currentWidget()->objectName(), QString("settingsScreen"));

    testing::click(first->findChild<QWidget*>("settingsItem:settings.home"));
    QCOMPARE(Router::instance().routeNames(),
             (QStringList{"/dashboardScreen", "/dashboardScreen"}));
    QWidget* second = Router::instance().currentPage();
    QVERIFY(second != first);
    auto* pages = second->findChild<QStackedWidget*>("dashboardPages");
    QCOMPARE(pages->currentWidget()->objectName(), QString("homeScreen"));
    QCOMPARE(Registry::find<DashboardController>(dashboardTag())->currentIndex.peek(), 0);
    QVERIFY(Registry::find<HomeController>(dashboardTag()) !=
            Registry::find<HomeController>(dashboardTag(firstId)));

    Router::instance().back();
    QCOMPARE(Router::instance().currentPage(), first);
    QCOMPARE(firstPages->currentWidget()->objectName(), QString("settingsScreen"));
    QCOMPARE(Registry::find<DashboardController>(dashboardTag())->currentIndex.peek(), 3);
  }

  // The home tab runs nothing while it is not seen: the fade's timer stops and a fade under way
  // pauses under another tab, under another page and in a minimised window, and both go on when
  // it is seen again. The fade draws the slogan's picture, made once, at each frame.
  void theHomeTabRunsNothingWhileNotSeen() {
    testing::PageHost host(getPages(), {"/other"});
    Router::instance().open("/dashboardScreen");
    QWidget* dashboard = Router::instance().currentPage();
    auto* home = Registry::find<HomeController>(dashboardTag());
    auto* timer = home->findChild<QTimer*>();
    auto* slogan = host.find("homeSlogan");
    auto* fade = slogan->findChild<QVariantAnimation*>();
    QVERIFY(timer && fade);
    QTRY_VERIFY(timer->isActive());
    home->opacity.set(1.0);
    QCOMPARE(fade->state(), QAbstractAnimation::Running);
    QTRY_VERIFY(slogan->property("picturesMade").toInt() == 1);

    const auto seenAgain = [&] {
      QTRY_VERIFY(timer->isActive());
      QCOMPARE(fade->state(), QAbstractAnimation::Running);
    };
    testing::click(dashboard->findChild<QWidget*>("tab3"));
    QVERIFY(!timer->isActive());
    QCOMPARE(fade->state(), QAbstractAnimation::Paused);
    testing::click(dashboard->findChild<QWidget*>("tab0"));
    seenAgain();

    Router::instance().open("/other");
    QVERIFY(!timer->isActive());
    QCOMPARE(fade->state(), QAbstractAnimation::Paused);
    Router::instance().back();
    seenAgain();

    host.window()->showMinimized();
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(fade->state(), QAbstractAnimation::Paused);
    QTest::qWait(100);  // the platform's own word on the window's state is in
    host.window()->showNormal();
    QTest::qWait(100);
    seenAgain();

    QTRY_COMPARE_WITH_TIMEOUT(fade->state(), QAbstractAnimation::Stopped, 5000);
    QCOMPARE(slogan->property("picturesMade").toInt(), 1);
  }

  // A list or settings tab left alone runs nothing once its load has ended: no timer of a widget
  // of the window (the hidden home tab's included) or of the dashboard's controllers, no running
  // animation, so the idle program is not woken.
  void aQuietTabRunsNothing_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("page");
    QTest::newRow("my courses") << "tab1" << "coursesScreen";
    QTest::newRow("favourites") << "tab2" << "favouriteCoursesScreen";
    QTest::newRow("settings") << "tab3" << "settingsScreen";
  }
  void aQuietTabRunsNothing() {
    QFETCH(QString, tab);
    QFETCH(QString, page);
    testing::PageHost host(getPages(), {});
    Router::instance().open("/dashboardScreen");
    QWidget* dashboard = Router::instance().currentPage();
    auto* pages = dashboard->findChild<QStackedWidget*>("dashboardPages");
    auto* button = dashboard->findChild<framework::AbstractButton*>(tab);
    QVERIFY(pages && button);
    const auto running = [&] {
      QList<QObject*> objects;
      for (QWidget* widget : QApplication::allWidgets()) objects << widget;
      for (QObject* controller : std::initializer_list<QObject*>{
               Registry::find<DashboardController>(dashboardTag()),
               Registry::find<HomeController>(dashboardTag()),
               Registry::find<CoursesScreenController>(),
               Registry::find<FavouriteCoursesController>(),
               Registry::find<SettingsController>()}) {
        if (controller) objects << controller << controller->findChildren<QObject*>();
      }
      QStringList found;
      for (QObject* object : objects) {
        for (QObject* one : QList<QObject*>{object} + object->findChildren<QObject*>(
                                                          Qt::FindDirectChildrenOnly)) {
          const auto* animation = qobject_cast<QAbstractAnimation*>(one);
          if (!QAbstractEventDispatcher::instance()->registeredTimers(one).isEmpty() ||
              (animation && animation->state() == QAbstractAnimation::Running)) {
            found << QString("%1 %2").arg(one->metaObject()->className(), one->objectName());
          }
        }
      }
      found.removeDuplicates();
      return found;
    };
    // The home tab's slogan fade runs while it is seen, and the count sees it.
    QTRY_VERIFY(!running().isEmpty());
    testing::click(button);
    QTRY_COMPARE(pages->currentWidget()->objectName(), page);
    QTRY_VERIFY(!button->isBusy());

    // What the tab's opening started (a list's fade-in, a deferred layout) ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(running(), QStringList(), 5000);
  }

  void homeTiles() {
    Router::instance().open("/dashboardScreen");
    auto* home = Registry::find<HomeController>(dashboardTag());
    QCOMPARE(home->sections, (QStringList{"المكتبة", "دوراتي"}));
    QCOMPARE(home->isPressed.peek(), (QList<bool>{false, false}));
    home->setPressed(0, true);
    QCOMPARE(home->isPressed.peek(), (QList<bool>{true, false}));
    home->setPressed(0, false);
    home->openSection(0);  // the library tile opens nothing
    QCOMPARE(Router::instance().currentRoute(), QString("/dashboardScreen"));
    home->openSection(1);
    QCOMPARE(Router::instance().currentRoute(), QString("/CoursesScreen"));
    QCOMPARE(Router::instance().depth(), 2);
  }

  // The slogan is invisible until the first tick, 3 s after the home tab's controller started,
  // then alternates; closing the controller stops the timer.
  void sloganFade() {
    Router::instance().open("/dashboardScreen");
    auto* home = Registry::find<HomeController>(dashboardTag());
    auto* timer = home->findChild<QTimer*>();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    QCOMPARE(home->opacity.peek(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(home->opacity.peek(), 1.0, 3500);
    QTRY_COMPARE_WITH_TIMEOUT(home->opacity.peek(), 0.0, 3500);
    Router::instance().clearAndOpen("/other");
    QVERIFY(!timer->isActive());
  }

  // Sign-out: the token goes from memory before the store is asked, every stored copy is
  // removed, the student's id and stage stay, and the sign-in page is alone on the stack, also
  // when the store fails.
  void signOut_data() {
    QTest::addColumn<bool>("storeFails");
    QTest::newRow("store answers") << false;
    QTest::newRow("store fails") << true;
  }
  void signOut() {
    QFETCH(bool, storeFails);
    testing::RecordingCredentialStore* store = testing::useRecordingSecrets(*folder_);
    testing::run(SharedPref::init());
    testing::run(SessionService::completeSignIn("tok", "+962790000002", 12, false));
    if (storeFails)
      store->failRemoving = QStringList(SessionKeys::tokens.begin(), SessionKeys::tokens.end());
    Router::instance().open("/dashboardScreen");
    Router::instance().open("/other");

    testing::run(SettingsController::logout());
    QCOMPARE(currentToken, QString());
    QCOMPARE(store->removals, (QStringList{"auth_token@", "access_token@", "token@"}));
    QCOMPARE(store->values.contains("auth_token"), storeFails);
    QCOMPARE(SharedPref::getString("studentId"), std::optional<QString>("12"));
    QCOMPARE(SharedPref::getString("onboarding_stage_12"), std::optional<QString>("done"));
    QCOMPARE(Router::instance().routeNames(), QStringList{"/signInScreen"});
  }

 private:
  FakeStudentApi api_;
  int student_ = 0;
  std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(DashboardTest)
#include "dashboard_test.moc"
