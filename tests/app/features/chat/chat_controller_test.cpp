// The teacher chat's session against stand-in Firebase components: the conversation's id, the
// message records, who talks to whom from the route's arguments and the store, the order of the
// sign-in and the first read, the student's name, live snapshots turned into row changes (odd
// documents skipped), and sending with its guards.

#include "chat_fakes.h"
#include "log_capture.h"
#include "test_support.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "features/auth/data/models/login_model.h"
#include "features/chat/data/models/chat_id.h"
#include "features/chat/presentation/controllers/chat_controller.h"

#include <engine/components.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <plugins/registrations.h>

#include <QTest>

using namespace chat_testing;
using firestore::DocumentSnapshot;
using firestore::FirestoreError;
using firestore::Value;

// Qt's metatype system has to know the type before QTest::addColumn and QFETCH can carry it. An
// empty optional can then stand for "no teacher", apart from 0 and negative ids.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Title and message are joined with " | " so that one comparison checks both, and the whole list
// shows that no further notification appeared.
QStringList barTexts() {
  QStringList texts;
  for (const auto& bar : testing::shownBars()) texts << bar.title + " | " + bar.message;
  return texts;
}

// Every row change of a list after its start, as "insert 0 1", "update 2 1", "remove 0 1", ...
struct RowLog {
  QStringList changes;
  framework::Subscription subscription;
  explicit RowLog(const framework::ObservableList<ChatMessage>& list) {
    // The callback captures this, so a RowLog has to stay at the address where it was built for as
    // long as the callback can run: don't copy or move it.
    subscription = list.listenRows([this](const framework::RowChange& change, framework::RowPhase phase) {
      // A change is announced in more than one phase; recording just After gives one entry per
      // change.
      if (phase != framework::RowPhase::After) return;
      // Indexed by the numeric value of RowChange::Kind, so the names must keep the order of that
      // enum, and a kind added there needs a name here or the lookup runs past the end.
      static const char* kinds[] = {"insert", "remove", "update", "move", "reset", "gone"};
      // The last number is the target row for a move and the number of rows otherwise: "move 1 0"
      // takes row 1 to row 0, "insert 0 2" adds two rows at the top.
      changes << QStringLiteral("%1 %2 %3")
                     .arg(kinds[static_cast<int>(change.kind)])
                     .arg(change.first)
                     .arg(change.kind == framework::RowChange::Kind::Move ? change.destination : change.count);
    });
  }
};

// Reduces the list to its texts in row order, so one comparison covers content, order and length.
QStringList textsOf(const framework::ObservableList<ChatMessage>& list) {
  QStringList texts;
  for (const ChatMessage& message : list.peek()) texts << message.message;
  return texts;
}

}  // namespace

// Most tests here open the chat route, wait until the fake Firestore is being listened to, which
// marks the end of the controller's set-up, and then compare what the fakes recorded with what the
// controller holds. Anything that should influence the set-up, such as stored values, documents or
// failures, has to be in place before the route opens; anything meant for a later send goes in
// after the wait.
class ChatControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before each test function and each data row, so no row sees another's
  // records. The log comes first because both fakes are handed the same one, which is what makes
  // the order of sign-in and database calls comparable.
  void init() {
    log_ = std::make_shared<QStringList>();
    firestore_ = std::make_shared<FakeFirestore>(log_);
    auth_ = std::make_shared<FakeAuth>(log_);
    bed_.setUp(firestore_, auth_);
  }

  // Some tests call this and init() themselves to begin a second scenario, so after tearDown() the
  // bed must be ready for another setUp().
  void cleanup() { bed_.tearDown(); }

  void chatIds_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("id");
    // The order fits the hashes, smaller first: 123 hashes to 699981744 and 45 to 934622396, so
    // both this row and the swapped one give 123_45. Ordering by number would put 45 first.
    QTest::newRow("123 and 45") << "123" << "45" << "123_45";
    QTest::newRow("45 and 123") << "45" << "123" << "123_45";
    QTest::newRow("7 and 1") << "7" << "1" << "1_7";
    // Ordering by text would put "10" before "2", so this row rules that out too.
    QTest::newRow("10 and 2") << "10" << "2" << "2_10";
    // 40082 and 50395 have the same hash: the student's id comes first.
    QTest::newRow("equal hashes, student 40082") << "40082" << "50395" << "40082_50395";
    // With a tie, swapping the arguments changes the id, so callers of chatIdOf must pass the
    // student first and the teacher second.
    QTest::newRow("equal hashes, student 50395") << "50395" << "40082" << "50395_40082";
  }
  void chatIds() {
    QFETCH(QString, student);
    QFETCH(QString, teacher);
    QFETCH(QString, id);
    QCOMPARE(ChatIds::chatIdOf(student, teacher), id);
  }

  // The literal values pin the hash because the conversation's document path is built from it: a
  // different result could swap the two ids and lead to another, empty conversation. Both values
  // lie below 2^30, which is 1073741824.
  void theHashIsJenkinsOneAtATimeCutTo30Bits() {
    QCOMPARE(ChatIds::hashOf("123"), 699981744u);
    QCOMPARE(ChatIds::hashOf("45"), 934622396u);
    QCOMPARE(ChatIds::hashOf("40082"), ChatIds::hashOf("50395"));
    // Over UTF-16 code units: a character outside the basic plane counts as its two halves.
    QCOMPARE(ChatIds::hashOf(QString::fromUtf8("😀")),
             ChatIds::hashOf(QString(QChar(0xD83D)) + QChar(0xDE00)));
    // The plain algorithm yields 0 for no input; here the empty text has to give 1.
    QVERIFY(ChatIds::hashOf(QString()) == 1);
  }

  // Each row spoils one field by leaving it out, setting it to null or giving it another type.
  // Numbers are not turned into text: 5 is an error, not "5".
  void messageFromMap_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");  // invalid: the key is left out
    QTest::newRow("no senderId") << "senderId" << QVariant();
    // A variant holding nullptr is still valid, so this row writes a null into the field instead
    // of removing the key.
    QTest::newRow("null receiverId") << "receiverId" << QVariant::fromValue(nullptr);
    QTest::newRow("message as a number") << "message" << QVariant(5);
    QTest::newRow("senderId as a number") << "senderId" << QVariant(12);
    QTest::newRow("timestamp as a text") << "timestamp" << QVariant("2024-01-01");
    QTest::newRow("no timestamp") << "timestamp" << QVariant();
  }
  void messageFromMap() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    firestore::MapValue data = messageDocument("m", "12", "hi", 1700000000).data;
    // The untouched map must be readable first; otherwise the error below could come from
    // something other than the field that the row spoils.
    QCOMPARE(ChatMessage::fromMap(data).message, QString("hi"));
    if (!value.isValid())
      data.erase(key);
    else if (value.typeId() == QMetaType::Nullptr)
      data[key] = Value();
    else if (value.typeId() == QMetaType::Int)
      data[key] = Value(value.toInt());
    else
      data[key] = Value(value.toString());
    try {
      ChatMessage::fromMap(data);
      QFAIL("a malformed message was read");
    } catch (const ChatMessageError& error) {
      // The error has to name the faulty field, so the row's key is searched for in its text.
      QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
    }
  }

  void messageToMapAndBack() {
    // The 250 milliseconds and the Arabic text are there to show that neither fractions of a
    // second nor non-Latin characters are lost on the way through the map.
    ChatMessage message{"12", "45", "مرحبا", QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7, 250))};
    const firestore::MapValue data = message.toMap();
    // Exactly four fields: an additional one would change what is stored for each message.
    QCOMPARE(data.size(), std::size_t(4));
    QVERIFY(data.at("timestamp").asTimestamp());
    QCOMPARE(ChatMessage::fromMap(data), message);
  }

  // Who talks to whom, from the arguments and the store, and where the start stops.
  void resolvesTheConversation_data() {
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("storedUserId");
    QTest::addColumn<QString>("storedStudentId");
    // What the teacher lookup is made to answer; an empty optional means that it names nobody.
    QTest::addColumn<std::optional<qint64>>("teacher");
    QTest::addColumn<QString>("student");  // currentUserId; empty: unset
    QTest::addColumn<qint64>("course");
    QTest::addColumn<QString>("teacherName");  // empty: unset
    QTest::addColumn<QString>("alert");         // empty: none

    LoginModel login;
    login.payload = LoginModel::Payload{};
    login.payload->userId = 77;
    const QVariant signIn = QVariant::fromValue(login);
    // A typed variable is needed because QtTest checks each value against its column's type: a
    // bare 45 would be an int and be rejected. The qint64(5) in the rows is there for the same
    // reason.
    const std::optional<qint64> t45 = 45;

    QTest::newRow("texts 12 and 5") << QVariantMap{{"userId", "12"}, {"courseId", "5"}, {"teacherName", "أ. سامر"}}
                                    << "" << "" << t45 << "12" << qint64(5) << "أ. سامر" << "";
    // A userId that is present but unusable still shuts out user_id, 9 here. The search goes on to
    // the store, where the user id 33 wins over the student id 34.
    QTest::newRow("userId 0: user_id not read, the store is")
        << QVariantMap{{"userId", 0}, {"user_id", 9}, {"courseId", 5}} << "33" << "34" << t45 << "33"
        << qint64(5) << "المعلّم" << "";
    // An id from the route's arguments wins over the stored one, 9 over 33.
    QTest::newRow("user_id when userId is absent") << QVariantMap{{"user_id", 9}, {"courseId", 5}} << "33" << ""
                                                   << t45 << "9" << qint64(5) << "المعلّم" << "";
    QTest::newRow("studentId when user_id does not parse")
        << QVariantMap{{"courseId", 5}} << "x" << "41" << t45 << "41" << qint64(5) << "المعلّم" << "";
    // The sign-in answer is asked before the store: its payload's 77 wins over the stored 33.
    QTest::newRow("the sign-in answer") << QVariantMap{{"userId", 0}, {"login", signIn}, {"courseId", 5}}
                                        << "33" << "" << t45 << "77" << qint64(5) << "المعلّم" << "";
    // A login argument of another type is passed over without an error, and the stored id is used.
    QTest::newRow("login that is no sign-in answer")
        << QVariantMap{{"login", QVariantMap{{"payload", 5}}}, {"courseId", 5}} << "33" << "" << t45 << "33"
        << qint64(5) << "المعلّم" << "";
    // The missing course stops the set-up before the student is looked for: the stored 41 is not
    // taken up and the teacher's name stays unset. The course id itself ends up as 0, not as an
    // empty optional.
    QTest::newRow("no arguments") << QVariantMap{} << "" << "41" << t45 << "" << qint64(0) << ""
                                  << "تنبيه | courseId مفقود.";
    QTest::newRow("course id that does not parse") << QVariantMap{{"userId", 12}, {"courseId", "x5"}} << ""
                                                   << "" << t45 << "" << qint64(0) << ""
                                                   << "تنبيه | courseId مفقود.";
    QTest::newRow("teacher name of spaces") << QVariantMap{{"userId", 12}, {"courseId", 5}, {"teacherName", "   "}}
                                            << "" << "" << t45 << "12" << qint64(5) << "المعلّم" << "";
    QTest::newRow("teacher name that is no text")
        << QVariantMap{{"userId", 12}, {"courseId", 5}, {"teacherName", 42}} << "" << "" << t45 << "12"
        << qint64(5) << "المعلّم" << "";
    // The course and the teacher's name are already set when the missing student stops the set-up.
    QTest::newRow("no student") << QVariantMap{{"courseId", 5}} << "" << "" << t45 << "" << qint64(5)
                                << "المعلّم" << "تنبيه | UserId غير متوفر.";
    // The student's id 12 is in the arguments, yet currentUserId is expected to stay unset:
    // without a usable teacher, neither side of the conversation is kept.
    QTest::newRow("teacher 0") << QVariantMap{{"userId", 12}, {"courseId", 5}} << "" << ""
                               << std::optional<qint64>(0) << "" << qint64(5) << "المعلّم"
                               << "تنبيه | تعذّر جلب InstructorId من الـ API.";
    QTest::newRow("negative teacher") << QVariantMap{{"userId", 12}, {"courseId", 5}} << "" << ""
                                      << std::optional<qint64>(-3) << "" << qint64(5) << "المعلّم"
                                      << "تنبيه | تعذّر جلب InstructorId من الـ API.";
    QTest::newRow("no teacher") << QVariantMap{{"userId", 12}, {"courseId", 5}} << "" << ""
                                << std::optional<qint64>() << "" << qint64(5) << "المعلّم"
                                << "تنبيه | تعذّر جلب InstructorId من الـ API.";
  }
  void resolvesTheConversation() {
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, storedUserId);
    QFETCH(QString, storedStudentId);
    QFETCH(std::optional<qint64>, teacher);
    QFETCH(QString, student);
    QFETCH(qint64, course);
    QFETCH(QString, teacherName);
    QFETCH(QString, alert);
    // Stored values and the teacher's answer have to be there before the route opens, since
    // opening it starts the set-up that reads them.
    if (!storedUserId.isEmpty()) testing::run(SharedPref::setString(SessionKeys::userId, storedUserId));
    if (!storedStudentId.isEmpty())
      testing::run(SharedPref::setString(SessionKeys::studentId, storedStudentId));
    bed_.teacherIs(teacher);
    framework::Router::instance().open(Routes::chatWithTeacher, arguments);
    auto* c = framework::Registry::find<ChatController>();
    Draft draft(c);
    // The set-up ends listening, or with its notification.
    if (alert.isEmpty())
      QTRY_VERIFY(firestore_->isListening());
    else
      QTRY_COMPARE(barTexts(), QStringList{alert});
    // Gives a late notification or database call time to turn up before the exact comparisons
    // below.
    QTest::qWait(50);

    QCOMPARE(c->currentUserId.value_or(QString()), student);
    // The fallback -1 tells an unset course id from one that was set to 0.
    QCOMPARE(c->courseId.value_or(-1), course);
    QCOMPARE(c->teacherName.peek().value_or(QString()), teacherName);
    QCOMPARE(barTexts(), alert.isEmpty() ? QStringList() : QStringList{alert});
    if (alert.isEmpty()) {
      // The lookup gives a number, while Firestore's documents hold ids as text, hence "45".
      QCOMPARE(c->teacherUid, std::optional<QString>("45"));
      QTRY_VERIFY(firestore_->isListening());
      QCOMPARE(firestore_->listenedQuery()->collectionPath, "chats/" + c->chatId() + "/messages");
    } else {
      // A chat that stopped touches nothing and sends nothing; a send says it failed and keeps
      // the text, as any failed send.
      QVERIFY(!c->teacherUid);
      // Both fakes write to this log, so an empty one shows that not even the current user was
      // asked for.
      QVERIFY(log_->isEmpty());
      draft.text = "مرحبا";
      testing::run(draft.send());
      QVERIFY(firestore_->commits.empty());
      QCOMPARE(draft.text, QString("مرحبا"));
      // The set-up's notification stays first in the list and the failed send adds its own after
      // it.
      QCOMPARE(barTexts(), (QStringList{alert, "تنبيه | تعذّر إرسال الرسالة، حاول مرة أخرى."}));
    }
  }

  // The teacher's id comes from the Student API's "GetInstructorId" for the chat's course; an
  // answer that cannot be read names no teacher.
  void asksTheStudentApiForTheTeacher() {
    open();
    QTRY_VERIFY(firestore_->isListening());
    const auto asked = bed_.api().requestsTo(
        FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetInstructorId"));
    // One opening of the chat makes one lookup.
    QCOMPARE(asked.size(), 1);
    // The course id travels in a query parameter that carries the same name as the API method.
    QCOMPARE(asked.first().rawTarget, QByteArray("/Tamrel/Student/Api/GetInstructorId?GetInstructorId=5"));
    QCOMPARE(asked.first().header("Authorization"), "Bearer " + currentToken.toUtf8());
  }
  void aFailingLookupIsATeacherNotFound() {
    // An HTML page with status 502 fails both as an HTTP answer and as data; the user sees the
    // same notification as for an answer without a teacher.
    CannedResponse page;
    page.status = 502;
    page.body = "<html>Bad Gateway</html>";
    page.contentType = "text/html";
    bed_.api().setResponse("GET", FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetInstructorId"),
                           page);
    framework::Router::instance().open(Routes::chatWithTeacher, {{"userId", 12}, {"courseId", 5}});
    QTRY_COMPARE(barTexts(), QStringList{"تنبيه | تعذّر جلب InstructorId من الـ API."});
    QVERIFY(log_->isEmpty());
  }

  // The database admits signed-in users only: the sign-in comes before the first read.
  void signsInBeforeAnyReadOrWrite() {
    // With a real name in the store the set-up has something to record, so the two "set" calls
    // show up in the sequence as well.
    testing::run(SharedPref::setString(SessionKeys::studentName, "هدى"));
    open();
    QTRY_VERIFY(firestore_->isListening());
    const QString chat = "chats/" + ChatIds::chatIdOf("12", "45");
    // Each record is read before it is written, and the live query starts last, after both records
    // are in place.
    QCOMPARE(*log_, (QStringList{"currentUser", "signInAnonymously", "get users/12", "set users/12 merge",
                                 "get " + chat, "set " + chat + " merge", "listen " + chat + "/messages"}));
    // A user signed in before is kept.
    cleanup();
    init();
    // Has to stand between init(), which replaces auth_, and open(), which leads to the
    // currentUser call.
    auth_->user = firebase_auth::User{"known", true};
    open();
    QTRY_VERIFY(firestore_->isListening());
    // A needless sign-in would take the second place in the log, where the read of the student's
    // record is expected.
    QCOMPARE(log_->mid(0, 2), (QStringList{"currentUser", "get users/12"}));
  }

  void authFailuresAreShownAndTheChatGoesOn() {
    auth_->failure = firebase_auth::AuthError("operation-not-allowed", "anonymous sign-in is off");
    open();
    QTRY_VERIFY(firestore_->isListening());
    // Auth errors have a title of their own and show code and message; other failures appear under
    // the plain title "Error", as the missing component below does.
    QCOMPARE(barTexts(), QStringList{"Firebase Auth Error | operation-not-allowed: anonymous sign-in is off"});

    cleanup();
    init();
    // Removed after init() has registered it and before the chat looks for it, so the set-up meets
    // a missing component, not a failing one.
    engine::ComponentRegistry::instance().remove(plugins::kFirebaseAuth);
    open();
    QTRY_VERIFY(firestore_->isListening());
    QCOMPARE(barTexts().size(), 1);
    QVERIFY(barTexts().first().startsWith("Error | platform component \"firebase_auth\""));
  }

  // The student's name: Firestore's record first, then the store's names, else "طالب"; recorded
  // with the student and with the chat unless it is the default or the chat has one.
  void theStudentsName_data() {
    QTest::addColumn<QVariantMap>("user");   // users/12; empty: no document
    QTest::addColumn<QStringList>("stored");  // student_name, full_name, name
    QTest::addColumn<QString>("chatName");    // the chat's recorded studentName; empty: none
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("userWritten");
    QTest::addColumn<bool>("chatWritten");
    // The stored name loses to Firestore's, and the spaces around the name are trimmed.
    QTest::newRow("Firestore's name") << QVariantMap{{"name", " سامي "}} << QStringList{"هدى", "", ""} << ""
                                      << "سامي" << true << true;
    QTest::newRow("fullName only when name is absent")
        << QVariantMap{{"fullName", "ليلى"}} << QStringList{"هدى", "", ""} << "" << "ليلى" << true << true;
    // The default name counts as no name. In the store the full name is asked before the plain
    // name, so the trimmed second entry wins over "x".
    QTest::newRow("name طالب: fullName not read, the store is")
        << QVariantMap{{"name", "طالب"}, {"fullName", "ليلى"}} << QStringList{"", " أمل ", "x"} << ""
        << "أمل" << true << true;
    QTest::newRow("no record, the store's name") << QVariantMap{} << QStringList{"", "", "نور"} << ""
                                                 << "نور" << true << true;
    // The default stays out of the student's own record but does go into a chat that has no name
    // yet; as the last row shows, a real name may replace it there later.
    QTest::newRow("no name anywhere") << QVariantMap{} << QStringList{"", "", ""} << "" << "طالب" << false
                                      << true;
    // A real name in the chat is left alone even when it differs from the student's, while the
    // student's own record is still written.
    QTest::newRow("the chat has a name") << QVariantMap{} << QStringList{"هدى", "", ""} << "رنا" << "هدى"
                                         << true << false;
    QTest::newRow("the chat's name is the default") << QVariantMap{} << QStringList{"هدى", "", ""} << "طالب"
                                                    << "هدى" << true << true;
  }
  void theStudentsName() {
    QFETCH(QVariantMap, user);
    QFETCH(QStringList, stored);
    QFETCH(QString, chatName);
    QFETCH(QString, name);
    QFETCH(bool, userWritten);
    QFETCH(bool, chatWritten);
    const QString chat = "chats/" + ChatIds::chatIdOf("12", "45");
    if (!user.isEmpty()) {
      firestore::MapValue data;
      for (auto it = user.begin(); it != user.end(); ++it) data[it.key()] = it.value().toString();
      firestore_->documents["users/12"] = data;
    }
    if (!chatName.isEmpty()) firestore_->documents[chat] = {{"studentName", chatName}, {"extra", 1}};
    // Must follow the order of the "stored" column, as the loop below pairs keys and values by
    // position.
    const QString keys[] = {SessionKeys::studentName, SessionKeys::fullName, SessionKeys::name};
    for (int i = 0; i < 3; ++i)
      if (!stored[i].isEmpty()) testing::run(SharedPref::setString(keys[i], stored[i]));
    open();
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    QCOMPARE(c->studentName.value_or(QString()), name);
    QCOMPARE(log_->contains("set users/12 merge"), userWritten);
    if (userWritten) {
      const auto& record = firestore_->documents["users/12"];
      QCOMPARE(record.at("name"), Value(name));
      // The fake keeps the server-time placeholder as it was written, which shows that the
      // client's clock is not used for this field.
      QCOMPARE(record.at("updatedAt").kind(), Value::Kind::ServerTimestamp);
    }
    QCOMPARE(log_->contains("set " + chat + " merge"), chatWritten);
    if (chatWritten) {
      QCOMPARE(firestore_->documents[chat].at("studentName"), Value(name));
      QCOMPARE(firestore_->documents[chat].at("studentId"), Value("12"));
    }
  }

  // Each snapshot reaches the list as the row changes it makes: one row for a new message, a
  // malformed document skipped without stopping the others.
  void snapshotsBecomeRowChanges() {
    open();
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    // Created before the first delivery, so it records that one too.
    RowLog rows(c->messages);
    const DocumentSnapshot m1 = messageDocument("m1", "12", "one", 100);
    const DocumentSnapshot m2 = messageDocument("m2", "45", "two", 200);
    DocumentSnapshot bad = messageDocument("bad", "45", "bad", 250);
    bad.data.erase("receiverId");
    const DocumentSnapshot m3 = messageDocument("m3", "12", "three", 300);

    // Documents are delivered newest first, the order in which the rows are expected.
    firestore_->deliver({m2, m1});
    QCOMPARE(textsOf(c->messages), (QStringList{"two", "one"}));
    // Two documents arriving together make one change of two rows, not two changes.
    QCOMPARE(rows.changes, QStringList{"insert 0 2"});

    firestore_->deliver({bad, m2, m1});
    QCOMPARE(textsOf(c->messages), (QStringList{"two", "one"}));
    firestore_->deliver({m3, bad, m2, m1});
    QCOMPARE(textsOf(c->messages), (QStringList{"three", "two", "one"}));
    // The snapshot with only the malformed document added left no entry. From here on document
    // positions and row positions differ: m2 is document 2 but row 1.
    QCOMPARE(rows.changes.mid(1), QStringList{"insert 0 1"});

    // The odd document mended becomes a row in its place; a message that goes bad goes.
    DocumentSnapshot mended = bad;
    mended.data["receiverId"] = Value("12");
    firestore_->deliver({m3, mended, m2, m1});
    QCOMPARE(textsOf(c->messages), (QStringList{"three", "bad", "two", "one"}));
    DocumentSnapshot broken = m2;
    broken.data["message"] = Value(qint64(7));
    firestore_->deliver({m3, mended, broken, m1});
    QCOMPARE(textsOf(c->messages), (QStringList{"three", "bad", "one"}));

    DocumentSnapshot edited = m1;
    edited.data["message"] = Value("one, edited");
    firestore_->deliver({m3, mended, broken, edited});
    // The broken document leaves the snapshot; it had no row any more, so nothing is recorded for
    // it.
    firestore_->deliver({m3, mended, edited});
    QCOMPARE(textsOf(c->messages), (QStringList{"three", "bad", "one, edited"}));
    // A message whose time changes moves to its new place.
    DocumentSnapshot late = m3;
    late.data["timestamp"] = firestore::Timestamp{50, 0};
    firestore_->deliver({mended, edited, late});
    QCOMPARE(textsOf(c->messages), (QStringList{"bad", "one, edited", "three"}));
    // The first three entries are the mended document, the one gone bad and the edited text. Then,
    // from three, bad, one: "move 1 0" gives bad, three, one; "move 2 1" gives bad, one, three;
    // "update 2 1" brings the new time to the row now last.
    QCOMPARE(rows.changes.mid(2), (QStringList{"insert 1 1", "remove 2 1", "update 2 1", "move 1 0",
                                               "move 2 1", "update 2 1"}));
    firestore_->deliver({});
    QVERIFY(c->messages.peek().empty());
    // Even emptying the list has to be reported as row changes, not as a reset.
    QVERIFY(!rows.changes.join(',').contains("reset"));
  }

  void whoWroteAMessage() {
    open();
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    using Sender = ChatController::Sender;
    QCOMPARE(c->senderOf({"12", "45", "x", {}}), Sender::Student);
    QCOMPARE(c->senderOf({"45", "12", "x", {}}), Sender::Teacher);
    // The receiver is the student here, yet the result is Other: the sender's id alone must match
    // the student or the teacher.
    QCOMPARE(c->senderOf({"99", "12", "x", {}}), Sender::Other);
    QCOMPARE(c->senderOf({"", "12", "x", {}}), Sender::Other);
  }

  void sendsTheMessageAndTheChatRecordInOneBatch() {
    testing::run(SharedPref::setString(SessionKeys::studentName, "هدى"));
    open({{"teacherName", "أ. سامر"}});
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    Draft draft(c);
    const QString chat = "chats/" + c->chatId();
    // Added after the set-up to a record that already exists, so that the check at the end can
    // tell a merge from an overwrite.
    firestore_->documents[chat]["extra"] = Value("kept");
    draft.text = "  مرحبا يا أستاذ \n";
    // A second of slack keeps the lower bound from failing on a timestamp that lost a fraction.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
      testing::LogCapture capture;
      testing::run(draft.send());
      // The log names the message by its id and length, never by its text.
      const QString log = testing::LogCapture::text();
      QVERIFY2(!log.contains("مرحبا يا أستاذ"), qPrintable(log));
      // The count is that of the trimmed text: 5 + 1 + 2 + 1 + 5 = 14, without the spaces and the
      // line break typed around it.
      QVERIFY2(log.contains(firestore_->commits.at(0).writes().at(0).path.section('/', -1) + " (14 characters)"),
               qPrintable(log));
    }

    // Firestore applies a batch as a whole, so the chat's last message cannot get out of step with
    // the messages themselves.
    QCOMPARE(firestore_->commits.size(), std::size_t(1));
    const auto& writes = firestore_->commits[0].writes();
    QCOMPARE(writes.size(), std::size_t(2));
    QVERIFY(writes[0].path.startsWith(chat + "/messages/"));
    // The length of Firestore's automatically generated document ids.
    QCOMPARE(writes[0].path.section('/', -1).size(), 20);
    // The message is a whole new document, whereas the chat record below must be merged to keep
    // its other fields.
    QVERIFY(!writes[0].options.merge);
    const ChatMessage sent = ChatMessage::fromMap(writes[0].data);
    QCOMPARE(sent.senderId, QString("12"));
    QCOMPARE(sent.receiverId, QString("45"));
    QCOMPARE(sent.message, QString("مرحبا يا أستاذ"));
    QVERIFY(sent.timestamp >= before && sent.timestamp <= QDateTime::currentDateTime());
    QCOMPARE(writes[0].data.size(), std::size_t(4));

    QCOMPARE(writes[1].path, chat);
    QVERIFY(writes[1].options.merge);
    // The ids are text and the course is an integer. The message carries the client's time, but
    // lastTimestamp is left to the server.
    const firestore::MapValue expected{
        {"chatId", c->chatId()},
        {"users", firestore::ArrayValue{"12", "45"}},
        {"lastMessage", "مرحبا يا أستاذ"},
        {"lastTimestamp", Value::serverTimestamp()},
        {"teacherUid", "45"},
        {"teacherName", "أ. سامر"},
        {"courseId", qint64(5)},
        {"studentId", "12"},
        {"studentName", "هدى"}};
    QCOMPARE(writes[1].data, expected);
    QCOMPARE(firestore_->documents[chat].at("extra"), Value("kept"));
    QCOMPARE(draft.text, QString());
    QVERIFY(!c->isSending.peek());
  }

  void sendingGuards() {
    open();
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    Draft draft(c);

    // Blank text: nothing is written, the spaces stay.
    draft.text = "   ";
    testing::run(draft.send());
    QVERIFY(firestore_->commits.empty());
    QCOMPARE(draft.text, QString("   "));

    // A second send while the first is in flight does nothing; what is typed meanwhile stays.
    firestore_->holdCommits = true;
    draft.text = "first";
    framework::spawn(draft.send());
    // The spawned send runs up to its first wait before spawn returns, so the flag is up at once
    // and the second send finds it set.
    QVERIFY(c->isSending.peek());
    framework::spawn(draft.send());
    QCOMPARE(firestore_->commits.size(), std::size_t(1));
    draft.text = "first and more";
    firestore_->release();
    QTRY_VERIFY(!c->isSending.peek());
    // A successful send empties the box only if it still holds what was sent; otherwise text typed
    // in the meantime would be lost.
    QCOMPARE(draft.text, QString("first and more"));

    // A failed commit is shown, and the text stays in the box.
    firestore_->holdCommits = false;
    firestore_->failure = FirestoreError("permission-denied", "Missing or insufficient permissions.");
    draft.text = "again";
    testing::run(draft.send());
    // The fake also counts a commit that fails: the one released above and this one make two.
    QCOMPARE(firestore_->commits.size(), std::size_t(2));
    QCOMPARE(draft.text, QString("again"));
    QCOMPARE(barTexts(), QStringList{"تنبيه | تعذّر إرسال الرسالة، حاول مرة أخرى."});
    QVERIFY(!c->isSending.peek());
  }

  // A commit whose answer is lost may have gone through: the message is looked for before the
  // send is called failed, and a resend of the same text writes the same document.
  void aLostAnswerIsNotASecondMessage_data() {
    QTest::addColumn<QString>("error");
    // Whether the commit took effect on the server although the client got an error.
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("lookedFor");
    QTest::newRow("deadline, written") << "deadline-exceeded" << true << false << true << true;
    QTest::newRow("connection dropped, written") << "unavailable" << true << false << true << true;
    QTest::newRow("deadline, not written") << "deadline-exceeded" << false << false << false << true;
    // With the look-up failing too, the outcome is unknown, so the send counts as failed even
    // though the document exists; the resend must then hit that same document.
    QTest::newRow("deadline, written, look-up fails") << "deadline-exceeded" << true << true << false << true;
    // A refusal is a definite answer, so no look-up follows.
    QTest::newRow("refused") << "permission-denied" << false << false << false << false;
  }
  void aLostAnswerIsNotASecondMessage() {
    QFETCH(QString, error);
    QFETCH(bool, written);
    QFETCH(bool, readFails);
    QFETCH(bool, sent);
    QFETCH(bool, lookedFor);
    open();
    QTRY_VERIFY(firestore_->isListening());
    auto* c = framework::Registry::find<ChatController>();
    Draft draft(c);
    const QString messages = "chats/" + c->chatId() + "/messages/";
    // Collects the message documents that the fake really holds, found by path prefix, so the
    // count shows duplicates that the list of commits alone would not.
    auto messageDocuments = [&] {
      QStringList paths;
      for (const auto& [path, data] : firestore_->documents)
        if (path.startsWith(messages)) paths << path;
      return paths;
    };
    // Both failures are set after the chat is listening; earlier, the read failure would hit the
    // reads of the set-up.
    firestore_->commitFailure = FakeFirestore::CommitFailure{FirestoreError(error, "no answer"), written};
    if (readFails) firestore_->readFailure = FirestoreError("unavailable", "offline");
    draft.text = "هل من واجب؟";
    log_->clear();
    testing::run(draft.send());
    // The path is known even for a failed commit, because the fake records the batch either way.
    const QString path = firestore_->commits.back().writes().at(0).path;
    QCOMPARE(log_->contains("get " + path), lookedFor);
    QCOMPARE(draft.text, sent ? QString() : QString("هل من واجب؟"));
    QCOMPARE(barTexts(), sent ? QStringList() : QStringList{"تنبيه | تعذّر إرسال الرسالة، حاول مرة أخرى."});
    if (sent) return;

    // Pressing Enter again sends the same message: its document, once.
    firestore_->commitFailure.reset();
    firestore_->readFailure.reset();
    testing::run(draft.send());
    // The document id from the failed attempt is reused for the unchanged text. If the first
    // commit did land, the resend overwrites it and one document remains.
    QCOMPARE(firestore_->commits.back().writes().at(0).path, path);
    QCOMPARE(messageDocuments(), QStringList{path});
    QCOMPARE(draft.text, QString());
    // The same words sent once more are a new message.
    draft.text = "هل من واجب؟";
    testing::run(draft.send());
    // A successful send ends the reuse of its id; otherwise a deliberate repetition would
    // overwrite the earlier message.
    QVERIFY(firestore_->commits.back().writes().at(0).path != path);
    QCOMPARE(messageDocuments().size(), 2);
  }

  void closingStopsTheLiveQuery() {
    // A screen beneath the chat gives back() something to return to.
    framework::Router::instance().open(Routes::privacyPolicyScreen);
    open();
    QTRY_VERIFY(firestore_->isListening());
    QVERIFY(framework::Registry::find<ChatController>()->isListening());
    framework::Router::instance().back();
    QVERIFY(!framework::Registry::isRegistered<ChatController>());
    // Checked straight after back() without waiting: the live query has to end together with the
    // controller, not some time later.
    QVERIFY(!firestore_->isListening());
  }

  void aListenErrorIsOnlyLogged() {
    open();
    QTRY_VERIFY(firestore_->isListening());
    firestore_->failListening(FirestoreError("permission-denied", "no"));
    QVERIFY(testing::shownBars().isEmpty());
    // The controller stays registered after the error, so the chat screen is not closed by it.
    QVERIFY(framework::Registry::isRegistered<ChatController>());
  }

 private:
  // Returns without waiting for the set-up, so callers wait for isListening() themselves. Entries
  // in extra replace defaults of the same key, since insert() overwrites.
  void open(QVariantMap extra = {}) {
    QVariantMap arguments{{"userId", 12}, {"courseId", 5}};
    for (auto it = extra.begin(); it != extra.end(); ++it) arguments.insert(it.key(), it.value());
    framework::Router::instance().open(Routes::chatWithTeacher, arguments);
  }

  // One bed serves the whole run, while the log and the fakes below are made anew by init().
  ChatTestBed bed_;
  CallLog log_;
  std::shared_ptr<FakeFirestore> firestore_;
  std::shared_ptr<FakeAuth> auth_;
};

QTEST_MAIN(ChatControllerTest)
#include "chat_controller_test.moc"
