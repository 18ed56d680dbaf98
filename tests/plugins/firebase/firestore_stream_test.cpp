// The Firestore component against an in-process stand-in of the service (no emulator needed): a
// live query whose server sends faster than the UI thread takes in. While the UI thread is busy
// the component reads ahead only a bounded backlog, and the transport holds the service back;
// once the UI thread is free again every change arrives, in order, each document once. A live
// query its owner destroys from inside its own signal hears nothing more; one that cannot start
// says so where its owner hears it; a quiet one lives through the client's keepalive pings. A
// large document arrives whole, however it comes.

#include "fake_firestore_service.h"
#include "firebase_test_support.h"

#include <QTest>

#include <chrono>
#include <thread>

using namespace firestore;

namespace {

constexpr int kChanges = 4000;

DocumentSnapshot message(int i, const QString& text) {
  DocumentSnapshot document;
  document.path = QStringLiteral("chats/1_2/messages/m%1").arg(i, 6, 10, QChar('0'));
  document.exists = true;
  document.data = {{"senderId", "2"}, {"receiverId", "1"}, {"message", text}, {"timestamp", Timestamp{1700000000 + i, 0}}};
  return document;
}

QString textOf(const DocumentSnapshot& document) {
  const auto field = document.data.find(QStringLiteral("message"));
  const QString* text = field == document.data.end() ? nullptr : field->second.asString();
  return text ? *text : QString();
}

ClientSettings settingsFor(const FakeFirestoreService& service) {
  ClientSettings settings;
  settings.host = service.address();
  settings.useTls = false;
  settings.projectId = [] { return std::optional<QString>(QStringLiteral("demo-stream")); };
  settings.idToken = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); };
  return settings;
}

}  // namespace

class FirestoreStreamTest : public QObject {
  Q_OBJECT

 private slots:
  void aFastStreamIsHeldBackWhileTheUiThreadIsBusy() {
    FakeFirestoreService service(QStringLiteral("demo-stream"));
    auto client = makeFirestoreClient(settingsFor(service));

    std::size_t shown = 0;
    QStringList newest;
    int snapshots = 0;
    std::unique_ptr<LiveQuery> query =
        client->listen(Query{"chats/1_2/messages"}.orderedBy("timestamp", Direction::Descending));
    QObject::connect(query.get(), &LiveQuery::snapshotReady, [&](const QuerySnapshot& snapshot) {
      ++snapshots;
      shown = snapshot.documents.size();
      if (!snapshot.documents.empty()) newest << snapshot.documents.front().id();
    });
    QObject::connect(query.get(), &LiveQuery::failed,
                     [](const FirestoreError& error) { QFAIL(qPrintable(error.message())); });
    QTRY_VERIFY_WITH_TIMEOUT(snapshots == 1 && service.liveStreams() == 1, 20000);

    // 80 MB of changes at once while the UI thread takes nothing in: the service gets rid of a
    // bounded part of them, then waits.
    const QString text(20 * 1024, QChar(u'x'));
    for (int i = 0; i < kChanges; ++i) service.push(message(i, text));
    qint64 written = -1;
    while (service.writtenResponses() != written) {
      written = service.writtenResponses();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    QVERIFY2(service.unsentChanges() > kChanges / 2,
             qPrintable(QStringLiteral("%1 of %2 changes left unsent").arg(service.unsentChanges()).arg(kChanges)));

    // The UI thread free again: every change arrives, in order.
    QTRY_COMPARE_WITH_TIMEOUT(shown, std::size_t(kChanges), 120000);
    QCOMPARE(newest.last(), message(kChanges - 1, {}).id());
    QStringList inOrder = newest;
    std::sort(inOrder.begin(), inOrder.end());
    QCOMPARE(newest, inOrder);
  }

  // The owner ends the query from inside its signal: that signal is the last, and the client goes
  // on with its other queries.
  void aQueryEndedInsideItsSignalHearsNothingMore() {
    FakeFirestoreService service(QStringLiteral("demo-stream"));
    service.setDocuments({message(0, "a")});
    auto client = makeFirestoreClient(settingsFor(service));
    const Query query = Query{"chats/1_2/messages"}.orderedBy("timestamp", Direction::Descending);
    std::unique_ptr<LiveQuery> ended = client->listen(query);
    std::unique_ptr<LiveQuery> other = client->listen(query);
    int endedSnapshots = 0;
    std::size_t otherShown = 0;
    QObject::connect(ended.get(), &LiveQuery::snapshotReady, [&](const QuerySnapshot&) {
      ++endedSnapshots;
      ended.reset();
    });
    QObject::connect(other.get(), &LiveQuery::snapshotReady,
                     [&](const QuerySnapshot& snapshot) { otherShown = snapshot.documents.size(); });
    QTRY_VERIFY_WITH_TIMEOUT(endedSnapshots == 1 && otherShown == 1, 20000);
    QVERIFY(!ended);

    service.push(message(1, "b"));
    QTRY_COMPARE_WITH_TIMEOUT(otherShown, std::size_t(2), 20000);
    QCOMPARE(endedSnapshots, 1);
  }

  // The client pings a quiet connection often: the service bears it, and the live query keeps
  // its one stream (a service that took the pings for abuse would end the connection, and the
  // query would listen again).
  void aQuietStreamOutlivesTheClientsPings() {
    FakeFirestoreService service(QStringLiteral("demo-stream"));
    service.setDocuments({message(0, "a")});
    ClientSettings settings = settingsFor(service);
    settings.keepaliveTimeMs = 100;
    settings.keepaliveTimeoutMs = 10000;
    auto client = makeFirestoreClient(settings);
    std::unique_ptr<LiveQuery> query =
        client->listen(Query{"chats/1_2/messages"}.orderedBy("timestamp", Direction::Descending));
    std::size_t shown = 0;
    QObject::connect(query.get(), &LiveQuery::snapshotReady,
                     [&](const QuerySnapshot& snapshot) { shown = snapshot.documents.size(); });
    QTRY_VERIFY_WITH_TIMEOUT(shown == 1 && service.liveStreams() == 1, 20000);
    // gRPC sends a keepalive ping at most once a second; a service that takes them for abuse
    // ends the connection at the fourth.
    QTest::qWait(6000);
    QCOMPARE(service.listenCalls(), 1);
    service.push(message(1, "b"));
    QTRY_COMPARE_WITH_TIMEOUT(shown, std::size_t(2), 20000);
    QCOMPARE(service.listenCalls(), 1);
  }

  // A document too large for the UI thread to decode is decoded as the stream reads it; whichever
  // way it comes (in the first result, as a change, again unchanged after a reset, changed), the
  // listener gets its text whole.
  void aLargeDocumentArrivesWhole_data() {
    QTest::addColumn<bool>("resets");
    QTest::addColumn<bool>("inFirstResult");
    QTest::addColumn<bool>("changedLater");
    QTest::newRow("in the first result") << false << true << false;
    QTest::newRow("as a change") << false << false << false;
    QTest::newRow("changed") << false << false << true;
    QTest::newRow("in the first result, sent again after a reset") << true << true << false;
    QTest::newRow("as a change, sent again after a reset") << true << false << false;
  }
  void aLargeDocumentArrivesWhole() {
    QFETCH(bool, resets);
    QFETCH(bool, inFirstResult);
    QFETCH(bool, changedLater);
    FakeFirestoreService service(QStringLiteral("demo-stream"), resets ? FakeFirestoreService::Changes::Resets
                                                                       : FakeFirestoreService::Changes::Incremental);
    // 200 KB of Arabic (two bytes a letter), past what the UI thread decodes itself.
    const QString large = QString(100 * 1024, QChar(u'ب')) + QStringLiteral("آخر");
    const QString changed = QString(100 * 1024, QChar(u'ت')) + QStringLiteral("تغيّر");
    if (inFirstResult) service.setDocuments({message(0, large)});
    auto client = makeFirestoreClient(settingsFor(service));
    std::unique_ptr<LiveQuery> query =
        client->listen(Query{"chats/1_2/messages"}.orderedBy("timestamp", Direction::Descending));
    std::vector<DocumentSnapshot> shown;
    QObject::connect(query.get(), &LiveQuery::snapshotReady,
                     [&](const QuerySnapshot& snapshot) { shown = snapshot.documents; });
    QObject::connect(query.get(), &LiveQuery::failed,
                     [](const FirestoreError& error) { QFAIL(qPrintable(error.message())); });
    QTRY_VERIFY_WITH_TIMEOUT(service.liveStreams() == 1, 20000);
    if (!inFirstResult) service.push(message(0, large));
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), std::size_t(1), 20000);
    QCOMPARE(textOf(shown.front()), large);

    // A small message after it: after a reset the large one comes again, unchanged.
    service.push(message(1, QStringLiteral("بعده")));
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), std::size_t(2), 20000);
    QCOMPARE(textOf(shown.back()), large);
    if (!changedLater) return;
    service.push(message(0, changed));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(shown.back()), changed, 20000);
    QCOMPARE(shown.size(), std::size_t(2));
  }

  // Without a project the query cannot start: its failure reaches a receiver connected after
  // listen() returned, and no snapshot comes.
  void aQueryThatCannotStartFailsWhereItsOwnerHearsIt() {
    FakeFirestoreService service(QStringLiteral("demo-stream"));
    ClientSettings settings = settingsFor(service);
    settings.projectId = [] { return std::optional<QString>(); };
    auto client = makeFirestoreClient(settings);
    std::unique_ptr<LiveQuery> query = client->listen(Query{"chats/1_2/messages"});
    QStringList failures;
    int snapshots = 0;
    QObject::connect(query.get(), &LiveQuery::failed,
                     [&](const FirestoreError& error) { failures << error.code(); });
    QObject::connect(query.get(), &LiveQuery::snapshotReady, [&](const QuerySnapshot&) { ++snapshots; });
    QTRY_COMPARE_WITH_TIMEOUT(failures, QStringList{QStringLiteral("failed-precondition")}, 20000);
    QTest::qWait(50);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(snapshots, 0);
  }
};

QTEST_GUILESS_MAIN(FirestoreStreamTest)
#include "firestore_stream_test.moc"
