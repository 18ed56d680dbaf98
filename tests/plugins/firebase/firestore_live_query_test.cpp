// The client-side rules of Firestore that need no server: how a listen stream builds a result
// (the incremental form of the real service and the resets of the emulator), local writes laid
// over it, the changes between snapshots, the writes sent for merged sets and server times, and
// the order of values.

#include "live_query.h"
#include "wire.h"

#include <QRandomGenerator>
#include <QTest>

// QtTest tables keep their cells in a QVariant, so a type that is a column in a _data slot is
// declared as a metatype here. The macro specialises a Qt template and has to stand at global
// scope, before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(firestore::Value)
Q_DECLARE_METATYPE(firestore::MapValue)
using MapChange = std::function<void(firestore::MapValue&)>;
// The alias gives the function type one name, which the metatype, the addColumn and the QFETCH
// share. It lets a table row carry a lambda that edits a MapValue.
Q_DECLARE_METATYPE(MapChange)

using namespace firestore;
namespace v1 = google::firestore::v1;

namespace {

// The watch targets and the document names built below use this same string, so the names in the
// hand-made responses belong to the database the target was created for.
const QString kDatabase = databaseName("demo");

// Builds a target change by hand. The default id 1 is the id the tests give their WatchTarget. An
// empty id list makes the change global, which in the listen protocol means it speaks for all
// targets of the stream.
v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, std::vector<int> ids = {1},
                                QByteArray token = {}, std::optional<qint64> readSeconds = {}) {
  v1::ListenResponse response;
  auto* change = response.mutable_target_change();
  change->set_target_change_type(type);
  for (int id : ids) change->add_target_ids(id);
  // Token and read time are set only when given, so a test can send a change that lacks them and
  // see that an earlier token stays in force.
  if (!token.isEmpty()) change->set_resume_token(token.toStdString());
  if (readSeconds) change->mutable_read_time()->set_seconds(*readSeconds);
  return response;
}

// The global "no change" that marks a consistent point.
v1::ListenResponse consistentAt(qint64 seconds, QByteArray token = "token") {
  return targetChange(v1::TargetChange::NO_CHANGE, {}, token, seconds);
}

// The document carries no update time, so a test that sends it twice with equal fields checks that
// the repeat is recognised without one.
v1::ListenResponse document(const QString& path, const MapValue& fields, std::vector<int> ids = {1},
                            std::vector<int> removed = {}) {
  v1::ListenResponse response;
  auto* change = response.mutable_document_change();
  change->mutable_document()->set_name(wire::documentName(kDatabase, path).toStdString());
  wire::fieldsToProto(fields, change->mutable_document()->mutable_fields());
  for (int id : ids) change->add_target_ids(id);
  for (int id : removed) change->add_removed_target_ids(id);
  return response;
}

// A document as the server sends it, with the time of its last write.
v1::ListenResponse written(const QString& path, const MapValue& fields, qint64 updateSeconds) {
  // Only the seconds are set. Two responses with the same updateSeconds therefore have equal
  // update times, whatever their fields hold.
  v1::ListenResponse response = document(path, fields);
  response.mutable_document_change()->mutable_document()->mutable_update_time()->set_seconds(updateSeconds);
  return response;
}

// A deletion carries the document's name and the target it leaves, but no fields.
v1::ListenResponse deleted(const QString& path) {
  v1::ListenResponse response;
  response.mutable_document_delete()->set_document(wire::documentName(kDatabase, path).toStdString());
  response.mutable_document_delete()->add_removed_target_ids(1);
  return response;
}

MapValue message(qint64 seconds, const QString& text = "hi") {
  return {{"message", text}, {"timestamp", Timestamp{seconds, 0}}};
}

// Keeps the order of the list, so comparing the outcome checks the sorting as well as the
// membership.
QStringList paths(const std::vector<DocumentSnapshot>& documents) {
  QStringList result;
  for (const DocumentSnapshot& d : documents) result << d.path;
  return result;
}

// A std::map iterates by key, so expected lists are written in path order and not in the order in
// which the documents arrived.
QStringList keys(const std::map<QString, MapValue>& documents) {
  QStringList result;
  for (const auto& [path, data] : documents) result << path;
  return result;
}

using Event = live::WatchTarget::Event;

const Query kMessages = Query{"chats/1_2/messages"}.orderedBy("timestamp", Direction::Descending);

}  // namespace

class FirestoreLiveQueryTest : public QObject {
  Q_OBJECT

 private slots:
  // Two things are needed before a result is shown: the target must be CURRENT, and a global "no
  // change" must follow. The one at second 5 comes before CURRENT and gives None; the one at
  // second 6 comes after it and gives Consistent.
  void firstResultIsShownOnlyAtAConsistentPoint() {
    live::WatchTarget target(kDatabase, 1);
    QCOMPARE(target.apply(targetChange(v1::TargetChange::ADD)), Event::None);
    QCOMPARE(target.apply(document("chats/1_2/messages/a", message(1))), Event::None);
    QCOMPARE(target.apply(document("chats/1_2/messages/b", message(2))), Event::None);
    // Not current yet: a global "no change" is no snapshot.
    QCOMPARE(target.apply(consistentAt(5)), Event::None);
    QVERIFY(!target.hasConsistentResult());
    // CURRENT by itself publishes nothing. Its token "t1" replaces the one that came at second 5.
    QCOMPARE(target.apply(targetChange(v1::TargetChange::CURRENT, {1}, "t1")), Event::None);
    QCOMPARE(target.apply(consistentAt(6, {})), Event::Consistent);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/a", "chats/1_2/messages/b"}));
    // The closing "no change" had no token, so the one from CURRENT stands, while the read time is
    // that of the closing message.
    QCOMPARE(target.resumeToken(), QByteArray("t1"));
    QCOMPARE(target.readTime()->seconds, 6);
  }

  // The real service sends what changed; the emulator resets and sends the whole result again.
  void laterChangesIncrementalOrByReset() {
    live::WatchTarget target(kDatabase, 1);
    target.apply(document("chats/1_2/messages/a", message(1)));
    target.apply(document("chats/1_2/messages/b", message(2)));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(1)), Event::Consistent);

    // From {a, b}: c is added, a is deleted and b is repeated, which leaves {b, c}. No second
    // CURRENT is needed, because the target has been current since the first result.
    target.apply(document("chats/1_2/messages/c", message(3)));
    target.apply(deleted("chats/1_2/messages/a"));
    target.apply(document("chats/1_2/messages/b", message(2)));  // a document sent again stays one
    QCOMPARE(target.apply(consistentAt(2)), Event::Consistent);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/b", "chats/1_2/messages/c"}));
    // What changed at that point: not the document sent again unchanged.
    QCOMPARE(QStringList(target.lastChanged().begin(), target.lastChanged().end()),
             (QStringList{"chats/1_2/messages/a", "chats/1_2/messages/c"}));

    // After RESET the new result is gathered beside the old one. It takes the old one's place at
    // the first global "no change" that follows a new CURRENT, so a reader does not see a
    // half-filled list.
    target.apply(targetChange(v1::TargetChange::RESET));
    target.apply(document("chats/1_2/messages/c", message(3)));
    target.apply(document("chats/1_2/messages/d", message(4)));
    // Until the reset target is current again, the previous result stands.
    QCOMPARE(target.apply(consistentAt(3)), Event::None);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/b", "chats/1_2/messages/c"}));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(4)), Event::Consistent);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/c", "chats/1_2/messages/d"}));
    // A reset resends everything; only what differs counts as changed.
    QCOMPARE(QStringList(target.lastChanged().begin(), target.lastChanged().end()),
             (QStringList{"chats/1_2/messages/b", "chats/1_2/messages/d"}));
  }

  // The emulator resends the whole result at every change: a document sent again with the update
  // time it had keeps the data already there (it is not read again: here the server lies to show
  // it), and only what changed counts as changed.
  void aResetKeepsWhatWasSentAgainUnchanged() {
    // The update time decides whether a resent document is read. After the reset, a still has time
    // 10 and keeps its data, b moves from 20 to 21 and is read, and c is new. The changed paths
    // are therefore b and c.
    live::WatchTarget target(kDatabase, 1);
    target.apply(written("chats/1_2/messages/a", message(1), 10));
    target.apply(written("chats/1_2/messages/b", message(2), 20));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(1)), Event::Consistent);

    target.apply(targetChange(v1::TargetChange::RESET));
    target.apply(written("chats/1_2/messages/a", message(1, "not read again"), 10));
    target.apply(written("chats/1_2/messages/b", message(3), 21));
    target.apply(written("chats/1_2/messages/c", message(4), 30));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(2)), Event::Consistent);
    QCOMPARE(keys(target.documents()),
             (QStringList{"chats/1_2/messages/a", "chats/1_2/messages/b", "chats/1_2/messages/c"}));
    // The resent a had the text "not read again". Finding the first text here shows that the
    // stored fields were reused.
    QCOMPARE(target.documents().at("chats/1_2/messages/a"), message(1));
    QCOMPARE(target.documents().at("chats/1_2/messages/b"), message(3));
    QCOMPARE(QStringList(target.lastChanged().begin(), target.lastChanged().end()),
             (QStringList{"chats/1_2/messages/b", "chats/1_2/messages/c"}));

    // A reset without a document removes it; the others stand as they were.
    target.apply(targetChange(v1::TargetChange::RESET));
    target.apply(written("chats/1_2/messages/b", message(3), 21));
    target.apply(written("chats/1_2/messages/c", message(4), 30));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(3)), Event::Consistent);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/b", "chats/1_2/messages/c"}));
    QCOMPARE(QStringList(target.lastChanged().begin(), target.lastChanged().end()),
             QStringList{"chats/1_2/messages/a"});

    // Between resets too: a document sent unchanged is no change; one written again is.
    target.apply(written("chats/1_2/messages/b", message(3), 21));
    target.apply(written("chats/1_2/messages/c", message(5), 31));
    // No CURRENT is sent before this point, since the target has stayed current since the last
    // reset. c counts as changed because its time went from 30 to 31.
    QCOMPARE(target.apply(consistentAt(4)), Event::Consistent);
    QCOMPARE(QStringList(target.lastChanged().begin(), target.lastChanged().end()),
             QStringList{"chats/1_2/messages/c"});
    QCOMPARE(target.documents().at("chats/1_2/messages/c"), message(5));
  }

  // The shown result, brought up to date one marked document at a time, is always the whole
  // view of the server's documents and the local writes; its changes, replayed, give it. Random
  // server changes (ties, deletions, documents without a time, another collection) and local
  // writes (whole, merged, server times, withdrawn, confirmed), now and then many at once.
  void theShownResultFollowsOneDocumentAtATime() {
    // The fixed seed gives the same sequence in each run, so a failing step can be reproduced.
    QRandomGenerator random(7);
    std::map<QString, MapValue> server;
    std::list<live::PendingBatch> batches;
    live::ShownResult shown(kMessages);
    // This list is built from the reported changes alone and is never refreshed from the shown
    // result. A missing change or a wrong index therefore makes it drift from the expected view.
    std::vector<DocumentSnapshot> replay;
    quint64 nextBatch = 1;
    auto pathOf = [&random] {
      // Of the 40 numbers, 36 to 39 give paths in another collection, which the query must not
      // show. The small range makes the same document be hit again and again by server changes and
      // local writes.
      const int n = random.bounded(40);
      return n < 36 ? QStringLiteral("chats/1_2/messages/m%1").arg(n) : QStringLiteral("chats/1_2/other/o%1").arg(n);
    };
    auto data = [&random]() -> MapValue {
      // One document in ten has no timestamp and so drops out of the ordered query. The others
      // share eight timestamps and three texts, so ties are common and a rewrite can leave a
      // document just as it was.
      const int kind = random.bounded(10);
      if (kind == 0) return {{"message", "untimed"}};
      return {{"message", QString::number(random.bounded(3))}, {"timestamp", Timestamp{random.bounded(8), 0}}};
    };
    for (int step = 0; step < 500; ++step) {
      QStringList marked;
      // About three steps in a hundred make 80 changes at once, twice as many as there are paths;
      // the others make one to three.
      const int changes = random.bounded(100) < 3 ? 80 : 1 + random.bounded(3);
      for (int c = 0; c < changes; ++c) {
        // Values 0 to 4 change the server, 5 to 7 add a local write, and 8 and 9 take a pending
        // batch away, if there is one.
        const int op = random.bounded(10);
        if (op < 5) {
          const QString path = pathOf();
          // Erasing a path that is not there does nothing, yet the path is marked all the same.
          // The shown result must cope with a mark on a document that did not change.
          if (random.bounded(4) == 0) server.erase(path); else server[path] = data();
          marked << path;
        } else if (op < 8) {
          const QString path = pathOf();
          MapValue written = data();
          if (random.bounded(3) == 0) written["timestamp"] = Value::serverTimestamp();
          // Half of the local sets are merged. On a path the server does not have, a merged set
          // has nothing to lay itself over, so that case is covered too.
          batches.push_back({nextBatch++, {{path, written, {random.bounded(2) == 0}}}, std::nullopt});
          marked << path;
        } else if (!batches.empty()) {
          // Any pending batch can go, not just the oldest, so a write beneath newer ones
          // disappears as well.
          auto it = batches.begin();
          std::advance(it, random.bounded(static_cast<int>(batches.size())));
          // The paths are marked before the erase, because the batch and its writes are gone after
          // it. Each document it covered may look different without it.
          for (const auto& set : it->writes) marked << set.path;
          batches.erase(it);
        }
      }
      // Paths outside the query's collection are filtered out here, so markChanged is called only
      // for documents the query can show.
      for (const QString& path : marked)
        if (live::matches(kMessages, path)) shown.markChanged(path);
      // The changes are replayed in the order given. The old position is removed first, because
      // newIndex counts positions in the list after that removal.
      for (const DocumentChange& change : shown.update(server, batches)) {
        if (change.oldIndex >= 0) replay.erase(replay.begin() + change.oldIndex);
        if (change.newIndex >= 0) replay.insert(replay.begin() + change.newIndex, change.document);
      }
      // The whole view is computed afresh from the same server documents and batches, and serves
      // as the reference for the step-by-step result.
      const auto expected = live::view(kMessages, server, batches);
      QCOMPARE(paths(shown.documents()), paths(expected));
      QCOMPARE(paths(replay), paths(expected));
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // Equal paths are not enough: an edit that leaves the order alone shows up only in the
        // fields or in the pending flag.
        QVERIFY(shown.documents()[i].data == expected[i].data);
        QCOMPARE(shown.documents()[i].hasPendingWrites, expected[i].hasPendingWrites);
        QVERIFY(replay[i].data == expected[i].data);
      }
    }
  }

  // A dropped stream loses what was not yet consistent; resuming with the token the server sends
  // only what changed, so the shown documents stay, once each.
  void resumingKeepsTheResult() {
    live::WatchTarget target(kDatabase, 1);
    target.apply(document("chats/1_2/messages/a", message(1)));
    target.apply(targetChange(v1::TargetChange::CURRENT, {1}, "t1"));
    target.apply(consistentAt(1, {}));
    target.apply(document("chats/1_2/messages/half", message(2)));
    // The document "half" came after the last consistent point, so the restart drops it and it is
    // missing from the result below. Were it kept, a document the new stream did not confirm would
    // be shown.
    target.streamRestarted();

    target.apply(targetChange(v1::TargetChange::ADD));
    target.apply(document("chats/1_2/messages/a", message(1)));
    target.apply(document("chats/1_2/messages/b", message(3)));
    target.apply(targetChange(v1::TargetChange::CURRENT));
    QCOMPARE(target.apply(consistentAt(2)), Event::Consistent);
    QCOMPARE(keys(target.documents()), (QStringList{"chats/1_2/messages/a", "chats/1_2/messages/b"}));

    // Without a resume token the server sends everything: the result is replaced.
    live::WatchTarget fresh(kDatabase, 1);
    fresh.apply(document("chats/1_2/messages/a", message(1)));
    fresh.apply(targetChange(v1::TargetChange::CURRENT));
    fresh.apply(consistentAt(1, {}));
    // From here the result is built from nothing. a is not sent again and so is gone, and the
    // final list holds b alone.
    fresh.resetResult();
    fresh.apply(document("chats/1_2/messages/b", message(2)));
    fresh.apply(targetChange(v1::TargetChange::CURRENT));
    fresh.apply(consistentAt(2));
    QCOMPARE(keys(fresh.documents()), QStringList{"chats/1_2/messages/b"});
  }

  // A removal hands on its cause as a FirestoreError, with the numeric status turned into the
  // textual code that callers compare.
  void removedTargetAndCountMismatch() {
    live::WatchTarget target(kDatabase, 1);
    v1::ListenResponse removal = targetChange(v1::TargetChange::REMOVE);
    removal.mutable_target_change()->mutable_cause()->set_code(7);
    removal.mutable_target_change()->mutable_cause()->set_message("denied by rules");
    QCOMPARE(target.apply(removal), Event::Removed);
    QCOMPARE(target.removalCause()->code(), QString("permission-denied"));
    QCOMPARE(target.removalCause()->message(), QString("denied by rules"));

    // A filter tells how many documents the server counts for the target. With one document
    // received, a count of 1 agrees and gives None, while 2 gives ExistenceMismatch. The check
    // works before the target is current.
    live::WatchTarget counted(kDatabase, 1);
    counted.apply(document("chats/1_2/messages/a", message(1)));
    v1::ListenResponse filter;
    filter.mutable_filter()->set_target_id(1);
    filter.mutable_filter()->set_count(1);
    QCOMPARE(counted.apply(filter), Event::None);
    filter.mutable_filter()->set_count(2);
    QCOMPARE(counted.apply(filter), Event::ExistenceMismatch);
  }

  // By the server alone the order is c and b (both at 20), then a (10). The untimed document lacks
  // the ordering field and x lies in another collection, so neither is shown. The local message at
  // 15 then falls between b and a.
  void viewOrdersAndLaysLocalWritesOver() {
    const std::map<QString, MapValue> server = {
        {"chats/1_2/messages/a", message(10)},
        {"chats/1_2/messages/b", message(20)},
        {"chats/1_2/messages/c", message(20)},  // a tie: ordered by name, descending as the last order
        {"chats/1_2/messages/untimed", {{"message", "no time"}}},
        {"chats/1_2/other/x", message(30)},
    };
    std::list<live::PendingBatch> batches;
    // One batch can touch several collections. Its write to chats/1_2 concerns the parent document
    // and must not appear among the messages.
    batches.push_back({1,
                       {{"chats/1_2/messages/new", message(15), {}},
                        {"chats/1_2", {{"lastMessage", "x"}}, {true}}},
                       std::nullopt});
    batches.push_back({2, {{"chats/1_2/messages/a", {{"message", "edited"}}, {true}}}, std::nullopt});

    // The server's documents alone: one without the ordering field is left out there too.
    QCOMPARE(paths(live::view(kMessages, server, {})),
             (QStringList{"chats/1_2/messages/c", "chats/1_2/messages/b", "chats/1_2/messages/a"}));

    const auto documents = live::view(kMessages, server, batches);
    QCOMPARE(paths(documents), (QStringList{"chats/1_2/messages/c", "chats/1_2/messages/b",
                                            "chats/1_2/messages/new", "chats/1_2/messages/a"}));
    // Index 2 is the new message. The flag is kept per document, so c at index 0, which no batch
    // touches, stays unmarked.
    QVERIFY(documents[2].hasPendingWrites);
    QVERIFY(!documents[0].hasPendingWrites);
    // A merged set keeps the fields it does not name.
    QCOMPARE(documents[3].data, (MapValue{{"message", "edited"}, {"timestamp", Timestamp{10, 0}}}));
    QVERIFY(documents[3].hasPendingWrites);

    // A pending server time reads as null, which comes last in a descending order.
    std::list<live::PendingBatch> stamped;
    stamped.push_back({3, {{"chats/1_2/messages/s", {{"timestamp", Value::serverTimestamp()}}, {}}}, std::nullopt});
    const auto withStamp = live::view(kMessages, {{"chats/1_2/messages/a", message(10)}}, stamped);
    QCOMPARE(paths(withStamp), (QStringList{"chats/1_2/messages/a", "chats/1_2/messages/s"}));
    // The field is present with a null value, which is not the same as missing. That is why s
    // stays in the ordered result, while the untimed document above is left out.
    QVERIFY(withStamp[1].data.at("timestamp").isNull());
  }

  // Each row gives two lists of names, the names whose contents differ in the second list, and the
  // changes expected between them. An index of -1 means the document has no place on that side.
  void changesTurnOneSnapshotIntoTheNext_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("modified");
    QTest::addColumn<QStringList>("expected");  // type:path:old:new
    QTest::newRow("first snapshot") << QStringList{} << QStringList{"a", "b"} << QStringList{}
                                    << QStringList{"added:a:-1:0", "added:b:-1:1"};
    QTest::newRow("new message on top") << QStringList{"b", "a"} << QStringList{"c", "b", "a"}
                                        << QStringList{} << QStringList{"added:c:-1:0"};
    QTest::newRow("withdrawn") << QStringList{"c", "b", "a"} << QStringList{"b", "a"} << QStringList{}
                               << QStringList{"removed:c:0:-1"};
    QTest::newRow("same documents") << QStringList{"b", "a"} << QStringList{"b", "a"} << QStringList{}
                                    << QStringList{};
    QTest::newRow("edited in place") << QStringList{"b", "a"} << QStringList{"b", "a"} << QStringList{"a"}
                                     << QStringList{"modified:a:1:1"};
    // A document that changes its place is one modification with two indexes, not a removal and an
    // addition. c and b also shift, but only because a moved, so they are not reported.
    QTest::newRow("moved") << QStringList{"c", "b", "a"} << QStringList{"a", "c", "b"} << QStringList{"a"}
                           << QStringList{"modified:a:2:0"};
    // Removals come first, and each index counts in the list as it stands at that moment. Once b
    // is removed from 0, a has moved up from 1, so its old index is 0 too.
    QTest::newRow("replaced") << QStringList{"b", "a"} << QStringList{"d", "c"} << QStringList{}
                              << QStringList{"removed:b:0:-1", "removed:a:0:-1", "added:d:-1:0",
                                             "added:c:-1:1"};
  }

  void changesTurnOneSnapshotIntoTheNext() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, modified);
    QFETCH(QStringList, expected);
    // Documents named in `edited` get the value "new" and the others "old". The first snapshot is
    // built with an empty list, so just the names in the row's `modified` column differ.
    auto snapshots = [](const QStringList& names, const QStringList& edited) {
      std::vector<DocumentSnapshot> result;
      for (const QString& name : names)
        result.push_back({name, true, {{"v", edited.contains(name) ? "new" : "old"}}, false});
      return result;
    };
    const auto old = snapshots(before, {});
    const auto now = snapshots(after, modified);
    QStringList actual;
    std::vector<QString> replay(before.begin(), before.end());
    for (const DocumentChange& change : live::changesBetween(old, now)) {
      const char* type = change.type == DocumentChange::Type::Added      ? "added"
                         : change.type == DocumentChange::Type::Modified ? "modified"
                                                                         : "removed";
      actual << QStringLiteral("%1:%2:%3:%4").arg(type, change.document.path).arg(change.oldIndex).arg(change.newIndex);
      // Applied in order, the changes give the new list.
      if (change.oldIndex >= 0) replay.erase(replay.begin() + change.oldIndex);
      // For the row "moved", erasing index 2 of c, b, a leaves c, b, and inserting at 0 gives a,
      // c, b.
      if (change.newIndex >= 0) replay.insert(replay.begin() + change.newIndex, change.document.path);
    }
    QCOMPARE(actual, expected);
    QCOMPARE(QStringList(replay.begin(), replay.end()), after);
  }

  // What the server is asked to do: a merged set names every leaf it writes, a whole set names
  // none, and server times go as transforms, never as values.
  void writesCarryMasksAndTransforms() {
    // The set mixes a plain field, a server time at the top, a map holding both kinds, and a name
    // that is not a simple identifier.
    WriteBatch::Set merged{"chats/1_2",
                           {{"studentName", "Sara"},
                            {"lastTimestamp", Value::serverTimestamp()},
                            {"meta", MapValue{{"by", "app"}, {"at", Value::serverTimestamp()}}},
                            {"odd-name", 1}},
                           {true}};
    const v1::Write write = wire::toWrite(kDatabase, merged);
    QCOMPARE(QString::fromStdString(write.update().name()), kDatabase + "/documents/chats/1_2");
    QVERIFY(write.has_update_mask());
    QStringList mask;
    for (const auto& path : write.update_mask().field_paths()) mask << QString::fromStdString(path);
    // The nested map is named by its leaf, so meta.by is written while other fields in the
    // server's meta are kept. The hyphen makes the backticks necessary. The server times are
    // missing because they travel as transforms.
    QCOMPARE(mask, (QStringList{"meta.by", "`odd-name`", "studentName"}));
    QStringList transforms;
    for (const auto& t : write.update_transforms()) {
      QCOMPARE(t.set_to_server_value(), v1::DocumentTransform::FieldTransform::REQUEST_TIME);
      transforms << QString::fromStdString(t.field_path());
    }
    QCOMPARE(transforms, (QStringList{"lastTimestamp", "meta.at"}));
    QVERIFY(!write.update().fields().contains("lastTimestamp"));

    const v1::Write whole = wire::toWrite(kDatabase, {"chats/1_2/messages/m", message(1), {}});
    QVERIFY(!whole.has_update_mask());
    QCOMPARE(whole.update().fields().size(), 2);

    // A merged set of server times only still carries an (empty) mask: without one the server
    // would replace the document.
    const v1::Write stampOnly = wire::toWrite(kDatabase, {"users/1", {{"updatedAt", Value::serverTimestamp()}}, {true}});
    // An empty mask and a missing mask differ in the message, so presence and size are checked
    // separately.
    QVERIFY(stampOnly.has_update_mask());
    QCOMPARE(stampOnly.update_mask().field_paths_size(), 0);

    // A transform names its field by path, and a field path cannot point at an array element. The
    // conversion throws instead of sending a list with a server time in it.
    QVERIFY_THROWS_EXCEPTION(FirestoreError,
                             wire::toWrite(kDatabase, {"users/1", {{"list", ArrayValue{Value::serverTimestamp()}}}, {}}));
  }

  // The integer is -(2^53 + 1), which a double cannot hold, so a detour through double would be
  // noticed. The byte array is given its length because it starts with a zero byte, where a C
  // string would end.
  void valuesSurviveTheWire() {
    const MapValue data{{"null", Value()},
                        {"bool", true},
                        {"int", qint64(-9007199254740993)},
                        {"double", 2.5},
                        {"time", Timestamp{1700000000, 123000000}},
                        {"text", "مرحبا"},
                        {"bytes", QByteArray("\x00\x01", 2)},
                        {"ref", Reference{kDatabase + "/documents/users/1"}},
                        {"geo", GeoPoint{30.1, 31.2}},
                        {"list", ArrayValue{1, "two"}},
                        {"map", MapValue{{"a", MapValue{}}}}};
    google::protobuf::Map<std::string, v1::Value> fields;
    wire::fieldsToProto(data, &fields);
    QCOMPARE(wire::fieldsFromProto(fields), data);
  }

  // Copies of a document's fields share them until one is changed: the change never shows in
  // the other copy, at the top or inside a nested map.
  void aChangedCopyLeavesTheOtherAlone_data() {
    QTest::addColumn<MapChange>("change");
    QTest::addColumn<MapValue>("changed");
    QTest::newRow("operator[]") << MapChange([](MapValue& m) { m["text"] = "b"; })
                                << MapValue{{"text", "b"}, {"inner", MapValue{{"n", 1}}}};
    QTest::newRow("emplace") << MapChange([](MapValue& m) { m.emplace("more", 2); })
                             << MapValue{{"text", "a"}, {"inner", MapValue{{"n", 1}}}, {"more", 2}};
    QTest::newRow("insert_or_assign")
        << MapChange([](MapValue& m) { m.insert_or_assign("text", "c"); })
        << MapValue{{"text", "c"}, {"inner", MapValue{{"n", 1}}}};
    QTest::newRow("erase") << MapChange([](MapValue& m) { m.erase("text"); })
                           << MapValue{{"inner", MapValue{{"n", 1}}}};
    QTest::newRow("through an iterator")
        << MapChange([](MapValue& m) { m.find("text")->second = "d"; })
        << MapValue{{"text", "d"}, {"inner", MapValue{{"n", 1}}}};
    // The inner map is copied out, changed and assigned back, so the original's nested map must
    // keep n = 1 while the copy gets 5.
    QTest::newRow("nested") << MapChange([](MapValue& m) {
      MapValue inner = *m["inner"].asMap();
      inner["n"] = 5;
      m["inner"] = inner;
    }) << MapValue{{"text", "a"}, {"inner", MapValue{{"n", 5}}}};
    QTest::newRow("clear") << MapChange([](MapValue& m) { m.clear(); }) << MapValue{};
  }

  // Three holders start with the same fields: the original, the copy and a snapshot made from the
  // copy. The change is made to the copy after that, and the other two must still read as before.
  void aChangedCopyLeavesTheOtherAlone() {
    QFETCH(MapChange, change);
    QFETCH(MapValue, changed);
    const MapValue original{{"text", "a"}, {"inner", MapValue{{"n", 1}}}};
    MapValue copy = original;
    const DocumentSnapshot document{"c/1", true, copy, false};
    change(copy);
    QCOMPARE(copy, changed);
    QCOMPARE(original, (MapValue{{"text", "a"}, {"inner", MapValue{{"n", 1}}}}));
    QCOMPARE(document.data, original);
    QCOMPARE(copy.size(), changed.size());
  }

  // The rows climb through the type order: null, bool, number, time, text, bytes, array, map.
  // Between different types the contents do not matter, so true comes before -5, and a filled
  // array before an empty map.
  void valuesOrderAsOnTheServer_data() {
    QTest::addColumn<Value>("smaller");
    QTest::addColumn<Value>("larger");
    QTest::newRow("null before bool") << Value() << Value(false);
    QTest::newRow("bool before number") << Value(true) << Value(qint64(-5));
    QTest::newRow("integer and double by value") << Value(qint64(2)) << Value(2.5);
    // NaN needs a place of its own, since the C++ operators call it neither smaller nor larger
    // than a number. The test also compares it with itself and expects 0.
    QTest::newRow("NaN before numbers") << Value(std::nan("")) << Value(qint64(-1000));
    QTest::newRow("number before time") << Value(1e30) << Value(Timestamp{0, 0});
    QTest::newRow("times") << Value(Timestamp{5, 1}) << Value(Timestamp{5, 2});
    QTest::newRow("time before text") << Value(Timestamp{9, 0}) << Value("");
    // The bytes decide, not the alphabet: "Z" is 0x5A and "a" is 0x61, so the capital comes first.
    QTest::newRow("texts by UTF-8 bytes") << Value("Z") << Value("a");
    QTest::newRow("text before bytes") << Value("zzz") << Value(QByteArray("a"));
    QTest::newRow("arrays element-wise") << Value(ArrayValue{1, 2}) << Value(ArrayValue{1, 3});
    QTest::newRow("shorter array first") << Value(ArrayValue{1}) << Value(ArrayValue{1, 0});
    QTest::newRow("array before map") << Value(ArrayValue{9}) << Value(MapValue{});
  }

  // Both directions are checked, because a comparison that is not symmetric would break sorting.
  // An integer and a double of the same value must compare equal, not just close.
  void valuesOrderAsOnTheServer() {
    QFETCH(Value, smaller);
    QFETCH(Value, larger);
    QVERIFY(compareValues(smaller, larger) < 0);
    QVERIFY(compareValues(larger, smaller) > 0);
    QCOMPARE(compareValues(smaller, smaller), 0);
    QCOMPARE(compareValues(Value(qint64(3)), Value(3.0)), 0);
  }

  // A document path has an even number of segments and a collection path an odd number. The
  // `document` column picks the check, so "chats" is refused as a document for its single segment.
  void pathsAreChecked_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("valid");
    QTest::newRow("document") << "chats/1_2" << true << true;
    QTest::newRow("nested collection") << "chats/1_2/messages" << false << true;
    QTest::newRow("collection as document") << "chats" << true << false;
    QTest::newRow("empty segment") << "chats//messages" << false << false;
    QTest::newRow("leading slash") << "/chats/1" << true << false;
    // The number of segments is right for a document here and in the next row, so it is the
    // content of the second segment that gets the path refused.
    QTest::newRow("dot-dot") << "chats/.." << true << false;
    QTest::newRow("reserved id") << "chats/__name__" << true << false;
    QTest::newRow("empty") << "" << false << false;
  }

  void pathsAreChecked() {
    QFETCH(QString, path);
    QFETCH(bool, document);
    QFETCH(bool, valid);
    bool accepted = true;
    try {
      // Only a FirestoreError counts as a refusal. Any other exception leaves the test function
      // and fails the test.
      document ? checkDocumentPath(path) : checkCollectionPath(path);
    } catch (const FirestoreError& error) {
      accepted = false;
      QCOMPARE(error.code(), QString("invalid-argument"));
    }
    QCOMPARE(accepted, valid);
  }

  void autoIdsAreTwentyLettersAndDigits() {
    const QString first = autoId();
    QCOMPARE(first.size(), 20);
    QVERIFY(QRegularExpression("^[A-Za-z0-9]{20}$").match(first).hasMatch());
    QVERIFY(first != autoId());
  }
};

// The GUI-less main creates a QCoreApplication, so no display is needed. The class with Q_OBJECT
// is defined in a .cpp, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(FirestoreLiveQueryTest)
#include "firestore_live_query_test.moc"
