// The controller registry's rules: creation, the existing registration wins, lifecycle hooks,
// idempotent removal, permanent entries and tags.

#include "test_support.h"

#include <framework/registry.h>

#include <QPointer>
#include <QtTest>

using framework::Registry;

namespace {

// Runs the static Registry through registration, lookup, removal and disposal, and judges it
// largely by a shared event log. Probe appends a line to gEvents from its constructor, its
// destructor and its three hooks, so comparing the list checks the order of events as well as
// their presence. QtTest calls init() before every test function and data row, which gives each
// one reset application state and an empty log.
QStringList gEvents;

class Probe : public framework::Controller {
  Q_OBJECT
 public:
  explicit Probe(QString name = "probe") : name_(std::move(name)) { gEvents << "new " + name_; }
  ~Probe() override { gEvents << "delete " + name_; }
  void onInit() override { gEvents << "init " + name_; }
  void onReady() override { gEvents << "ready " + name_; }
  void onClose() override { gEvents << "close " + name_; }
  QString name_;
};

struct PlainService {
  int value = 7;
};

}  // namespace

class RegistryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    testing::resetApplicationState();
    // Cleared after the reset, so lines logged by probes that go during it do not leak into the
    // next test.
    gEvents.clear();
  }

  void putCreatesAtOnceAndRunsInitThenReadyAfterAFrame() {
    auto* probe = Registry::add(new Probe);
    QCOMPARE(Registry::find<Probe>(), probe);
    // Compared before the event loop turns: creation and init happen inside add(), while ready
    // comes only later, which is why the next check has to wait.
    QCOMPARE(gEvents, QStringList({"new probe", "init probe"}));
    QTRY_COMPARE(gEvents, QStringList({"new probe", "init probe", "ready probe"}));
  }

  void lazyPutCreatesOnFirstFindOnly() {
    int created = 0;
    Registry::addLazily<Probe>([&] {
      ++created;
      return new Probe;
    });
    QVERIFY(Registry::isRegistered<Probe>());
    QVERIFY(!Registry::isCreated<Probe>());
    QCOMPARE(created, 0);
    auto* first = Registry::find<Probe>();
    QCOMPARE(Registry::find<Probe>(), first);
    QCOMPARE(created, 1);
    // Only the first two entries are compared, so the check does not depend on whether ready has
    // run.
    QCOMPARE(gEvents.mid(0, 2), QStringList({"new probe", "init probe"}));
  }

  void theExistingRegistrationWins_data() {
    QTest::addColumn<bool>("firstLazy");
    QTest::addColumn<bool>("secondLazy");
    QTest::newRow("add then add") << false << false;
    QTest::newRow("add then addLazily") << false << true;
    QTest::newRow("addLazily then add") << true << false;
    QTest::newRow("addLazily then addLazily") << true << true;
  }
  void theExistingRegistrationWins() {
    QFETCH(bool, firstLazy);
    QFETCH(bool, secondLazy);
    auto registerProbe = [](bool lazy, const QString& name) {
      if (lazy)
        Registry::addLazily<Probe>([name] { return new Probe(name); });
      else
        Registry::add(new Probe(name));
    };
    registerProbe(firstLazy, "first");
    registerProbe(secondLazy, "second");
    QCOMPARE(Registry::find<Probe>()->name_, QString("first"));
    // Delivers pending deleteLater() calls now, so a discarded instance is gone before the log is
    // read. In the "add then add" row the second probe is built by the caller, so only its init
    // can be ruled out, not its construction.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A discarded instance never runs a hook.
    QVERIFY(!gEvents.contains("init second"));
  }

  void removeClosesOnceAndIsIdempotent() {
    // QPointer becomes null when its object is destroyed, which lets the test tell closed from
    // deleted.
    QPointer<Probe> probe = Registry::add(new Probe);
    QVERIFY(Registry::remove<Probe>());
    QVERIFY(probe->isClosed());
    QVERIFY(!Registry::remove<Probe>());
    QVERIFY(!Registry::isRegistered<Probe>());
    QCOMPARE(gEvents.count("close probe"), 1);
    // The object itself goes at the next turn of the event loop.
    QVERIFY(probe);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!probe);
    QVERIFY_THROWS_EXCEPTION(framework::NotRegistered, Registry::find<Probe>());
  }

  void removingAnUnusedLazyRegistrationCreatesNothing() {
    Registry::addLazily<Probe>([] { return new Probe; });
    // Removal reports true for a registration that was never built, and the empty log shows that
    // the builder did not run.
    QVERIFY(Registry::remove<Probe>());
    QVERIFY(gEvents.isEmpty());
  }

  void permanentEntriesStayUnlessForced() {
    Registry::add(new Probe, /*permanent=*/true);
    {
      // What is added while the scope lives belongs to owner 5; the probe above was added outside
      // it.
      Registry::OwnerScope scope(5);
      Registry::add(new PlainService);
    }
    Registry::disposeOwnedBy(5);
    QVERIFY(Registry::isRegistered<Probe>());
    QVERIFY(!Registry::isRegistered<PlainService>());
    QVERIFY(!Registry::remove<Probe>());
    QVERIFY(Registry::isRegistered<Probe>());
    // The empty first argument is the default tag; force is what overrides the permanent flag.
    QVERIFY(Registry::remove<Probe>({}, /*force=*/true));
  }

  void disposalTakesOnlyTheOwnersRegistrationsNewestFirst() {
    {
      Registry::OwnerScope scope(1);
      // The tags keep the probes apart: without them the second add would lose to the existing
      // registration.
      Registry::add(new Probe("a"), false, "a");
      Registry::add(new Probe("b"), false, "b");
    }
    {
      Registry::OwnerScope scope(2);
      Registry::add(new Probe("c"), false, "c");
    }
    // Drops the creation and init lines, so the comparison below sees only what disposal logs.
    gEvents.clear();
    Registry::disposeOwnedBy(1);
    QCOMPARE(gEvents, QStringList({"close b", "close a"}));
    QVERIFY(Registry::isRegistered<Probe>("c"));
  }

  void tagsAndPlainTypesAreSeparateRegistrations() {
    auto* plain = Registry::add(new PlainService);
    auto* tagged = Registry::add(new PlainService, false, "other");
    QVERIFY(plain != tagged);
    QCOMPARE(Registry::find<PlainService>("other")->value, 7);
    // Removing the tagged entry must leave the untagged one of the same type in place.
    QVERIFY(Registry::remove<PlainService>("other"));
    QCOMPARE(Registry::find<PlainService>(), plain);
  }
};

QTEST_MAIN(RegistryTest)
#include "registry_test.moc"
