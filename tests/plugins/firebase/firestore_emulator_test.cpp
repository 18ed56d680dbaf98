// Cloud Firestore against the emulator, signed in through the Auth emulator: the documents and
// fields that merged sets, whole sets, server times and write batches leave on the server, live
// ordered queries with documents of other clients, local writes shown at once and withdrawn when
// refused, and a live query that outlives a restart of the server.

#include "firebase_test_support.h"

#include <QProcess>
#include <QTest>

using namespace firebase_testing;
using namespace firestore;

namespace {

// Every snapshot a live query delivered, and the error that stopped it.
struct Recorder {
  std::vector<QuerySnapshot> snapshots;
  std::optional<FirestoreError> error;

  // Records what the query signals; gives the query back.
  std::unique_ptr<LiveQuery> follow(std::unique_ptr<LiveQuery> query) {
    QObject::connect(query.get(), &LiveQuery::snapshotReady,
                     [this](const QuerySnapshot& snapshot) { snapshots.push_back(snapshot); });
    QObject::connect(query.get(), &LiveQuery::failed, [this](const FirestoreError& e) { error = e; });
    return query;
  }
  QStringList lastIds() const {
    QStringList ids;
    if (!snapshots.empty())
      for (const DocumentSnapshot& d : snapshots.back().documents) ids << d.id();
    return ids;
  }
};

// A message as the chat writes it.
MapValue message(const QString& text, qint64 seconds, const QString& sender = "12") {
  return {{"senderId", sender}, {"receiverId", "45"}, {"message", text}, {"timestamp", Timestamp{seconds, 0}}};
}

// A server time close to now.
bool isRecent(const Value& value) {
  const Timestamp* time = value.asTimestamp();
  if (!time) return false;
  return std::abs(time->seconds - Timestamp::now().seconds) < 120;
}

}  // namespace

class FirestoreEmulatorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    emulators_ = Emulators::fromFixture();
    if (!emulators_.unavailable.isEmpty()) QSKIP(qPrintable("no emulators: " + emulators_.unavailable));
  }

  void init() {
    // Each test in a conversation of its own.
    chat_ = "chats/t" + autoId();
    studentAuth_ = makeAuth();
    student_ = makeFirestore(emulators_, studentAuth_);
  }

  void cleanup() {
    student_.reset();
    studentAuth_.reset();
  }

  // The database lets only signed-in users read or write: signing in comes first.
  void readsAndWritesNeedTheSignIn() {
    auto expectDenied = [](auto task) {
      try {
        await(std::move(task));
        QFAIL("the server allowed it");
      } catch (const FirestoreError& error) {
        QCOMPARE(error.code(), QString("permission-denied"));
      }
    };
    expectDenied(student_->getDocument(chat_));
    expectDenied(student_->setDocument(chat_, {{"chatId", "x"}}, {true}));

    await(studentAuth_->signInAnonymously());
    QVERIFY(!await(student_->getDocument(chat_)).exists);
    await(student_->setDocument(chat_, {{"chatId", "x"}}, {true}));
    QVERIFY(await(student_->getDocument(chat_)).exists);
  }

  // What the chat writes, field by field: merged sets keep the fields they do not name, server
  // times become the server's time, a message is written whole.
  void writesExactlyTheFieldsAsked() {
    await(studentAuth_->signInAnonymously());
    const QString user = "users/u" + autoId();
    await(student_->setDocument(user, {{"name", "old"}, {"fullName", "Sara Ali"}}));
    await(student_->setDocument(user, {{"name", "Sara"}, {"updatedAt", Value::serverTimestamp()}}, {true}));
    DocumentSnapshot written = await(student_->getDocument(user));
    QVERIFY(isRecent(written.data.at("updatedAt")));
    written.data.erase("updatedAt");
    QCOMPARE(written.data, (MapValue{{"name", "Sara"}, {"fullName", "Sara Ali"}}));

    await(student_->setDocument(chat_, {{"extra", "kept"}, {"studentName", "طالب"}}));
    const QString messagePath = chat_ + "/messages/" + autoId();
    WriteBatch batch;
    batch.set(messagePath, message("مرحبا", 1700000000));
    batch.set(chat_,
              {{"chatId", chat_.section('/', 1)},
               {"users", ArrayValue{"12", "45"}},
               {"lastMessage", "مرحبا"},
               {"lastTimestamp", Value::serverTimestamp()},
               {"teacherUid", "45"},
               {"teacherName", "أ. محمد"},
               {"courseId", 5},
               {"studentId", "12"},
               {"studentName", "Sara"}},
              {true});
    await(student_->commit(batch));

    QCOMPARE(await(student_->getDocument(messagePath)).data, message("مرحبا", 1700000000));
    DocumentSnapshot chat = await(student_->getDocument(chat_));
    QVERIFY(isRecent(chat.data.at("lastTimestamp")));
    chat.data.erase("lastTimestamp");
    QCOMPARE(chat.data, (MapValue{{"chatId", chat_.section('/', 1)},
                                  {"users", ArrayValue{"12", "45"}},
                                  {"lastMessage", "مرحبا"},
                                  {"teacherUid", "45"},
                                  {"teacherName", "أ. محمد"},
                                  {"courseId", qint64(5)},
                                  {"studentId", "12"},
                                  {"studentName", "Sara"},
                                  {"extra", "kept"}}));

    // A set without merge replaces the document whole.
    await(student_->setDocument(messagePath, {{"message", "edited"}}));
    QCOMPARE(await(student_->getDocument(messagePath)).data, (MapValue{{"message", "edited"}}));
  }

  // A batch is written whole or not at all.
  void aRefusedBatchWritesNothing() {
    await(studentAuth_->signInAnonymously());
    const QString allowed = chat_ + "/messages/ok";
    WriteBatch batch;
    batch.set(allowed, message("fine", 1));
    batch.set(chat_ + "/messages/bad", {{"refused", true}});
    try {
      await(student_->commit(batch));
      QFAIL("the server took a refused write");
    } catch (const FirestoreError& error) {
      QCOMPARE(error.code(), QString("permission-denied"));
    }
    QVERIFY(!await(student_->getDocument(allowed)).exists);
  }

  // The newest first; another client's message arrives live at its place; our own shows at once
  // as pending and then once, confirmed.
  void liveQueryFollowsTheConversation() {
    await(studentAuth_->signInAnonymously());
    for (auto [id, seconds] : {std::pair{"m2", 200}, {"m1", 100}, {"m3", 300}})
      await(student_->setDocument(chat_ + "/messages/" + id, message(id, seconds)));

    Recorder recorder;
    std::unique_ptr<LiveQuery> subscription = recorder.follow(student_->listen(Query{chat_ + "/messages"}.orderedBy("timestamp", Direction::Descending)));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.snapshots.empty(), 20000);
    QCOMPARE(recorder.lastIds(), (QStringList{"m3", "m2", "m1"}));
    QVERIFY(!recorder.snapshots.back().fromCache);
    QCOMPARE(recorder.snapshots.back().changes.size(), size_t(3));

    auto teacherAuth = makeAuth();
    await(teacherAuth->signInAnonymously());
    auto teacher = makeFirestore(emulators_, teacherAuth);
    await(teacher->setDocument(chat_ + "/messages/t4", message("from the teacher", 400, "45")));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), (QStringList{"t4", "m3", "m2", "m1"}), 20000);
    const DocumentChange& arrival = recorder.snapshots.back().changes.at(0);
    QCOMPARE(arrival.type, DocumentChange::Type::Added);
    QCOMPARE(arrival.newIndex, 0);
    QCOMPARE(arrival.document.data.at("senderId"), Value("45"));

    const size_t before = recorder.snapshots.size();
    auto sending = student_->setDocument(chat_ + "/messages/m5", message("mine", 500));
    // Shown before the server has answered.
    QCOMPARE(recorder.snapshots.size(), before + 1);
    QCOMPARE(recorder.lastIds().first(), QString("m5"));
    QVERIFY(recorder.snapshots.back().documents.front().hasPendingWrites);
    await(std::move(sending));
    QTest::qWait(500);
    for (const QuerySnapshot& snapshot : recorder.snapshots) {
      QStringList ids;
      for (const DocumentSnapshot& d : snapshot.documents) ids << d.id();
      QCOMPARE(ids.removeDuplicates(), 0);
    }
    QCOMPARE(recorder.lastIds(), (QStringList{"m5", "t4", "m3", "m2", "m1"}));
    QVERIFY(!recorder.error);

    // Cancelled: nothing more arrives.
    subscription.reset();
    const size_t after = recorder.snapshots.size();
    await(teacher->setDocument(chat_ + "/messages/t6", message("late", 600, "45")));
    QTest::qWait(500);
    QCOMPARE(recorder.snapshots.size(), after);
  }

  // A document of the wrong shape is delivered like any other and does not stop the stream.
  void anOddDocumentDoesNotStopTheStream() {
    await(studentAuth_->signInAnonymously());
    Recorder recorder;
    std::unique_ptr<LiveQuery> subscription = recorder.follow(student_->listen(Query{chat_ + "/messages"}.orderedBy("timestamp", Direction::Descending)));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.snapshots.empty(), 20000);
    QVERIFY(recorder.lastIds().isEmpty());

    auto otherAuth = makeAuth();
    await(otherAuth->signInAnonymously());
    auto other = makeFirestore(emulators_, otherAuth);
    await(other->setDocument(chat_ + "/messages/odd",
                             {{"senderId", 12}, {"message", ArrayValue{}}, {"timestamp", "yesterday"}}));
    await(other->setDocument(chat_ + "/messages/untimed", {{"message", "no time"}}));
    await(other->setDocument(chat_ + "/messages/good", message("fine", 100)));
    // Texts order after times; a document without the ordering field is not in the result.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), (QStringList{"odd", "good"}), 20000);
    QVERIFY(!recorder.error);
  }

  // Shown at once, withdrawn when the server refuses it; the commit reports why.
  void aRefusedWriteIsWithdrawn() {
    await(studentAuth_->signInAnonymously());
    await(student_->setDocument(chat_ + "/messages/m1", message("first", 100)));
    Recorder recorder;
    std::unique_ptr<LiveQuery> subscription = recorder.follow(student_->listen(Query{chat_ + "/messages"}.orderedBy("timestamp", Direction::Descending)));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), QStringList{"m1"}, 20000);

    MapValue refused = message("refused", 200);
    refused["refused"] = true;
    auto sending = student_->setDocument(chat_ + "/messages/m2", refused);
    QCOMPARE(recorder.lastIds(), (QStringList{"m2", "m1"}));
    try {
      await(std::move(sending));
      QFAIL("the server took a refused write");
    } catch (const FirestoreError& error) {
      QCOMPARE(error.code(), QString("permission-denied"));
    }
    QCOMPARE(recorder.lastIds(), QStringList{"m1"});
    const DocumentChange& withdrawal = recorder.snapshots.back().changes.at(0);
    QCOMPARE(withdrawal.type, DocumentChange::Type::Removed);
    QCOMPARE(withdrawal.document.id(), QString("m2"));
    QVERIFY(!recorder.error);
  }

  // A query the rules refuse ends with the error, once.
  void aRefusedQueryReportsItsError() {
    await(studentAuth_->signInAnonymously());
    Recorder recorder;
    std::unique_ptr<LiveQuery> subscription = recorder.follow(student_->listen(Query{"denied"}));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.error.has_value(), 20000);
    QCOMPARE(recorder.error->code(), QString("permission-denied"));
    QVERIFY(recorder.snapshots.empty());
  }

  // The server goes away and comes back with its data: the live query resumes by itself, keeps
  // what it showed, and shows each later message once.
  void theLiveQuerySurvivesARestartOfTheServer() {
    // A stream that the restarted emulator leaves silent is given up after three seconds.
    student_ = makeFirestore(emulators_, studentAuth_, 3000);
    await(studentAuth_->signInAnonymously());
    await(student_->setDocument(chat_ + "/messages/a", message("a", 100)));
    await(student_->setDocument(chat_ + "/messages/b", message("b", 200)));
    Recorder recorder;
    std::unique_ptr<LiveQuery> subscription = recorder.follow(student_->listen(Query{chat_ + "/messages"}.orderedBy("timestamp", Direction::Descending)));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), (QStringList{"b", "a"}), 20000);

    QProcess restart;
    restart.start(QStringLiteral(TAMREL_FIREBASE_EMULATORS_SCRIPT),
                  {"restart-firestore", emulators_.folder});
    QTRY_VERIFY_WITH_TIMEOUT(restart.state() == QProcess::NotRunning, 90000);
    QCOMPARE(restart.exitCode(), 0);

    auto otherAuth = makeAuth();
    await(otherAuth->signInAnonymously());
    auto other = makeFirestore(emulators_, otherAuth);
    // The emulator can miss the first write that lands while a live query is being set up on it
    // after its restart (the real service does not): the next message is written once the
    // connection is back and the live query has resumed.
    await(student_->getDocument(chat_ + "/messages/a"), 60000);
    QTest::qWait(5000);
    await(other->setDocument(chat_ + "/messages/c", message("c", 300)), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), (QStringList{"c", "b", "a"}), 60000);
    await(other->setDocument(chat_ + "/messages/d", message("d", 400)), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.lastIds(), (QStringList{"d", "c", "b", "a"}), 60000);
    QTest::qWait(1000);
    QCOMPARE(recorder.lastIds(), (QStringList{"d", "c", "b", "a"}));
    for (const QuerySnapshot& snapshot : recorder.snapshots) {
      QStringList ids;
      for (const DocumentSnapshot& d : snapshot.documents) ids << d.id();
      QVERIFY2(ids.removeDuplicates() == 0, qPrintable(ids.join(',')));
      QVERIFY2(ids.contains("a") && ids.contains("b"), qPrintable(ids.join(',')));
    }
    QVERIFY(!recorder.error);
  }

 private:
  Emulators emulators_;
  QString chat_;
  std::shared_ptr<firebase_auth::FirebaseAuth> studentAuth_;
  std::shared_ptr<Firestore> student_;
};

QTEST_GUILESS_MAIN(FirestoreEmulatorTest)
#include "firestore_emulator_test.moc"
