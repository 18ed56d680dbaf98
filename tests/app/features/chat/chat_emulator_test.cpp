// The teacher chat against the real Cloud Firestore and Firebase Auth emulators (started once per
// run by the fixture of tests/fakes/firebase): the documents and fields it leaves on the server,
// the conversation in order with the teacher's messages arriving live as single rows, an odd
// document skipped, a send the server refuses shown and withdrawn, and a conversation that
// outlives a restart of the server with every message once.

#include "chat_fakes.h"
#include "firebase_test_support.h"
#include "tcp_proxy.h"
#include "test_support.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "features/chat/data/models/chat_id.h"
#include "features/chat/presentation/controllers/chat_controller.h"

#include <engine/components.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>
#include <plugins/registrations.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace firebase_testing;
using chat_testing::Draft;
using firestore::MapValue;
using firestore::Timestamp;
using firestore::Value;

namespace {

// A server time close to now.
bool isRecent(const Value& value) {
  const Timestamp* time = value.asTimestamp();
  return time && std::abs(time->seconds - Timestamp::now().seconds) < 120;
}

QStringList textsOf(const framework::ObservableList<ChatMessage>& list) {
  QStringList texts;
  for (const ChatMessage& message : list.peek()) texts << message.message;
  return texts;
}

// A Firestore client that the emulator lets past its rules, to set up what a test needs.
std::shared_ptr<firestore::Firestore> ownerClient(const Emulators& emulators) {
  firestore::ClientSettings settings = firestore::ClientSettings::fromEnvironment();
  settings.projectId = [project = emulators.projectId()] { return std::optional<QString>(project); };
  settings.idToken = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("owner"); };
  return firestore::makeFirestoreClient(std::move(settings));
}

}  // namespace

class ChatEmulatorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    emulators_ = Emulators::fromFixture();
    if (!emulators_.unavailable.isEmpty()) QSKIP(qPrintable("no emulators: " + emulators_.unavailable));
    owner_ = ownerClient(emulators_);
  }

  void init() {
    // Each test in a conversation of its own.
    student_ = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    teacher_ = QString::number(QRandomGenerator::global()->bounded(1000, 9999));
    chat_ = "chats/" + ChatIds::chatIdOf(student_, teacher_);
    useClients(10000);
    teacherAuth_ = makeAuth();
    await(teacherAuth_->signInAnonymously());
    teacherSide_ = makeFirestore(emulators_, teacherAuth_);
  }

  void cleanup() {
    bed_.tearDown();
    teacherSide_.reset();
    teacherAuth_.reset();
  }

  // The student's record keeps what it had; the message batch writes exactly its two documents.
  void writesTheRecordsAsStored() {
    // A record whose name is the default: the store's name is taken ("fullName" is not read when
    // "name" is there) and merged in.
    await(owner_->setDocument("users/" + student_, {{"name", "طالب"}, {"fullName", "Full Name"}}));
    await(owner_->setDocument(chat_, {{"note", "kept"}}));
    testing::run(SharedPref::setString(SessionKeys::studentName, "هدى"));
    ChatController* c = openChat();
    Draft draft(c);

    const firestore::DocumentSnapshot user = await(owner_->getDocument("users/" + student_));
    QCOMPARE(user.data.size(), std::size_t(3));
    QCOMPARE(user.data.at("name"), Value("هدى"));
    QCOMPARE(user.data.at("fullName"), Value("Full Name"));
    QVERIFY(isRecent(user.data.at("updatedAt")));
    firestore::DocumentSnapshot chat = await(owner_->getDocument(chat_));
    QCOMPARE(chat.data, (MapValue{{"note", "kept"}, {"studentId", student_}, {"studentName", "هدى"}}));

    draft.text = "  سؤال عن الدرس الأول ";
    testing::run(draft.send());
    QCOMPARE(draft.text, QString());

    chat = await(owner_->getDocument(chat_));
    QCOMPARE(chat.data.size(), std::size_t(10));
    QCOMPARE(chat.data.at("note"), Value("kept"));
    QCOMPARE(chat.data.at("chatId"), Value(chat_.section('/', 1)));
    QCOMPARE(chat.data.at("users"), Value(firestore::ArrayValue{student_, teacher_}));
    QCOMPARE(chat.data.at("lastMessage"), Value("سؤال عن الدرس الأول"));
    QVERIFY(isRecent(chat.data.at("lastTimestamp")));
    QCOMPARE(chat.data.at("teacherUid"), Value(teacher_));
    QCOMPARE(chat.data.at("teacherName"), Value("أ. سامر"));
    QCOMPARE(chat.data.at("courseId"), Value(qint64(5)));
    QCOMPARE(chat.data.at("studentId"), Value(student_));
    QCOMPARE(chat.data.at("studentName"), Value("هدى"));

    // One message document of four fields, its time the sending client's.
    std::vector<firestore::DocumentSnapshot> sent;
    auto query = owner_->listen(firestore::Query{chat_ + "/messages"}.orderedBy("timestamp"));
    QObject::connect(query.get(), &firestore::LiveQuery::snapshotReady,
                     [&sent](const firestore::QuerySnapshot& snapshot) { sent = snapshot.documents; });
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), std::size_t(1), 20000);
    QCOMPARE(sent[0].data.size(), std::size_t(4));
    QCOMPARE(sent[0].data.at("senderId"), Value(student_));
    QCOMPARE(sent[0].data.at("receiverId"), Value(teacher_));
    QCOMPARE(sent[0].data.at("message"), Value("سؤال عن الدرس الأول"));
    QVERIFY(isRecent(sent[0].data.at("timestamp")));
  }

  // The conversation newest first; the teacher's messages arrive live, one row each; the
  // student's own show at once and stay once; an odd document stops nothing.
  void theConversationLive() {
    for (int i = 1; i <= 3; ++i)
      await(teacherSide_->setDocument(chat_ + "/messages/m" + QString::number(i), message("m" + QString::number(i), 100 * i)));
    ChatController* c = openChat();
    Draft draft(c);
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"m3", "m2", "m1"}), 20000);

    QStringList changes;
    QSet<QString> duplicates;
    auto watch = c->messages.listenRows([&](const framework::RowChange& change, framework::RowPhase phase) {
      if (phase != framework::RowPhase::After) return;
      changes << QStringLiteral("%1 %2 %3").arg(int(change.kind)).arg(change.first).arg(change.count);
      const QStringList texts = textsOf(c->messages);
      if (QSet<QString>(texts.begin(), texts.end()).size() != texts.size()) duplicates << texts.join(',');
    });

    await(teacherSide_->setDocument(chat_ + "/messages/m4", message("m4", 400)));
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"m4", "m3", "m2", "m1"}), 20000);
    QCOMPARE(changes, QStringList{"0 0 1"});

    // An odd document (a number for its text) is skipped; the next message still comes.
    MapValue odd = message("odd", 500);
    odd["message"] = Value(qint64(5));
    await(teacherSide_->setDocument(chat_ + "/messages/odd", odd));
    await(teacherSide_->setDocument(chat_ + "/messages/m6", message("m6", 600)));
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"m6", "m4", "m3", "m2", "m1"}), 20000);

    // The student's own: at once, then confirmed without a second row.
    draft.text = "mine";
    framework::spawn(draft.send());
    QCOMPARE(textsOf(c->messages).first(), QString("mine"));
    QTRY_VERIFY_WITH_TIMEOUT(!c->isSending.peek(), 20000);
    QTest::qWait(1500);
    QCOMPARE(textsOf(c->messages), (QStringList{"mine", "m6", "m4", "m3", "m2", "m1"}));
    QCOMPARE(c->senderOf(c->messages.peek()[0]), ChatController::Sender::Student);
    QCOMPARE(c->senderOf(c->messages.peek()[1]), ChatController::Sender::Teacher);
    QVERIFY2(duplicates.isEmpty(), qPrintable(QStringList(duplicates.values()).join(" | ")));
    for (const QString& change : changes) QVERIFY2(!change.startsWith("4 "), "the list was reset");
  }

  // The ID token is kept while it is fresh: opening the chat, two sends and opening it again ask
  // the Auth service for exactly the sign-in that is due, and the user stays the same.
  void oneSignInForAnOpeningTwoSendsAndAReopening() {
    TcpProxy authService(TcpProxy::portOf(emulators_.values.value("FIREBASE_AUTH_EMULATOR_HOST")));
    auto auth = makeAuth(memoryStore(), authService.address());
    bed_.setUp(makeFirestore(emulators_, auth), auth, teacher_.toLongLong());
    ChatController* c = openChat();
    QVERIFY(c->isListening());
    Draft draft(c);
    for (const QString text : {"الأولى", "الثانية"}) {
      draft.text = text;
      testing::run(draft.send());
      QCOMPARE(draft.text, QString());
    }
    const std::optional<firebase_auth::User> user = await(auth->currentUser());
    QVERIFY(user && !user->uid.isEmpty());
    framework::Router::instance().clearAndOpen(Routes::privacyPolicyScreen);
    c = openChat();
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"الثانية", "الأولى"}), 20000);
    QCOMPARE(authService.requests("POST"), 1);
    QCOMPARE(await(auth->currentUser()), user);
    QVERIFY(testing::shownBars().isEmpty());
  }

  // A link that dies without a word (its connection stays open and passes nothing): the
  // keepalive ping notices, the live query listens again over a new connection, a message the
  // teacher writes after the death arrives, and the next send goes through.
  void aSilentlyDeadLinkIsNoticed() {
    TcpProxy link(TcpProxy::portOf(emulators_.values.value("FIRESTORE_EMULATOR_HOST")));
    auto auth = makeAuth();
    firestore::ClientSettings settings = firestoreSettings(emulators_, auth);
    settings.host = link.address();
    settings.keepaliveTimeMs = 2000;
    settings.keepaliveTimeoutMs = 2000;
    bed_.setUp(firestore::makeFirestoreClient(settings), auth, teacher_.toLongLong());
    await(teacherSide_->setDocument(chat_ + "/messages/a", message("a", 100)));
    ChatController* c = openChat();
    Draft draft(c);
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), QStringList{"a"}, 20000);

    link.cutSilently();
    await(teacherSide_->setDocument(chat_ + "/messages/b", message("b", 200)));
    // Noticeable once a ping has gone unanswered; then the message has 30 s to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"b", "a"}),
                              settings.keepaliveTimeMs + settings.keepaliveTimeoutMs + 30000);
    draft.text = "وصلت؟";
    testing::run(draft.send());
    QCOMPARE(draft.text, QString());
    QVERIFY(testing::shownBars().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"وصلت؟", "b", "a"}), 20000);
  }

  // A send the server refuses: shown at once, withdrawn, the failure shown, the text kept.
  void aRefusedSendIsWithdrawn() {
    await(owner_->setDocument(chat_, {{"refused", true}, {"studentName", "هدى"}}));
    ChatController* c = openChat();
    Draft draft(c);
    QTest::qWait(500);
    draft.text = "لن تُحفظ";
    framework::spawn(draft.send());
    QCOMPARE(textsOf(c->messages), QStringList{"لن تُحفظ"});
    QTRY_VERIFY_WITH_TIMEOUT(!c->isSending.peek(), 20000);
    QCOMPARE(textsOf(c->messages), QStringList());
    QCOMPARE(draft.text, QString("لن تُحفظ"));
    const auto bars = testing::shownBars();
    QVERIFY(!bars.isEmpty());
    QCOMPARE(bars.last().message, QString("تعذّر إرسال الرسالة، حاول مرة أخرى."));
  }

  // The server goes away and comes back with its data: the conversation stays, and each later
  // message shows once.
  void theConversationOutlivesARestart() {
    useClients(3000);
    await(teacherSide_->setDocument(chat_ + "/messages/a", message("a", 100)));
    await(teacherSide_->setDocument(chat_ + "/messages/b", message("b", 200)));
    ChatController* c = openChat();
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"b", "a"}), 20000);
    QStringList states;
    auto watch = c->messages.listenRows([&](const framework::RowChange&, framework::RowPhase phase) {
      if (phase == framework::RowPhase::After) states << textsOf(c->messages).join(',');
    });

    QProcess restart;
    restart.start(QStringLiteral(TAMREL_FIREBASE_EMULATORS_SCRIPT), {"restart-firestore", emulators_.folder});
    QTRY_VERIFY_WITH_TIMEOUT(restart.state() == QProcess::NotRunning, 90000);
    QCOMPARE(restart.exitCode(), 0);
    // Once the server answers again and the live query has had its time to resume (the emulator
    // can miss a write that lands while a listen is set up on it after its restart).
    await(teacherSide_->getDocument(chat_ + "/messages/a"), 60000);
    QTest::qWait(5000);
    await(teacherSide_->setDocument(chat_ + "/messages/c", message("c", 300)), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"c", "b", "a"}), 60000);
    await(teacherSide_->setDocument(chat_ + "/messages/d", message("d", 400)), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(textsOf(c->messages), (QStringList{"d", "c", "b", "a"}), 60000);
    QTest::qWait(1000);
    QCOMPARE(textsOf(c->messages), (QStringList{"d", "c", "b", "a"}));
    for (const QString& state : states) {
      const QStringList texts = state.split(',', Qt::SkipEmptyParts);
      QVERIFY2(QSet<QString>(texts.begin(), texts.end()).size() == texts.size(), qPrintable(state));
      QVERIFY2(texts.contains("a") && texts.contains("b"), qPrintable(state));
    }
  }

 private:
  // The student's Auth and Firestore as the program's components.
  void useClients(int stallTimeoutMs) {
    auto auth = makeAuth();
    bed_.setUp(makeFirestore(emulators_, auth, stallTimeoutMs), auth, teacher_.toLongLong());
  }

  ChatController* openChat() {
    framework::Router::instance().open(
        Routes::chatWithTeacher, {{"userId", student_.toLongLong()}, {"courseId", 5}, {"teacherName", "أ. سامر"}});
    auto* c = framework::Registry::find<ChatController>();
    // The setup's steps run one after another against the emulators.
    for (int waited = 0; !c->isListening() && waited < 20000; waited += 50) QTest::qWait(50);
    if (!c->isListening()) qWarning("the chat did not start listening");
    return c;
  }

  // A message of the teacher's, as the teacher's side writes it.
  MapValue message(const QString& text, qint64 seconds) const {
    return {{"senderId", teacher_}, {"receiverId", student_}, {"message", text}, {"timestamp", Timestamp{seconds, 0}}};
  }

  Emulators emulators_;
  std::shared_ptr<firestore::Firestore> owner_;
  chat_testing::ChatTestBed bed_;
  QString student_;
  QString teacher_;
  QString chat_;
  std::shared_ptr<firebase_auth::FirebaseAuth> teacherAuth_;
  std::shared_ptr<firestore::Firestore> teacherSide_;
};

QTEST_MAIN(ChatEmulatorTest)
#include "chat_emulator_test.moc"
