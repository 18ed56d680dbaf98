/*
 * Starts a student's chat with a course's teacher and sends the student's messages. onInit spawns
 * setUp, which resolves the student, course and teacher ids and stops with a notice when one is
 * missing. It then signs in, settles and records the student's name, and follows the conversation,
 * which the repository writes into the message list. These later steps catch their own failures,
 * so one of them does not end the start. sendMessage relies on the ids and the name that setUp
 * leaves in the shared fields and refuses to send before they are there.
 */
#include "chat_controller.h"

#include "core/utils/logging.h"

#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/shown_text.h"
#include "features/auth/data/models/login_model.h"
#include "features/chat/data/models/chat_id.h"
#include "features/courses/data/repo/student_courses.h"

#include <firebase_auth/firebase_auth.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>

#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

// Also the mark for "no real name": when Firestore returns this text for the student or the chat,
// it is treated as missing. With a different text here, placeholders already recorded would count
// as real names.
const QString kDefaultStudentName = QStringLiteral("طالب");
const QString kDefaultTeacherName = QStringLiteral("المعلّم");

void alert(const QString& message) { framework::showNotificationBar(QStringLiteral("تنبيه"), message); }

// The route's arguments for the log: a sign-in answer carries the session token, so only its
// presence is written.
QString argumentsForLog(const QVariantMap& arguments) {
  // A map iterates in key order, so the log reads courseId, teacherName, userId whatever order the
  // arguments were given in.
  QStringList parts;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const QString shown = it.key() == QLatin1String("login")
                              ? QStringLiteral("<sign-in answer>")
                              : it.value().toString();
    parts << it.key() + ": " + shown;
  }
  return "{" + parts.join(QStringLiteral(", ")) + "}";
}

// Writes a missing id as null, so the log tells it from an id of 0.
QString idText(const std::optional<qint64>& id) {
  return id ? QString::number(*id) : QStringLiteral("null");
}

}  // namespace

void ChatController::onInit() { framework::spawn(setUp(), QStringLiteral("the teacher chat")); }

void ChatController::onClose() { repository_.stopFollowing(); }

// Goes through text, so numbers and numeric strings are read alike: 57 and " 57 " both give 57,
// while "57.5", a blank text and a number beyond 64 bits give none. A 0 is returned as it is, for
// the caller to judge.
std::optional<qint64> ChatController::toInt(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 number = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Tries the route's ids, then the sign-in answer, then the local store, moving on while the id is
// missing or 0. The result can still be 0 when the stored user id is, so the caller must test for
// that as well as for none.
std::optional<qint64> ChatController::studentIdOf(const QVariantMap& arguments) {
  // A userId that is present but unreadable, such as "abc", does not fall back to user_id; the
  // search goes on with the sign-in answer.
  const QVariant userId = arguments.value(QStringLiteral("userId"));
  std::optional<qint64> id =
      userId.isValid() && !userId.isNull() ? toInt(userId) : toInt(arguments.value(QStringLiteral("user_id")));

  // The sign-in answer, when one was passed on.
  if ((!id || *id == 0) && arguments.contains(QStringLiteral("login"))) {
    const QVariant login = arguments.value(QStringLiteral("login"));
    // The type is compared first because value() on a variant of an unrelated type gives a
    // default-made model, not an error.
    if (login.metaType() == QMetaType::fromType<LoginModel>()) {
      const LoginModel model = login.value<LoginModel>();
      id.reset();
      if (model.payload && model.payload->userId) id = toInt(QVariant(*model.payload->userId));
    } else {
      qCDebug(lcChat).noquote() << "⚠️ the \"login\" argument is not a sign-in answer; ignored";
    }
  }

  // The store: "user_id", else "studentId" (both are read).
  if (!id || *id == 0) {
    // A missing key becomes an empty text, which toLongLong rejects, so missing and malformed
    // entries are handled alike.
    const QString userIdText = SharedPref::getString(SessionKeys::userId).value_or(QString());
    const QString studentIdText = SharedPref::getString(SessionKeys::studentId).value_or(QString());
    bool ok = false;
    const qint64 fromUserId = userIdText.toLongLong(&ok);
    if (ok) {
      id = fromUserId;
    } else {
      const qint64 fromStudentId = studentIdText.toLongLong(&ok);
      id = ok ? std::optional<qint64>(fromStudentId) : std::nullopt;
    }
  }
  qCDebug(lcChat).noquote() << "👤 chat student id: " + idText(id);
  return id;
}

framework::ControllerTask<> ChatController::setUp() {
  const QVariantMap arguments = framework::Router::instance().arguments();
  qCDebug(lcChat).noquote() << "💬 chat arguments: " + argumentsForLog(arguments);

  const std::optional<qint64> studentId = studentIdOf(arguments);

  const QVariant courseArgument = arguments.value(QStringLiteral("courseId"));
  const bool isInteger = courseArgument.typeId() == QMetaType::Int ||
                         courseArgument.typeId() == QMetaType::LongLong ||
                         courseArgument.typeId() == QMetaType::UInt ||
                         courseArgument.typeId() == QMetaType::ULongLong;
  // Integer variants are taken directly and other types go through toInt: the text "12" gives 12,
  // while an absent or unreadable value becomes 0 and stops the start below.
  const qint64 course = isInteger ? courseArgument.toLongLong() : toInt(courseArgument).value_or(0);
  courseId = course;
  qCDebug(lcChat).noquote() << "📚 chat course id: " + QString::number(course);
  if (course <= 0) {
    alert(QStringLiteral("courseId مفقود."));
    co_return;
  }

  // A name that is not text counts as no name.
  const QVariant nameArgument = arguments.value(QStringLiteral("teacherName"));
  const QString givenName =
      nameArgument.typeId() == QMetaType::QString ? nameArgument.toString().trimmed() : QString();
  if (nameArgument.isValid() && !nameArgument.isNull() && nameArgument.typeId() != QMetaType::QString)
    qCDebug(lcChat).noquote() << "⚠️ the \"teacherName\" argument is not a text; the default name is shown";
  // Set ahead of the remaining checks and the network calls, so the title has a name even when the
  // start stops further down.
  teacherName.set(givenName.isEmpty() ? kDefaultTeacherName : givenName);

  if (!studentId || *studentId == 0) {
    alert(QStringLiteral("UserId غير متوفر."));
    co_return;
  }

  // Stays empty when the call throws, so a failed request and an answer without an id end in the
  // same notice.
  std::optional<qint64> teacherId;
  qCDebug(lcChat).noquote() << "🔎 GetInstructorId for course " + QString::number(course);
  try {
    const GetInstructorIdModel answer = co_await StudentCourses::getInstructorId(course);
    qCDebug(lcChat).noquote() << "🔎 GetInstructorId status: " +
                              (answer.status ? (*answer.status ? QStringLiteral("true") : QStringLiteral("false"))
                                             : QStringLiteral("null")) +
                              ", instructor id: " + idText(answer.instructorId) +
                              ", resultmessage: " + answer.resultmessage.value_or(QStringLiteral("null"));
    teacherId = answer.instructorId;
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔎 GetInstructorId failed:" << error.what();
  }
  // Only a positive id names a teacher.
  if (!teacherId || *teacherId <= 0) {
    alert(QStringLiteral("تعذّر جلب InstructorId من الـ API."));
    co_return;
  }

  // Both ids are set together with no await between them, so other code on this thread finds both
  // or neither.
  currentUserId = QString::number(*studentId);
  teacherUid = QString::number(*teacherId);
  qCDebug(lcChat).noquote() << "💬 chat between student " + *currentUserId + " and teacher " + *teacherUid +
                            ": " + chatId();

  // Signed in before the first read or write: the database admits signed-in users only.
  co_await ensureSignedIn();

  QString name = co_await loadStudentNameFromFirestore(*currentUserId);
  if (name.isEmpty()) {
    // The order is the preference, and the first text that is not blank wins: with a blank
    // studentName and a fullName of " Sara " the name is "Sara". If all three are blank, the
    // default is used.
    const QString stored[] = {
        SharedPref::getString(SessionKeys::studentName).value_or(QString()).trimmed(),
        SharedPref::getString(SessionKeys::fullName).value_or(QString()).trimmed(),
        SharedPref::getString(SessionKeys::name).value_or(QString()).trimmed()};
    const auto found = std::find_if(std::begin(stored), std::end(stored),
                                    [](const QString& text) { return !text.isEmpty(); });
    name = found != std::end(stored) ? *found : kDefaultStudentName;
  }
  // From here sendMessage can pass its readiness check, although the recording and the live query
  // are still to come.
  studentName = name;

  // An empty name above may only mean that the read failed, so the placeholder is not written: it
  // could replace a real name in the student's document.
  if (name != kDefaultStudentName) co_await upsertUserNameToFirestore(*currentUserId, name);
  co_await ensureChatMetaHasStudentName();
  qCDebug(lcChat).noquote() << "👤 chat student name: " + name;

  listenToMessages();
}

QString ChatController::chatId() const {
  return ChatIds::chatIdOf(currentUserId.value_or(QString()), teacherUid.value_or(QString()));
}

framework::ControllerTask<QString> ChatController::loadStudentNameFromFirestore(QString studentId) {
  try {
    const QString name = co_await repository_.studentName(studentId);
    // Hands the placeholder back as empty, so setUp goes on to the stored names. A failed read
    // gives the same empty result.
    co_return name == kDefaultStudentName ? QString() : name;
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 reading the student's name failed:" << error.what();
  }
  co_return QString();
}

framework::ControllerTask<> ChatController::upsertUserNameToFirestore(QString studentId, QString name) {
  if (studentId.isEmpty() || name.isEmpty()) co_return;
  try {
    co_await repository_.recordStudentName(studentId, name);
    qCDebug(lcChat).noquote() << "👤 recorded the student's name for " + studentId;
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 recording the student's name failed:" << error.what();
  }
}

framework::ControllerTask<> ChatController::ensureChatMetaHasStudentName() {
  try {
    const QString recorded = co_await repository_.chatStudentName(chatId());
    // A real name in the record is kept even if studentName now differs; an empty one or the
    // placeholder is overwritten. Unlike the student's document, the chat's record may receive the
    // placeholder.
    if (!recorded.isEmpty() && recorded != kDefaultStudentName) co_return;
    co_await repository_.recordChatStudent(chatId(), currentUserId.value_or(QString()),
                                           studentName.value_or(QString()));
    qCDebug(lcChat).noquote() << "💬 recorded the student's name with the chat " + chatId();
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 recording the chat's student name failed:" << error.what();
  }
}

// Reports a failure but does not pass it on, so setUp continues. AuthError is caught before
// std::exception, whose handler would otherwise take it and show no error code.
framework::ControllerTask<> ChatController::ensureSignedIn() {
  try {
    const ChatRepository::SignIn user = co_await ChatRepository::ensureSignedIn();
    qCDebug(lcChat).noquote() << (user.isNew ? "🔐 signed in anonymously: " : "🔐 Firebase user: ") + user.uid;
  } catch (const firebase_auth::AuthError& error) {
    qCWarning(lcChat).noquote() << "🔐 Firebase sign-in failed:" << error.code() << error.message();
    framework::showNotificationBar(QStringLiteral("Firebase Auth Error"),
                                   shownText(error.code() + ": " + error.message()));
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔐 Firebase sign-in failed:" << error.what();
    framework::showNotificationBar(QStringLiteral("Error"), shownText(QString::fromUtf8(error.what())));
  }
}

void ChatController::listenToMessages() {
  const QString id = chatId();
  qCDebug(lcChat).noquote() << "👂 listening to the chat " + id;
  // A failure to start is logged and not thrown on; sendMessage does not check whether the query
  // runs.
  try {
    repository_.followMessages(id, messages);
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 listen error: " << error.what();
  }
}

ChatController::Sender ChatController::senderOf(const ChatMessage& message) const {
  // The student is tested first, so with equal ids a message would count as the student's. Until
  // the ids are set, the result is Other.
  if (currentUserId && message.senderId == *currentUserId) return Sender::Student;
  if (teacherUid && message.senderId == *teacherUid) return Sender::Teacher;
  return Sender::Other;
}

namespace {

const QString kSendFailed = QStringLiteral("تعذّر إرسال الرسالة، حاول مرة أخرى.");

}  // namespace

framework::ControllerTask<> ChatController::sendMessage(QString typed) {
  // Works as a lock: no await lies between this test and isSending.set(true) below, so two quick
  // presses on one thread cannot both get through.
  if (isSending.peek()) {
    qCDebug(lcChat).noquote() << "✉️ a message is being sent; this send is ignored";
    co_return;
  }
  const QString text = typed.trimmed();
  if (text.isEmpty()) co_return;
  if (!currentUserId || !teacherUid || !studentName || !courseId) {
    // Still starting, or stopped: the text stays for another try.
    qCDebug(lcChat).noquote() << "✉️ the chat is not ready; nothing is sent";
    alert(kSendFailed);
    co_return;
  }

  ChatMessage message;
  message.senderId = *currentUserId;
  message.receiverId = *teacherUid;
  message.message = text;
  message.timestamp = QDateTime::currentDateTime();
  // Copied before the await, so the send does not depend on the controller's fields staying as
  // they are.
  const ChatRepository::Conversation conversation{chatId(), *currentUserId, *teacherUid,
                                                  teacherName.peek().value_or(QString()), *courseId,
                                                  *studentName};
  isSending.set(true);
  try {
    co_await repository_.send(conversation, std::move(message));
    qCDebug(lcChat).noquote() << "✅ message sent";
    // Cleared before the signal, so a handler of messageSent can already start another send. The
    // failure path clears it too; left set, it would block later sends.
    isSending.set(false);
    // Carries the text as typed because the input bar compares it with the field's content: for "
    // hi " the message is "hi" but the signal says " hi ", so the field is still recognised and
    // cleared.
    emit messageSent(typed);
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 the message was not sent:" << error.what();
    isSending.set(false);
    alert(kSendFailed);
  }
}
