// The controller registry's rules: creation, the existing registration wins, lifecycle hooks,
// idempotent removal, permanent entries and tags.

#include "test_support.h"

#include <framework/registry.h>

#include <QPointer>
#include <QtTest>

using framework::Registry;

namespace {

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
    gEvents.clear();
  }

  void putCreatesAtOnceAndRunsInitThenReadyAfterAFrame() {
    auto* probe = Registry::put(new Probe);
    QCOMPARE(Registry::find<Probe>(), probe);
    QCOMPARE(gEvents, QStringList({"new probe", "init probe"}));
    QTRY_COMPARE(gEvents, QStringList({"new probe", "init probe", "ready probe"}));
  }

  void lazyPutCreatesOnFirstFindOnly() {
    int created = 0;
    Registry::lazyPut<Probe>([&] {
      ++created;
      return new Probe;
    });
    QVERIFY(Registry::isRegistered<Probe>());
    QVERIFY(!Registry::isCreated<Probe>());
    QCOMPARE(created, 0);
    auto* first = Registry::find<Probe>();
    QCOMPARE(Registry::find<Probe>(), first);
    QCOMPARE(created, 1);
    QCOMPARE(gEvents.mid(0, 2), QStringList({"new probe", "init probe"}));
  }

  void theExistingRegistrationWins_data() {
    QTest::addColumn<bool>("firstLazy");
    QTest::addColumn<bool>("secondLazy");
    QTest::newRow("put then put") << false << false;
    QTest::newRow("put then lazyPut") << false << true;
    QTest::newRow("lazyPut then put") << true << false;
    QTest::newRow("lazyPut then lazyPut") << true << true;
  }
  void theExistingRegistrationWins() {
    QFETCH(bool, firstLazy);
    QFETCH(bool, secondLazy);
    auto registerProbe = [](bool lazy, const QString& name) {
      if (lazy)
        Registry::lazyPut<Probe>([name] { return new Probe(name); });
      else
        Registry::put(new Probe(name));
    };
    registerProbe(firstLazy, "first");
    registerProbe(secondLazy, "second");
    QCOMPARE(Registry::find<Probe>()->name_, QString("first"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A discarded instance never runs a hook.
    QVERIFY(!gEvents.contains("init second"));
  }

  void removeClosesOnceAndIsIdempotent() {
    QPointer<Probe> probe = Registry::put(new Probe);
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
    Registry::lazyPut<Probe>([] { return new Probe; });
    QVERIFY(Registry::remove<Probe>());
    QVERIFY(gEvents.isEmpty());
  }

  void permanentEntriesStayUnlessForced() {
    Registry::put(new Probe, /*permanent=*/true);
    {
      Registry::OwnerScope scope(5);
      Registry::put(new PlainService);
    }
    Registry::disposeOwnedBy(5);
    QVERIFY(Registry::isRegistered<Probe>());
    QVERIFY(!Registry::isRegistered<PlainService>());
    QVERIFY(!Registry::remove<Probe>());
    QVERIFY(Registry::isRegistered<Probe>());
    QVERIFY(Registry::remove<Probe>({}, /*force=*/true));
  }

  void disposalTakesOnlyTheOwnersRegistrationsNewestFirst() {
    {
      Registry::OwnerScope scope(1);
      Registry::put(new Probe("a"), false, "a");
      Registry::put(new Probe("b"), false, "b");
    }
    {
      Registry::OwnerScope scope(2);
      Registry::put(new Probe("c"), false, "c");
    }
    gEvents.clear();
    Registry::disposeOwnedBy(1);
    QCOMPARE(gEvents, QStringList({"close b", "close a"}));
    QVERIFY(Registry::isRegistered<Probe>("c"));
  }

  void tagsAndPlainTypesAreSeparateRegistrations() {
    auto* plain = Registry::put(new PlainService);
    auto* tagged = Registry::put(new PlainService, false, "other");
    QVERIFY(plain != tagged);
    QCOMPARE(Registry::find<PlainService>("other")->value, 7);
    QVERIFY(Registry::remove<PlainService>("other"));
    QCOMPARE(Registry::find<PlainService>(), plain);
  }
};

QTEST_MAIN(RegistryTest)
#include "registry_test.moc"
