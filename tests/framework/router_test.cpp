// The router: bindings before screens, what a removed page disposes, clearing the stack before the
// new binding runs, unknown names, double pushes, arguments and query parameters, and overlays
// that go with their page.

#include "test_support.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

using framework::Registry;
using framework::Router;

namespace {

// Drives the shared Router against a stacked widget and checks the order of what happens.
// Bindings, controllers and screen builders append a line to this list as they run, so comparing
// it with an expected list proves both the order and that nothing else ran. The routes are
// installed once. State and list are reset before each test, and some tests empty the list again
// after their set-up so that only the step under test is recorded.
QStringList gEvents;

// The number makes each controller a type of its own, so the registry can hold several side by
// side and the events tell them apart.
template <int N>
class Ctrl : public framework::Controller {
 public:
  Ctrl() { gEvents << QStringLiteral("new %1").arg(N); }
  void onClose() override { gEvents << QStringLiteral("close %1").arg(N); }
};

QWidget* screen(const QString& name) {
  gEvents << "build " + name;
  return new QLabel(name);
}

}  // namespace

class RouterTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Router::instance().attach(&host_);
    Router::instance().setPages({
        {"/a",
         [] {
           // A screen that registers a controller of its own.
           if (!Registry::isRegistered<Ctrl<9>>()) Registry::add(new Ctrl<9>);
           // Called after the registration above, so "new 9" is logged before "build a".
           return screen("a");
         },
         [] {
           gEvents << "bind a";
           Registry::addLazily<Ctrl<1>>([] { return new Ctrl<1>; });
           // The lazy factory runs only now, which puts "new 1" inside the binding.
           Registry::find<Ctrl<1>>();
         }},
        {"/b",
         [] { return screen("b"); },
         [] {
           gEvents << "bind b";
           // When /b opens over /plain instead, no Ctrl<1> is registered yet, so this one counts
           // as /b's and is closed with it.
           Registry::add(new Ctrl<1>);  // already registered by /a: that one wins
           Registry::add(new Ctrl<2>);
         }},
        {"/plain", [] { return screen("plain"); }, {}},
    });
  }

  void init() {
    testing::resetApplicationState();
    // Emptied after the reset, so that closes logged by the reset itself do not reach the test.
    gEvents.clear();
  }

  void bindingRunsBeforeTheScreen() {
    Router::instance().open("/a");
    QCOMPARE(gEvents, QStringList({"bind a", "new 1", "new 9", "build a"}));
    QCOMPARE(Router::instance().currentRoute(), QString("/a"));
    QCOMPARE(host_.currentWidget(), Router::instance().currentPage());
  }

  void aRemovedPageDisposesOnlyWhatItRegistered() {
    Router::instance().open("/a");
    Router::instance().open("/b");
    gEvents.clear();
    Router::instance().back();
    // One event only: Ctrl<1> belongs to /a, and /a is neither bound nor built again when it is
    // uncovered.
    QCOMPARE(gEvents, QStringList({"close 2"}));
    QVERIFY(Registry::isRegistered<Ctrl<1>>());
    QCOMPARE(Router::instance().currentRoute(), QString("/a"));
  }

  void clearingTheStackDisposesBeforeTheNewBindingRuns() {
    Router::instance().open("/a");
    // A route still opening turns down another push, so /a must be through before it is opened
    // again below.
    settle();
    QVERIFY(Router::instance().open("/b"));
    gEvents.clear();
    Router::instance().clearAndOpen("/a");
    // The top page goes first, and each page closes its controllers in reverse order of
    // registration: /a made 1, then 9, so 9 closes before 1. Had the new binding run first, it
    // would have met the old Ctrl<1> still registered.
    QCOMPARE(gEvents,
             QStringList({"close 2", "close 9", "close 1", "bind a", "new 1", "new 9", "build a"}));
    // The controllers the new page registered survive the clearing.
    QVERIFY(Registry::isCreated<Ctrl<1>>());
    QVERIFY(!Registry::find<Ctrl<1>>()->isClosed());
    QCOMPARE(Router::instance().routeNames(), QStringList({"/a"}));
  }

  void replacingDisposesTheReplacedPage() {
    Router::instance().open("/plain");
    settle();
    QVERIFY(Router::instance().open("/b"));
    gEvents.clear();
    Router::instance().replace("/plain");
    QCOMPARE(gEvents.mid(0, 3), QStringList({"close 2", "close 1", "build plain"}));
    // Only the top entry was swapped; the first /plain stays below it, so one name may be on the
    // stack twice.
    QCOMPARE(Router::instance().routeNames(), QStringList({"/plain", "/plain"}));
  }

  void unknownRouteIsLoggedAndIgnored() {
    Router::instance().open("/plain");
    // Has to be set before the call that warns; the test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "route not found: /nowhere");
    QVERIFY(!Router::instance().open("/nowhere"));
    QCOMPARE(Router::instance().routeNames(), QStringList({"/plain"}));
  }

  void aSecondPushWhileOpeningIsIgnored() {
    QVERIFY(Router::instance().open("/plain"));
    QVERIFY(!Router::instance().open("/plain"));
    QCOMPARE(Router::instance().depth(), 1);
    // Once its first frame is out, the route can be opened again.
    settle();
    QVERIFY(Router::instance().open("/plain"));
    QCOMPARE(Router::instance().depth(), 2);
  }

  void argumentsAndQueryParameters() {
    // The query is split off before the route is looked up. %D8%B9 is the UTF-8 form of one Arabic
    // letter, so decoding must work on bytes, not on single characters.
    Router::instance().open("/plain?courseId=12&name=%D8%B9", {{"force", true}});
    QCOMPARE(Router::instance().parameter("courseId"), QString("12"));
    QCOMPARE(Router::instance().parameter("name"), QString("ع"));
    QCOMPARE(Router::instance().arguments().value("force").toBool(), true);
  }

  void aPageWithoutNameAndBackToTheFirst() {
    Router::instance().open("/plain");
    Router::instance().push([] { return screen("unnamed"); });
    QCOMPARE(Router::instance().depth(), 2);
    QCOMPARE(Router::instance().currentRoute(), QString());
    Router::instance().back();
    Router::instance().back();  // the first page stays
    QCOMPARE(Router::instance().routeNames(), QStringList({"/plain"}));
  }

  void aDialogGoesWithItsPage() {
    QWidget root;
    root.resize(400, 300);
    framework::setOverlayHost(&root);
    Router::instance().open("/plain");
    bool finished = false;
    // A valid value to begin with, so an invalid one at the end shows that the await really
    // returned an empty result.
    QVariant result = "unset";
    // The locals are passed as parameters, not captured: the lambda object is gone after this
    // statement, while the coroutine lives on with its own copies of the references.
    framework::spawn([](bool& done, QVariant& out) -> QCoro::Task<> {
      out = co_await framework::showDialog([] { return new QLabel("dialog"); });
      done = true;
    }(finished, result));
    QVERIFY(framework::isDialogOpen());
    settle();
    QVERIFY(Router::instance().open("/b"));
    QVERIFY(framework::isDialogOpen());  // it belongs to /plain, still on the stack
    Router::instance().clearAndOpen("/plain");
    QVERIFY(!framework::isDialogOpen());
    QVERIFY(finished);
    QVERIFY(!result.isValid());
    framework::setOverlayHost(nullptr);
  }

  void closingADialogLeavesThePages() {
    QWidget root;
    framework::setOverlayHost(&root);
    Router::instance().open("/plain");
    QVariant result;
    framework::spawn([](QVariant& out) -> QCoro::Task<> {
      out = co_await framework::showDialog([] { return new QLabel("dialog"); });
    }(result));
    framework::closeDialog(42);
    // No event loop runs in between: closing resumes the waiting coroutine before it returns.
    QCOMPARE(result.toInt(), 42);
    QCOMPARE(Router::instance().depth(), 1);
    framework::setOverlayHost(nullptr);
  }

 private:
  // Waits until no route is opening any more.
  static void settle() {
    for (const char* name : {"/a", "/b", "/plain"})
      QTRY_VERIFY(!Router::instance().isOpening(name));
  }
  // Attached once for all tests, so it has to live as long as the test object.
  QStackedWidget host_;
};

QTEST_MAIN(RouterTest)
#include "router_test.moc"
