// Controller tasks: code after a co_await runs only while the controller is open; the task then
// ends quietly (locals destroyed, nothing after the await run); errors, results and nesting; the
// active controller; dialogs, sheets and callbacks of a closed controller.

#include "test_support.h"

#include <framework/controller_task.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/task.h>

#include <QLabel>
#include <QtTest>

#include <stdexcept>

using framework::Completer;
using framework::Controller;
using framework::ControllerClosed;
using framework::ControllerTask;

namespace {

// Sets a flag when destroyed: shows that an ended task unwound its locals.
struct Flag {
  bool* destroyed;
  ~Flag() { *destroyed = true; }
};

class Worker : public Controller {
  Q_OBJECT

 public:
  Completer<int> first;
  Completer<int> second;
  QStringList steps;
  Controller* activeInside = nullptr;

  ControllerTask<int> twoSteps(bool* unwound) {
    Flag flag{unwound};
    steps << "start";
    const int a = co_await first;
    activeInside = Controller::active();
    steps << "after first";
    const int b = co_await second;
    steps << "after second";
    co_return a + b;
  }

  ControllerTask<> failing() {
    co_await first;
    throw std::runtime_error("refused");
  }

  // Awaits another task of the same controller.
  ControllerTask<> outer() {
    steps << "outer start";
    bool unwound = false;
    const int sum = co_await twoSteps(&unwound);
    steps << QStringLiteral("outer got %1").arg(sum);
  }

  ControllerTask<> askForDialog() {
    co_await first;
    const QVariant result = co_await framework::showDialog([] { return new QLabel("dialog"); });
    steps << "dialog closed with " + result.toString();
  }
};

}  // namespace

class ControllerTaskTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { testing::resetApplicationState(); }

  void anOpenControllerRunsToTheEnd() {
    Worker worker;
    bool unwound = false;
    int result = 0;
    framework::spawn([](Worker& w, bool* u, int& out) -> QCoro::Task<> {
      out = co_await w.twoSteps(u);
    }(worker, &unwound, result));
    QCOMPARE(worker.steps, QStringList({"start"}));
    QVERIFY(!Controller::active());  // suspended: the caller runs without it
    worker.first.complete(2);
    QCOMPARE(worker.activeInside, &worker);
    QVERIFY(!Controller::active());
    worker.second.complete(3);
    QCOMPARE(result, 5);
    QCOMPARE(worker.steps, QStringList({"start", "after first", "after second"}));
    QVERIFY(unwound);
  }

  // Closing during the first or the second await: the task ends right there.
  void closingEndsTheTaskAtTheAwait_data() {
    QTest::addColumn<int>("closeAt");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("during the first await") << 1 << QStringList({"start"});
    QTest::newRow("during the second await") << 2 << QStringList({"start", "after first"});
  }
  void closingEndsTheTaskAtTheAwait() {
    QFETCH(int, closeAt);
    QFETCH(QStringList, steps);
    auto* worker = new Worker;
    framework::Registry::add(worker);
    bool unwound = false;
    bool reached = false;
    framework::spawn([](Worker* w, bool* u, bool& r) -> QCoro::Task<> {
      co_await w->twoSteps(u);
      r = true;
    }(worker, &unwound, reached));
    if (closeAt == 2) worker->first.complete(1);
    auto& first = worker->first;
    auto& second = worker->second;
    framework::Registry::remove<Worker>();
    QVERIFY(worker->isClosed());
    QCOMPARE(worker->steps, steps);
    // The awaited work finishes later: nothing after the await runs, and the task ends quietly.
    if (closeAt == 1) first.complete(1);
    second.complete(1);
    QCOMPARE(worker->steps, steps);
    QVERIFY(unwound);
    QVERIFY(!reached);  // the awaiting coroutine got ControllerClosed, which spawn took quietly
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void awaitingAClosedTaskRethrowsTheClosure() {
    Worker worker;
    bool unwound = false;
    bool closed = false;
    framework::spawn([](Worker& w, bool* u, bool& c) -> QCoro::Task<> {
      try {
        co_await w.twoSteps(u);
      } catch (const ControllerClosed&) {
        c = true;
      }
    }(worker, &unwound, closed));
    worker.close();
    worker.first.complete(1);
    QVERIFY(closed);
  }

  void errorsReachTheAwaitingCoroutine() {
    Worker worker;
    QString error;
    framework::spawn([](Worker& w, QString& e) -> QCoro::Task<> {
      try {
        co_await w.failing();
      } catch (const std::runtime_error& failure) {
        e = failure.what();
      }
    }(worker, error));
    worker.first.complete(1);
    QCOMPARE(error, QString("refused"));

    // A spawned task's error is logged, a closed one's is not.
    Worker other;
    QTest::ignoreMessage(QtWarningMsg, "unhandled error in failing : refused");
    framework::spawn(other.failing(), "failing");
    other.first.complete(1);
    Worker closing;
    framework::spawn(closing.failing(), "closing");
    closing.close();
    closing.first.complete(1);
  }

  void nestedTasksOfOneControllerEndTogether() {
    Worker worker;
    framework::spawn(worker.outer());
    worker.close();
    worker.first.complete(1);
    worker.second.complete(1);
    QCOMPARE(worker.steps, QStringList({"outer start", "start"}));

    Worker open;
    framework::spawn(open.outer());
    open.first.complete(1);
    open.second.complete(2);
    QCOMPARE(open.steps,
             QStringList({"outer start", "start", "after first", "after second", "outer got 3"}));
  }

  // A dialog belongs to the controller that asked for it: it closes with it, and a closed
  // controller's task never gets to ask.
  void dialogsOfAClosedControllerDoNotAppear() {
    QWidget host;
    host.resize(400, 300);
    framework::setOverlayHost(&host);
    Worker asking;
    framework::spawn(asking.askForDialog());
    asking.first.complete(1);
    QVERIFY(framework::isDialogOpen());
    asking.close();
    QVERIFY(!framework::isDialogOpen());
    QCOMPARE(asking.steps, QStringList());

    // Asked for directly while a closed controller is active: nothing opens.
    Worker closed;
    closed.close();
    QVariant result = "unset";
    {
      Controller::ActiveScope scope(&closed);
      framework::spawn([](QVariant& out) -> QCoro::Task<> {
        out = co_await framework::showDialog([] { return new QLabel("late"); });
      }(result));
      framework::spawn([](QVariant& out) -> QCoro::Task<> {
        out = co_await framework::showBottomSheet([] { return new QLabel("late"); });
      }(result));
    }
    QVERIFY(!framework::isDialogOpen());
    QVERIFY(!framework::isBottomSheetOpen());
    QVERIFY(!result.isValid());
    framework::setOverlayHost(nullptr);
  }

  void callbacksAndSubscriptionsStopAtTheClose() {
    Worker worker;
    int calls = 0;
    Controller* active = nullptr;
    auto callback = worker.whileOpen([&](int add) {
      calls += add;
      active = Controller::active();
    });
    bool cancelled = false;
    worker.keep(framework::Subscription([&cancelled] { cancelled = true; }));
    callback(2);
    QCOMPARE(calls, 2);
    QCOMPARE(active, &worker);
    worker.close();
    QVERIFY(cancelled);
    callback(5);
    QCOMPARE(calls, 2);
    // Kept after the close: cancelled at once.
    bool late = false;
    worker.keep(framework::Subscription([&late] { late = true; }));
    QVERIFY(late);
  }

  void theResumeObserverSeesEveryResume() {
    Worker worker;
    int resumes = 0;
    framework::setControllerResumeObserver([&](Controller* c) {
      QCOMPARE(c, &worker);
      ++resumes;
    });
    bool unwound = false;
    framework::spawn(worker.twoSteps(&unwound));
    worker.first.complete(1);
    worker.second.complete(1);
    framework::setControllerResumeObserver({});
    QCOMPARE(resumes, 2);
  }
};

QTEST_MAIN(ControllerTaskTest)
#include "controller_task_test.moc"
