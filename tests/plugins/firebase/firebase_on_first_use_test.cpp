// The host's Firebase components: the program maps none of gRPC's libraries until the chat first
// uses a component; the first call (a live query too) loads the Firebase module and reaches the
// real component; a module that cannot be loaded makes every call fail with the component's own
// error. This test
// links the host's stand-ins only, as the host program does.

#include "firebase_test_support.h"
#include "firebase_on_first_use.h"

#include <engine/components.h>
#include <plugins/registrations.h>

#include <QFile>

#include <algorithm>
#include <QTest>

using firebase_auth::AuthError;
using firebase_testing::await;
using firestore::FirestoreError;

namespace {

// Whether a library whose file name holds `name` is mapped into this process.
bool mapped(const char* name) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

template <class Call>
QString firestoreErrorOf(Call&& call) {
  try {
    call();
  } catch (const FirestoreError& error) {
    return error.code();
  }
  return QStringLiteral("<no error>");
}

}  // namespace

class FirebaseOnFirstUseTest : public QObject {
  Q_OBJECT

 private slots:
  void theFirstCallLoadsTheModule() {
    QVERIFY2(!mapped("libgrpc"), "gRPC is mapped before any Firebase component is used");
    auto& registry = engine::ComponentRegistry::instance();
    engine::DirectRegistrar firestoreRegistrar(plugins::kFirestore);
    engine::DirectRegistrar authRegistrar(plugins::kFirebaseAuth);
    plugins::registerFirestoreOnFirstUse(&firestoreRegistrar);
    plugins::registerFirebaseAuthOnFirstUse(&authRegistrar);
    auto firestore = registry.get<firestore::Firestore>(plugins::kFirestore);
    auto auth = registry.get<firebase_auth::FirebaseAuth>(plugins::kFirebaseAuth);
    QVERIFY(!mapped("libgrpc"));
    QVERIFY(!plugins::firebaseModule().isLoaded());

    // A live query asked for first starts once the module is loaded: the real component's query
    // runs inside the stand-in's.
    QString code;
    auto query = firestore->listen(firestore::Query{QStringLiteral("chats/1/messages")});
    connect(query.get(), &firestore::LiveQuery::failed,
            [&code](const FirestoreError& error) { code = error.code(); });
    // (By class name: the module holds a copy of the query's class of its own.)
    const auto runsInside = [&query] {
      const QObjectList children = query->children();
      return std::any_of(children.begin(), children.end(),
                         [](const QObject* child) { return child->inherits("firestore::LiveQuery"); });
    };
    QTRY_VERIFY(runsInside());
    QVERIFY(code != QStringLiteral("unavailable"));
    QVERIFY(plugins::firebaseModule().isLoaded());
    QVERIFY2(mapped("libgrpc"), "the Firebase module did not bring gRPC");
    // Calls reach the real component: a path that names no document is its own error.
    QCOMPARE(firestoreErrorOf([&] { await(firestore->getDocument(QStringLiteral("chats"))); }),
             QStringLiteral("invalid-argument"));
    // Without Firebase core registered, the real authentication has no app.
    try {
      await(auth->signInAnonymously());
      QFAIL("signed in without a Firebase app");
    } catch (const AuthError& error) {
      QCOMPARE(error.code(), QStringLiteral("no-app"));
    }
    // Once loaded, a live query goes straight to the real component, which refuses a document
    // path at once.
    QCOMPARE(firestoreErrorOf([&] {
               (void)firestore->listen(firestore::Query{QStringLiteral("chats/1")});
             }),
             QStringLiteral("invalid-argument"));
    query.reset();
    registry.remove(plugins::kFirestore);
    registry.remove(plugins::kFirebaseAuth);
  }

  void aModuleThatCannotBeLoaded() {
    static plugins::ComponentModule missing(QStringLiteral("tamrel_no_such_module"));
    auto firestore = plugins::firestoreOnFirstUse(missing);
    auto auth = plugins::firebaseAuthOnFirstUse(missing);

    QCOMPARE(firestoreErrorOf([&] { await(firestore->getDocument(QStringLiteral("chats/1"))); }),
             QStringLiteral("unavailable"));
    try {
      await(auth->currentUser());
      QFAIL("a user without the module");
    } catch (const AuthError& error) {
      QCOMPARE(error.code(), QStringLiteral("internal-error"));
      QVERIFY2(error.message().contains("tamrel_no_such_module"), qPrintable(error.message()));
    }
    // A live query reports it through its failed signal; a query the component would refuse
    // is refused at once.
    QString code;
    auto query = firestore->listen(firestore::Query{QStringLiteral("chats/1/messages")});
    connect(query.get(), &firestore::LiveQuery::snapshotReady,
            [] { QFAIL("a snapshot without the module"); });
    connect(query.get(), &firestore::LiveQuery::failed,
            [&code](const FirestoreError& error) { code = error.code(); });
    QTRY_COMPARE(code, QStringLiteral("unavailable"));
    // A query destroyed before the module's loading has ended: nothing is done with it later.
    QString late;
    auto dropped = firestore->listen(firestore::Query{QStringLiteral("chats/2/messages")});
    connect(dropped.get(), &firestore::LiveQuery::failed,
            [&late](const FirestoreError& error) { late = error.code(); });
    dropped.reset();
    QTest::qWait(20);
    QVERIFY(late.isEmpty());
    QCOMPARE(firestoreErrorOf([&] {
               (void)firestore->listen(firestore::Query{QStringLiteral("chats/1")});
             }),
             QStringLiteral("invalid-argument"));
  }

  // Live queries asked for while the module is still loading each hear how the loading ended
  // (a future's own continuation holds one of them only), and one destroyed meanwhile is left
  // out. Each row is a module of its own, loaded for the first time by the first query.
  void everyQueryAskedWhileTheModuleLoadsHearsOfIt_data() {
    QTest::addColumn<int>("queries");
    QTest::addColumn<bool>("dropOne");
    for (int queries : {2, 3, 8}) {
      QTest::addRow("%d queries", queries) << queries << false;
      QTest::addRow("%d queries, the first destroyed", queries) << queries << true;
    }
  }
  void everyQueryAskedWhileTheModuleLoadsHearsOfIt() {
    QFETCH(int, queries);
    QFETCH(bool, dropOne);
    static std::vector<std::unique_ptr<plugins::ComponentModule>> modules;
    modules.push_back(std::make_unique<plugins::ComponentModule>(
        QStringLiteral("tamrel_no_such_module_%1").arg(modules.size())));
    auto firestore = plugins::firestoreOnFirstUse(*modules.back());
    std::vector<std::unique_ptr<firestore::LiveQuery>> live;
    QStringList codes(queries);
    for (int i = 0; i < queries; ++i) {
      live.push_back(firestore->listen(firestore::Query{QStringLiteral("chats/%1/messages").arg(i)}));
      connect(live.back().get(), &firestore::LiveQuery::failed,
              [&codes, i](const FirestoreError& error) { codes[i] += error.code(); });
    }
    if (dropOne) live.front().reset();
    QStringList expected(queries, QStringLiteral("unavailable"));
    if (dropOne) expected.front().clear();
    QTRY_COMPARE(codes, expected);
    QTest::qWait(50);
    QCOMPARE(codes, expected);
  }
};

QTEST_GUILESS_MAIN(FirebaseOnFirstUseTest)
#include "firebase_on_first_use_test.moc"
