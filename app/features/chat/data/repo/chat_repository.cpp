/*
 * Reads and writes the chat documents in Cloud Firestore and mirrors one conversation into an
 * observable list. One-off reads and writes are coroutines that fetch the client first and throw
 * when there is none. Sending keeps the unsent message's document path, so a retry writes to the
 * same place. Following works through a live query whose changes are applied one by one; shown_
 * holds a flag for each document of the query, telling whether it has a row in the list, and
 * translates document places into rows.
 */
#include "chat_repository.h"

#include "core/utils/logging.h"

#include <engine/components.h>
#include <plugins/registrations.h>

#include <QObject>

#include <algorithm>
#include <exception>

using firestore::Value;

namespace {

// The client, or the failure of a service that cannot be reached.
std::shared_ptr<firestore::Firestore> database(const std::shared_ptr<firestore::Firestore>& client) {
  // In send this runs before the commit's try block, so a missing client goes straight to the
  // caller, with no search for the message.
  if (!client)
    throw firestore::FirestoreError(QStringLiteral("unavailable"),
                                    QStringLiteral("Cloud Firestore is not available"));
  return client;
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

// A missing field and a null one both give the empty text, so callers cannot tell them apart.
QString fieldText(const firestore::MapValue& data, const QString& key) {
  const auto found = data.find(key);
  return found == data.end() ? QString() : textOf(found->second);
}

// Failures after which a commit may have gone through all the same: its answer was lost.
bool outcomeUnknown(const firestore::FirestoreError& error) {
  return error.code() == QLatin1String("deadline-exceeded") || error.code() == QLatin1String("unavailable") ||
         error.code() == QLatin1String("unknown");
}

// A malformed document costs only its own row: the caller records it as not shown and goes on with
// the rest.
std::optional<ChatMessage> readMessage(const firestore::DocumentSnapshot& document) {
  try {
    return ChatMessage::fromMap(document.data);
  } catch (const ChatMessageError& error) {
    qCWarning(lcChat).noquote() << "⚠️ message " + document.id() + " skipped:" << error.what();
    return std::nullopt;
  }
}

}  // namespace

ChatRepository::ChatRepository() {
  // A failure here leaves firestore_ empty instead of stopping the construction; the error reaches
  // the caller later, when database() is asked for the client.
  try {
    firestore_ = engine::ComponentRegistry::instance().get<firestore::Firestore>(plugins::kFirestore);
  } catch (const std::exception& error) {
    qCWarning(lcChat).noquote() << "🔥 chat without Cloud Firestore:" << error.what();
  }
}

QString ChatRepository::userPath(const QString& studentId) { return QStringLiteral("users/") + studentId; }

QString ChatRepository::chatPath(const QString& chatId) { return QStringLiteral("chats/") + chatId; }

QString ChatRepository::messagesPath(const QString& chatId) { return chatPath(chatId) + QStringLiteral("/messages"); }

QCoro::Task<ChatRepository::SignIn> ChatRepository::ensureSignedIn() {
  auto auth = engine::ComponentRegistry::instance().get<firebase_auth::FirebaseAuth>(plugins::kFirebaseAuth);
  const std::optional<firebase_auth::User> current = co_await auth->currentUser();
  // The flag is true only when this call made a new anonymous sign-in; a user already signed in is
  // kept.
  if (current) co_return SignIn{current->uid, false};
  const firebase_auth::User user = co_await auth->signInAnonymously();
  co_return SignIn{user.uid, true};
}

// The id is taken by value, as in the other coroutines here, so that it lives on while the call is
// suspended. "fullName" is used only when "name" is missing or null; an empty "name" is returned
// as it is.
QCoro::Task<QString> ChatRepository::studentName(QString studentId) const {
  const auto client = database(firestore_);
  const firestore::DocumentSnapshot user = co_await client->getDocument(userPath(studentId));
  if (!user.exists) co_return QString();
  const auto name = user.data.find(QStringLiteral("name"));
  const bool hasName = name != user.data.end() && !name->second.isNull();
  co_return (hasName ? textOf(name->second) : fieldText(user.data, QStringLiteral("fullName"))).trimmed();
}

QCoro::Task<> ChatRepository::recordStudentName(QString studentId, QString name) const {
  const auto client = database(firestore_);
  firestore::MapValue data{{QStringLiteral("name"), std::move(name)},
                           {QStringLiteral("updatedAt"), Value::serverTimestamp()}};
  // Merged into the document, so that other fields such as "fullName" survive.
  co_await client->setDocument(userPath(studentId), std::move(data), firestore::SetOptions{true});
}

QCoro::Task<QString> ChatRepository::chatStudentName(QString chatId) const {
  const auto client = database(firestore_);
  const firestore::DocumentSnapshot chat = co_await client->getDocument(chatPath(chatId));
  co_return chat.exists ? fieldText(chat.data, QStringLiteral("studentName")).trimmed() : QString();
}

QCoro::Task<> ChatRepository::recordChatStudent(QString chatId, QString studentId, QString studentName) const {
  const auto client = database(firestore_);
  firestore::MapValue data{{QStringLiteral("studentId"), std::move(studentId)},
                           {QStringLiteral("studentName"), std::move(studentName)}};
  co_await client->setDocument(chatPath(chatId), std::move(data), firestore::SetOptions{true});
}

// Writes the message and the chat's summary in one batch, so neither appears without the other.
// Returning means the message is stored; otherwise the commit's error is thrown and the unsent
// record is kept. Sending the same text to the same chat again then reuses its path: if the first
// commit did go through, the retry overwrites that document instead of adding a second copy.
QCoro::Task<> ChatRepository::send(Conversation conversation, ChatMessage message) {
  // Nothing of the repository is touched after the first await: only what this call holds.
  const auto client = database(firestore_);
  // A shared copy of the pointer keeps the record alive even if the repository is destroyed during
  // an await.
  const std::shared_ptr<std::optional<Unsent>> unsent = unsent_;
  const QString& id = conversation.chatId;
  // A new document id is drawn only for another text or another chat. After "hello" fails, a
  // second "hello" in the same chat keeps its path, while "hi" gets a new one.
  if (!*unsent || (*unsent)->text != message.message || (*unsent)->chatId != id)
    *unsent = Unsent{message.message, id, messagesPath(id) + QLatin1Char('/') + firestore::autoId()};
  const QString path = (*unsent)->path;
  qCDebug(lcChat).noquote() << "✉️ sending message " + path.section('/', -1) + " (" +
                            QString::number(message.message.size()) + " characters)";

  firestore::WriteBatch batch;
  batch.set(path, message.toMap());
  batch.set(chatPath(id),
            {{QStringLiteral("chatId"), id},
             {QStringLiteral("users"), firestore::ArrayValue{conversation.studentId, conversation.teacherUid}},
             {QStringLiteral("lastMessage"), message.message},
             {QStringLiteral("lastTimestamp"), Value::serverTimestamp()},
             {QStringLiteral("teacherUid"), conversation.teacherUid},
             {QStringLiteral("teacherName"), conversation.teacherName},
             {QStringLiteral("courseId"), conversation.courseId},
             {QStringLiteral("studentId"), conversation.studentId},
             {QStringLiteral("studentName"), conversation.studentName}},
            firestore::SetOptions{true});

  std::optional<firestore::FirestoreError> failure;
  try {
    co_await client->commit(std::move(batch));
  } catch (const firestore::FirestoreError& error) {
    // Kept for later because C++ allows no co_await inside a catch handler, and the search below
    // needs one.
    failure = error;
  }
  bool sent = !failure;
  if (failure && outcomeUnknown(*failure)) {
    // The answer was lost, not the message perhaps: it was sent when its document is there.
    qCWarning(lcChat).noquote() << "🔥 the message's commit has no answer (" + failure->code() +
                                "); looking for the message";
    // An error in the search only leaves sent false, so the caller gets the commit's own error and
    // not this one.
    try {
      sent = (co_await client->getDocument(path)).exists;
    } catch (const std::exception& error) {
      qCWarning(lcChat).noquote() << "🔥 looking for the message failed:" << error.what();
    }
  }
  // sent can be false only after a failed commit, so failure holds a value here.
  if (!sent) throw *failure;
  // Another send may have replaced the record during the awaits; it is cleared only when it still
  // belongs to this message.
  if (*unsent && (*unsent)->path == path) unsent->reset();
}

// Replaces any earlier following. The list is borrowed, not owned: it must stay alive until
// stopFollowing() or the next call. Newest messages come first, so row 0 is the latest one.
void ChatRepository::followMessages(const QString& chatId, framework::ObservableList<ChatMessage>& messages) {
  stopFollowing();
  messagesQuery_ = database(firestore_)->listen(
      firestore::Query{messagesPath(chatId)}.orderedBy(QStringLiteral("timestamp"), firestore::Direction::Descending));
  messages_ = &messages;
  shown_.clear();
  // The query is the repository's own: its signals stop with it.
  QObject::connect(messagesQuery_.get(), &firestore::LiveQuery::snapshotReady, messagesQuery_.get(),
                   [this](const firestore::QuerySnapshot& snapshot) { applySnapshot(snapshot); });
  QObject::connect(messagesQuery_.get(), &firestore::LiveQuery::failed, messagesQuery_.get(),
                   [](const firestore::FirestoreError& error) {
                     qCWarning(lcChat).noquote() << "🔥 listen error: " + error.code() + ": " + error.message();
                   });
}

// Dropping the query ends its signals, and the null list makes applySnapshot return at once. The
// flags go too, since they describe the documents of the dropped query.
void ChatRepository::stopFollowing() {
  messagesQuery_.reset();
  messages_ = nullptr;
  shown_.clear();
}

// Counts the shown documents before the given place, which must lie between 0 and the size of
// shown_. With flags true, false, true, document 2 is row 1, and the end, 3, gives row 2.
int ChatRepository::rowOf(int documentIndex) const {
  return static_cast<int>(std::count(shown_.begin(), shown_.begin() + documentIndex, true));
}

// Starts afresh from the full document list. shown_ gets a flag for every document, the list a row
// only for the readable ones.
void ChatRepository::rebuild(const std::vector<firestore::DocumentSnapshot>& documents) {
  std::vector<ChatMessage> rows;
  shown_.assign(documents.size(), false);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (std::optional<ChatMessage> message = readMessage(documents[i])) {
      rows.push_back(std::move(*message));
      shown_[i] = true;
    }
  }
  messages_->reset(std::move(rows));
}

// Applies the changes in their given order, since each index refers to the documents as the
// changes before it left them. Every step updates shown_ and the list together; if they part,
// rowOf gives wrong rows for all later changes. An index outside the present range ends the loop
// and leads to a full rebuild.
void ChatRepository::applySnapshot(const firestore::QuerySnapshot& snapshot) {
  if (!messages_) return;
  framework::ObservableList<ChatMessage>& messages = *messages_;
  qCDebug(lcChat).noquote() << "📥 chat snapshot: " + QString::number(snapshot.documents.size()) + " messages";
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
      // An addition may go right after the last document, so a place equal to the size is valid.
      if (to < 0 || to > size()) {
        outOfStep = true;
        break;
      }
      // A run of additions at consecutive places (the whole conversation, at first) goes in as
      // one insertion.
      std::size_t end = i + 1;
      // Places 0, 1, 2, 5 give a run of three and then a run of one.
      while (end < changes.size() && changes[end].type == Type::Added &&
             changes[end].newIndex == changes[end - 1].newIndex + 1)
        ++end;
      std::vector<ChatMessage> rows;
      std::vector<bool> flags;
      rows.reserve(end - i);
      flags.reserve(end - i);
      for (std::size_t k = i; k < end; ++k) {
        std::optional<ChatMessage> message = readMessage(changes[k].document);
        // Unreadable documents still get a flag, which keeps shown_ in line with the query's
        // places although no row is added.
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
    // Both are read before shown_ changes, while the old index still points at this document.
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
      // Unlike an addition, the place must be below the size: the document leaves its old place
      // before it is put back.
      outOfStep = true;
      break;
    }
    std::optional<ChatMessage> message = readMessage(change.document);
    shown_.erase(shown_.begin() + from);
    // Counted after the erase, so it is the row's final place. Moving document 0 of three shown
    // ones to place 2 leaves two flags, giving row 2 and a move from 0 to 2.
    const int newRow = rowOf(to);
    shown_.insert(shown_.begin() + to, message.has_value());
    // A change can also make a document readable or unreadable. A shown row is then removed, or a
    // new one inserted; when it was and stays unreadable, only its flag moves.
    if (wasShown && message) {
      if (oldRow != newRow) messages.move(oldRow, newRow);
      // The document may have changed only in something ChatMessage does not hold, such as another
      // field; an equal row is left alone.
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
    qCWarning(lcChat).noquote() << "⚠️ chat changes out of step with the snapshot; showing it whole";
    // Replaces all rows and flags, so changes already applied before the loop stopped do no harm.
    rebuild(snapshot.documents);
  }
}
