#include "chat_controller.h"

#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "core/utils/shown_text.h"
#include "features/auth/data/models/login_model.h"
#include "features/chat/data/models/chat_id.h"
#include "features/courses/data/repo/student_courses.h"

#include <engine/components.h>
#include <firebase_auth/firebase_auth.h>
#include <framework/overlays.h>
#include <framework/router.h>
#include <framework/task.h>
#include <plugins/registrations.h>

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <exception>

using firestore::Value;

namespace {

const QString kDefaultStudentName = QStringLiteral("طالب");
const QString kDefaultTeacherName = QStringLiteral("المعلّم");

void alert(const QString& message) { framework::showNotificationBar(QStringLiteral("تنبيه"), message); }

firestore::Firestore& database(const std::shared_ptr<firestore::Firestore>& client) {
  if (!client)
    throw firestore::FirestoreError(QStringLiteral("unavailable"),
                                    QStringLiteral("Cloud Firestore is not available"));
  return *client;
}

// A field's value in its text form; the empty text for null.
QString textOf(const Value& value) {
  if (const QString* text = value.asString()) return *text;
  if (const qint64* number = value.asInteger()) return QString::number(*number);
  if (const double* number = value.asDouble()) return QString::number(*number);
  if (const bool* flag = value.asBoolean()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
  if (value.isNull()) return QString();
  return value.toDebugString();
}

QString fieldText(const firestore::MapValue& data, const QString& key) {
  const auto found = data.find(key);
  return found == data.end() ? QString() : textOf(found->second);
}

// The route's arguments for the log: a sign-in answer carries the session token, so only its
// presence is written.
QString argumentsForLog(const QVariantMap& arguments) {
  QStringList parts;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const QString shown = it.key() == QLatin1String("login")
                              ? QStringLiteral("<sign-in answer>")
                              : it.value().toString();
    parts << it.key() + ": " + shown;
  }
  return "{" + parts.join(QStringLiteral(", ")) + "}";
}

QString idText(const std::optional<qint64>& id) {
  return id ? QString::number(*id) : QStringLiteral("null");
}

}  // namespace

ChatController::ChatController() : messageController(new framework::TextFieldModel(this)) {
  try {
    firestore = engine::ComponentRegistry::instance().get<firestore::Firestore>(plugins::kFirestore);
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔥 chat without Cloud Firestore:" << error.what();
  }
}

void ChatController::onInit() { framework::spawn(setUp(), QStringLiteral("the teacher chat")); }

void ChatController::onClose() { messagesSubscription_.cancel(); }

std::optional<qint64> ChatController::toInt(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 number = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> ChatController::studentIdOf(const QVariantMap& arguments) {
  const QVariant userId = arguments.value(QStringLiteral("userId"));
  std::optional<qint64> id =
      userId.isValid() && !userId.isNull() ? toInt(userId) : toInt(arguments.value(QStringLiteral("user_id")));

  // The sign-in answer, when one was passed on.
  if ((!id || *id == 0) && arguments.contains(QStringLiteral("login"))) {
    const QVariant login = arguments.value(QStringLiteral("login"));
    if (login.metaType() == QMetaType::fromType<LoginModel>()) {
      const LoginModel model = login.value<LoginModel>();
      id.reset();
      if (model.payload && model.payload->userId) id = toInt(QVariant(*model.payload->userId));
    } else {
      qDebug().noquote() << "⚠️ the \"login\" argument is not a sign-in answer; ignored";
    }
  }

  // The store: "user_id", else "studentId" (both are read).
  if (!id || *id == 0) {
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
  qDebug().noquote() << "👤 chat student id: " + idText(id);
  return id;
}

framework::ControllerTask<> ChatController::setUp() {
  const QVariantMap arguments = framework::Router::instance().arguments();
  qDebug().noquote() << "💬 chat arguments: " + argumentsForLog(arguments);

  const std::optional<qint64> studentId = studentIdOf(arguments);

  const QVariant courseArgument = arguments.value(QStringLiteral("courseId"));
  const bool isInteger = courseArgument.typeId() == QMetaType::Int ||
                         courseArgument.typeId() == QMetaType::LongLong ||
                         courseArgument.typeId() == QMetaType::UInt ||
                         courseArgument.typeId() == QMetaType::ULongLong;
  const qint64 course = isInteger ? courseArgument.toLongLong() : toInt(courseArgument).value_or(0);
  courseId = course;
  qDebug().noquote() << "📚 chat course id: " + QString::number(course);
  if (course <= 0) {
    alert(QStringLiteral("courseId مفقود."));
    co_return;
  }

  // A name that is not text counts as no name.
  const QVariant nameArgument = arguments.value(QStringLiteral("teacherName"));
  const QString givenName =
      nameArgument.typeId() == QMetaType::QString ? nameArgument.toString().trimmed() : QString();
  if (nameArgument.isValid() && !nameArgument.isNull() && nameArgument.typeId() != QMetaType::QString)
    qDebug().noquote() << "⚠️ the \"teacherName\" argument is not a text; the default name is shown";
  teacherName.set(givenName.isEmpty() ? kDefaultTeacherName : givenName);

  if (!studentId || *studentId == 0) {
    alert(QStringLiteral("UserId غير متوفر."));
    co_return;
  }

  std::optional<qint64> teacherId;
  qDebug().noquote() << "🔎 GetInstructorId for course " + QString::number(course);
  try {
    const GetInstructorIdModel answer = co_await StudentCourses::getInstructorId(course);
    qDebug().noquote() << "🔎 GetInstructorId status: " +
                              (answer.status ? (*answer.status ? QStringLiteral("true") : QStringLiteral("false"))
                                             : QStringLiteral("null")) +
                              ", instructor id: " + idText(answer.instructorId) +
                              ", resultmessage: " + answer.resultmessage.value_or(QStringLiteral("null"));
    teacherId = answer.instructorId;
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔎 GetInstructorId failed:" << error.what();
  }
  // Only a positive id names a teacher.
  if (!teacherId || *teacherId <= 0) {
    alert(QStringLiteral("تعذّر جلب InstructorId من الـ API."));
    co_return;
  }

  currentUserId = QString::number(*studentId);
  teacherUid = QString::number(*teacherId);
  qDebug().noquote() << "💬 chat between student " + *currentUserId + " and teacher " + *teacherUid +
                            ": " + chatId();

  // Signed in before the first read or write: the database admits signed-in users only.
  co_await ensureSignedIn();

  QString name = co_await loadStudentNameFromFirestore(*currentUserId);
  if (name.isEmpty()) {
    const QString stored[] = {
        SharedPref::getString(SessionKeys::studentName).value_or(QString()).trimmed(),
        SharedPref::getString(SessionKeys::fullName).value_or(QString()).trimmed(),
        SharedPref::getString(SessionKeys::name).value_or(QString()).trimmed()};
    const auto found = std::find_if(std::begin(stored), std::end(stored),
                                    [](const QString& text) { return !text.isEmpty(); });
    name = found != std::end(stored) ? *found : kDefaultStudentName;
  }
  studentName = name;

  if (name != kDefaultStudentName) co_await upsertUserNameToFirestore(*currentUserId, name);
  co_await ensureChatMetaHasStudentName();
  qDebug().noquote() << "👤 chat student name: " + name;

  listenToMessages();
}

QString ChatController::chatId() const {
  return ChatIds::chatIdOf(currentUserId.value_or(QString()), teacherUid.value_or(QString()));
}

framework::ControllerTask<QString> ChatController::loadStudentNameFromFirestore(QString studentId) {
  try {
    const QString path = QStringLiteral("users/") + studentId;
    const firestore::DocumentSnapshot user = co_await database(firestore).getDocument(path);
    if (!user.exists) co_return QString();
    const auto name = user.data.find(QStringLiteral("name"));
    const bool hasName = name != user.data.end() && !name->second.isNull();
    const QString text =
        (hasName ? textOf(name->second) : fieldText(user.data, QStringLiteral("fullName"))).trimmed();
    co_return text == kDefaultStudentName ? QString() : text;
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔥 reading the student's name failed:" << error.what();
  }
  co_return QString();
}

framework::ControllerTask<> ChatController::upsertUserNameToFirestore(QString studentId, QString name) {
  if (studentId.isEmpty() || name.isEmpty()) co_return;
  try {
    firestore::MapValue data{{QStringLiteral("name"), name},
                             {QStringLiteral("updatedAt"), Value::serverTimestamp()}};
    co_await database(firestore).setDocument(QStringLiteral("users/") + studentId, std::move(data),
                                             firestore::SetOptions{true});
    qDebug().noquote() << "👤 recorded the student's name for " + studentId;
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔥 recording the student's name failed:" << error.what();
  }
}

framework::ControllerTask<> ChatController::ensureChatMetaHasStudentName() {
  try {
    const QString path = QStringLiteral("chats/") + chatId();
    const firestore::DocumentSnapshot chat = co_await database(firestore).getDocument(path);
    const QString recorded =
        chat.exists ? fieldText(chat.data, QStringLiteral("studentName")).trimmed() : QString();
    if (!recorded.isEmpty() && recorded != kDefaultStudentName) co_return;
    firestore::MapValue data{{QStringLiteral("studentId"), currentUserId.value_or(QString())},
                             {QStringLiteral("studentName"), studentName.value_or(QString())}};
    co_await database(firestore).setDocument(path, std::move(data), firestore::SetOptions{true});
    qDebug().noquote() << "💬 recorded the student's name with the chat " + chatId();
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔥 recording the chat's student name failed:" << error.what();
  }
}

framework::ControllerTask<> ChatController::ensureSignedIn() {
  try {
    auto auth = engine::ComponentRegistry::instance().get<firebase_auth::FirebaseAuth>(
        plugins::kFirebaseAuth);
    const std::optional<firebase_auth::User> current = co_await auth->currentUser();
    if (current) {
      qDebug().noquote() << "🔐 Firebase user: " + current->uid;
    } else {
      const firebase_auth::User user = co_await auth->signInAnonymously();
      qDebug().noquote() << "🔐 signed in anonymously: " + user.uid;
    }
  } catch (const firebase_auth::AuthError& error) {
    qWarning().noquote() << "🔐 Firebase sign-in failed:" << error.code() << error.message();
    framework::showNotificationBar(QStringLiteral("Firebase Auth Error"),
                                   shownText(error.code() + ": " + error.message()));
  } catch (const std::exception& error) {
    qWarning().noquote() << "🔐 Firebase sign-in failed:" << error.what();
    framework::showNotificationBar(QStringLiteral("Error"), shownText(QString::fromUtf8(error.what())));
  }
}

void ChatController::listenToMessages() {
  const QString id = chatId();
  qDebug().noquote() << "👂 listening to the chat " + id;
  if (!firestore) {
    qWarning().noquote() << "🔥 listen error: Cloud Firestore is not available";
    return;
  }
  firestore::Query query;
  query.collectionPath = QStringLiteral("chats/") + id + QStringLiteral("/messages");
  query = query.orderedBy(QStringLiteral("timestamp"), firestore::Direction::Descending);
  messagesSubscription_ = firestore->listen(
      std::move(query),
      whileOpen([this](const firestore::QuerySnapshot& snapshot) { applySnapshot(snapshot); }),
      whileOpen([](const firestore::FirestoreError& error) {
        qWarning().noquote() << "🔥 listen error: " + error.code() + ": " + error.message();
      }));
}

namespace {

std::optional<ChatMessage> readMessage(const firestore::DocumentSnapshot& document) {
  try {
    return ChatMessage::fromMap(document.data);
  } catch (const ChatMessageError& error) {
    qWarning().noquote() << "⚠️ message " + document.id() + " skipped:" << error.what();
    return std::nullopt;
  }
}

}  // namespace

int ChatController::rowOf(int documentIndex) const {
  return static_cast<int>(std::count(shown_.begin(), shown_.begin() + documentIndex, true));
}

void ChatController::rebuild(const std::vector<firestore::DocumentSnapshot>& documents) {
  std::vector<ChatMessage> rows;
  shown_.assign(documents.size(), false);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (std::optional<ChatMessage> message = readMessage(documents[i])) {
      rows.push_back(std::move(*message));
      shown_[i] = true;
    }
  }
  messages.reset(std::move(rows));
}

void ChatController::applySnapshot(const firestore::QuerySnapshot& snapshot) {
  qDebug().noquote() << "📥 chat snapshot: " + QString::number(snapshot.documents.size()) + " messages";
  using Type = firestore::DocumentChange::Type;
  const auto& changes = snapshot.changes;
  auto size = [this] { return static_cast<int>(shown_.size()); };
  bool outOfStep = false;
  for (std::size_t i = 0; i < changes.size() && !outOfStep;) {
    const firestore::DocumentChange& change = changes[i];
    const int from = change.oldIndex;
    const int to = change.newIndex;
    const bool fromValid = from >= 0 && from < size();
    if (change.type == Type::Added) {
      if (to < 0 || to > size()) {
        outOfStep = true;
        break;
      }
      // A run of additions at consecutive places (the whole conversation, at first) goes in as
      // one insertion.
      std::size_t end = i + 1;
      while (end < changes.size() && changes[end].type == Type::Added &&
             changes[end].newIndex == changes[end - 1].newIndex + 1)
        ++end;
      std::vector<ChatMessage> rows;
      std::vector<bool> flags;
      for (std::size_t k = i; k < end; ++k) {
        std::optional<ChatMessage> message = readMessage(changes[k].document);
        flags.push_back(message.has_value());
        if (message) rows.push_back(std::move(*message));
      }
      const int row = rowOf(to);
      shown_.insert(shown_.begin() + to, flags.begin(), flags.end());
      messages.insert(row, std::move(rows));
      i = end;
      continue;
    }
    if (!fromValid) {
      outOfStep = true;
      break;
    }
    const bool wasShown = shown_[static_cast<std::size_t>(from)];
    const int oldRow = rowOf(from);
    if (change.type == Type::Removed) {
      shown_.erase(shown_.begin() + from);
      if (wasShown) messages.remove(oldRow);
      ++i;
      continue;
    }
    // Modified, in place or moved.
    if (to < 0 || to >= size()) {
      outOfStep = true;
      break;
    }
    std::optional<ChatMessage> message = readMessage(change.document);
    shown_.erase(shown_.begin() + from);
    const int newRow = rowOf(to);
    shown_.insert(shown_.begin() + to, message.has_value());
    if (wasShown && message) {
      if (oldRow != newRow) messages.move(oldRow, newRow);
      if (!(messages.peek()[static_cast<std::size_t>(newRow)] == *message))
        messages.set(newRow, std::move(*message));
    } else if (wasShown) {
      messages.remove(oldRow);
    } else if (message) {
      messages.insert(newRow, std::move(*message));
    }
    ++i;
  }
  // Changes that do not add up to the snapshot (never expected) give way to the snapshot itself.
  if (outOfStep || shown_.size() != snapshot.documents.size()) {
    qWarning().noquote() << "⚠️ chat changes out of step with the snapshot; showing it whole";
    rebuild(snapshot.documents);
  }
}

ChatController::Sender ChatController::senderOf(const ChatMessage& message) const {
  if (currentUserId && message.senderId == *currentUserId) return Sender::Student;
  if (teacherUid && message.senderId == *teacherUid) return Sender::Teacher;
  return Sender::Other;
}

namespace {

const QString kSendFailed = QStringLiteral("تعذّر إرسال الرسالة، حاول مرة أخرى.");

// Failures after which a commit may have gone through all the same: its answer was lost (a
// deadline, a dropped connection).
bool outcomeUnknown(const firestore::FirestoreError& error) {
  return error.code() == QLatin1String("deadline-exceeded") || error.code() == QLatin1String("unavailable") ||
         error.code() == QLatin1String("unknown");
}

}  // namespace

framework::ControllerTask<> ChatController::sendMessage() {
  if (isSending.peek()) {
    qDebug().noquote() << "✉️ a message is being sent; this send is ignored";
    co_return;
  }
  const QString typed = messageController->text();
  const QString text = typed.trimmed();
  if (text.isEmpty()) co_return;
  if (!currentUserId || !teacherUid || !studentName || !courseId) {
    // Still starting, or stopped: the text stays for another try.
    qDebug().noquote() << "✉️ the chat is not ready; nothing is sent";
    alert(kSendFailed);
    co_return;
  }

  const QString id = chatId();
  // A message keeps its document id until it is sent: sending the same text again after a
  // failure writes the same document, so a commit that went through unseen is not doubled.
  if (!unsent_ || unsent_->text != text || unsent_->chatId != id)
    unsent_ = Unsent{text, id, QStringLiteral("chats/") + id + QStringLiteral("/messages/") + firestore::autoId()};
  const QString messagePath = unsent_->path;
  qDebug().noquote() << "✉️ sending message " + messagePath.section('/', -1) + " (" +
                            QString::number(text.size()) + " characters)";

  ChatMessage message;
  message.senderId = *currentUserId;
  message.receiverId = *teacherUid;
  message.message = text;
  message.timestamp = QDateTime::currentDateTime();

  firestore::WriteBatch batch;
  batch.set(messagePath, message.toMap());
  batch.set(QStringLiteral("chats/") + id,
            {{QStringLiteral("chatId"), id},
             {QStringLiteral("users"), firestore::ArrayValue{*currentUserId, *teacherUid}},
             {QStringLiteral("lastMessage"), text},
             {QStringLiteral("lastTimestamp"), Value::serverTimestamp()},
             {QStringLiteral("teacherUid"), *teacherUid},
             {QStringLiteral("teacherName"), teacherName.peek().value_or(QString())},
             {QStringLiteral("courseId"), *courseId},
             {QStringLiteral("studentId"), *currentUserId},
             {QStringLiteral("studentName"), *studentName}},
            firestore::SetOptions{true});

  isSending.set(true);
  std::optional<firestore::FirestoreError> failure;
  try {
    co_await database(firestore).commit(std::move(batch));
  } catch (const firestore::FirestoreError& error) {
    failure = error;
  } catch (const std::exception& error) {
    failure = firestore::FirestoreError(QStringLiteral("unknown"), QString::fromUtf8(error.what()));
  }
  bool sent = !failure;
  if (failure && outcomeUnknown(*failure)) {
    // The answer was lost, not the message perhaps: it was sent when its document is there.
    qWarning().noquote() << "🔥 the message's commit has no answer (" + failure->code() +
                                "); looking for the message";
    try {
      sent = (co_await database(firestore).getDocument(messagePath)).exists;
    } catch (const std::exception& error) {
      qWarning().noquote() << "🔥 looking for the message failed:" << error.what();
    }
  }
  if (sent) {
    qDebug().noquote() << "✅ message sent";
    unsent_.reset();
    // What the student typed meanwhile stays.
    if (messageController->text() == typed) messageController->clear();
  } else {
    qWarning().noquote() << "🔥 the message was not sent:" << failure->code() << failure->message();
    alert(kSendFailed);
  }
  isSending.set(false);
}
