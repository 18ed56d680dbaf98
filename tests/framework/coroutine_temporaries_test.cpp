// Temporaries built inside a co_await expression: each is made and destroyed exactly once, in a
// QCoro task and in a controller's task alike. g++ 12 destroys such a temporary once too often
// (a lambda with a by-value or init capture, std::function(lambda), a braced aggregate, a
// conditional expression); the application awaits these forms everywhere (showDialog with a
// builder that captures its message, requests with option aggregates), so the compiler that
// builds it must get them right.

#include "test_support.h"

#include <framework/controller_task.h>
#include <framework/task.h>

#include <QCoro/QCoroTimer>
#include <QtTest>

#include <chrono>
#include <functional>
#include <set>

using framework::Controller;
using framework::ControllerTask;

namespace {

// Counts every construction and destruction, and each destruction of an object that is not alive.
struct Tracked {
  static inline std::set<const Tracked*> alive;
  static inline int made = 0;
  static inline int destroyed = 0;
  static inline int destroyedTwice = 0;
  static void reset() {
    alive.clear();
    made = destroyed = destroyedTwice = 0;
  }

  int value = 7;
  Tracked() { born(); }
  Tracked(const Tracked& other) : value(other.value) { born(); }
  Tracked(Tracked&& other) noexcept : value(other.value) { born(); }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() {
    ++destroyed;
    if (alive.erase(this) == 0) ++destroyedTwice;
  }

 private:
  void born() {
    ++made;
    alive.insert(this);
  }
};

struct Options {
  Tracked tracked;
  int extra = 1;
};

// Awaits a turn of the event loop before it uses what it was given, as a dialog does before its
// builder runs.
QCoro::Task<int> later() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(std::chrono::milliseconds(1));
  co_await timer;
  co_return 0;
}
QCoro::Task<int> callLater(std::function<int()> build) {
  co_await later();
  co_return build();
}
QCoro::Task<int> readLater(Options options) {
  co_await later();
  co_return options.tracked.value + options.extra;
}
QCoro::Task<int> keepLater(Tracked tracked) {
  co_await later();
  co_return tracked.value;
}

// The forms, each awaited once; every one gives 7 or 8. `Task` is QCoro::Task<int> or a
// controller's task, which is bound to `context` when that is a controller.
enum class Form { ByValueCapture, InitCapture, ExplicitFunction, BracedAggregate, Conditional };

template <class Task, class Context>
Task awaitForm(Context& /*context*/, Form form, bool flag) {
  switch (form) {
    case Form::ByValueCapture: {
      const Tracked tracked;
      co_return co_await callLater([tracked] { return tracked.value; });
    }
    case Form::InitCapture:
      co_return co_await callLater([tracked = Tracked()] { return tracked.value; });
    case Form::ExplicitFunction: {
      const Tracked tracked;
      co_return co_await callLater(std::function<int()>([tracked] { return tracked.value; }));
    }
    case Form::BracedAggregate:
      co_return co_await readLater(Options{Tracked(), 1});
    case Form::Conditional:
      co_return co_await keepLater(flag ? Tracked() : Tracked(Tracked()));
  }
  co_return -1;
}

struct NoContext {};

class Owner : public Controller {
  Q_OBJECT
};

}  // namespace

Q_DECLARE_METATYPE(Form)

class CoroutineTemporariesTest : public QObject {
  Q_OBJECT

 private slots:
  void eachTemporaryIsDestroyedOnce_data() {
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("expected");
    QTest::newRow("lambda with a by-value capture") << Form::ByValueCapture << false << 7;
    QTest::newRow("lambda with an init capture") << Form::InitCapture << false << 7;
    QTest::newRow("std::function(lambda)") << Form::ExplicitFunction << false << 7;
    QTest::newRow("braced aggregate") << Form::BracedAggregate << false << 8;
    QTest::newRow("conditional, first branch") << Form::Conditional << true << 7;
    QTest::newRow("conditional, second branch") << Form::Conditional << false << 7;
  }

  void eachTemporaryIsDestroyedOnce() {
    QFETCH(Form, form);
    QFETCH(bool, flag);
    QFETCH(int, expected);

    Tracked::reset();
    NoContext none;
    QCOMPARE(testing::run(awaitForm<QCoro::Task<int>>(none, form, flag)), expected);
    QCOMPARE(Tracked::destroyedTwice, 0);
    QCOMPARE(Tracked::destroyed, Tracked::made);
    QVERIFY(Tracked::alive.empty());

    Tracked::reset();
    Owner owner;
    QCOMPARE(testing::run(awaitForm<ControllerTask<int>>(owner, form, flag)), expected);
    QCOMPARE(Tracked::destroyedTwice, 0);
    QCOMPARE(Tracked::destroyed, Tracked::made);
    QVERIFY(Tracked::alive.empty());
  }
};

QTEST_MAIN(CoroutineTemporariesTest)
#include "coroutine_temporaries_test.moc"
