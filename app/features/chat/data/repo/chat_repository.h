#pragma once

// The teacher chat's records in Cloud Firestore and its Firebase sign-in: where they are kept, the
// student's name in "users" and in the chat's record, a message sent with the chat's record in
// one batch, and the conversation followed live as row changes of a list. Every call goes to the
// default Firebase app's components; a missing component fails the call like an unreachable
// service.
//
// Layout (document ids and field names are shared with the teacher's side of the service):
//   users/{studentId}                    "name", "updatedAt"; "fullName" read as a fallback
//   chats/{chatId}                       the chat's record, merged into
//   chats/{chatId}/messages/{auto}       one message, written whole

#include "features/chat/data/models/chat_message.h"

#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore.h>
#include <framework/observable_list.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ChatRepository {
 public:
  // Looks the Cloud Firestore component up; without it every read and write fails.
  ChatRepository();
  ChatRepository(const ChatRepository&) = delete;
  ChatRepository& operator=(const ChatRepository&) = delete;

  static QString userPath(const QString& studentId);
  static QString chatPath(const QString& chatId);
  static QString messagesPath(const QString& chatId);

  // The Firebase user, signed in anonymously first when there is none. Throws
  // firebase_auth::AuthError, or another std::exception when the component is missing.
  struct SignIn {
    QString uid;
    bool isNew = false;
  };
  static QCoro::Task<SignIn> ensureSignedIn();

  // The name kept for the student: "name", or "fullName" when "name" is absent or null, in text
  // form and trimmed; the empty text when the document does not exist. Throws FirestoreError.
  QCoro::Task<QString> studentName(QString studentId) const;
  // Merges {"name", "updatedAt": server time} into the student's document. Throws FirestoreError.
  QCoro::Task<> recordStudentName(QString studentId, QString name) const;
  // The "studentName" of the chat's record, trimmed; empty when there is none. Throws
  // FirestoreError.
  QCoro::Task<QString> chatStudentName(QString chatId) const;
  // Merges {"studentId", "studentName"} into the chat's record. Throws FirestoreError.
  QCoro::Task<> recordChatStudent(QString chatId, QString studentId, QString studentName) const;

  // Who talks in a chat and about which course, as its record keeps it.
  struct Conversation {
    QString chatId;
    QString studentId;
    QString teacherUid;
    QString teacherName;
    qint64 courseId = 0;
    QString studentName;
  };
  // Writes the message and the chat's record in one batch. A message keeps its document id until
  // it is sent: a resend of the same text to the same chat writes the same document, so a commit
  // that went through unseen is not doubled. When a commit's outcome is unknown (a deadline, a
  // dropped connection) the message is looked for before the send counts as failed. Throws
  // FirestoreError when the message was not sent.
  QCoro::Task<> send(Conversation conversation, ChatMessage message);

  // Follows the conversation's messages, newest first, into `messages`: every change of the live
  // result is one row change (a malformed message document is logged and is no row). Replaces
  // what was followed before.
  void followMessages(const QString& chatId, framework::ObservableList<ChatMessage>& messages);
  void stopFollowing();
  bool isFollowing() const { return messagesQuery_ != nullptr; }

 private:
  struct Unsent {
    QString text;
    QString chatId;
    QString path;
  };

  void applySnapshot(const firestore::QuerySnapshot& snapshot);
  void rebuild(const std::vector<firestore::DocumentSnapshot>& documents);
  int rowOf(int documentIndex) const;

  std::shared_ptr<firestore::Firestore> firestore_;
  // The message being sent, or the last one that failed; shared with the send under way, which
  // may end after the repository.
  std::shared_ptr<std::optional<Unsent>> unsent_ = std::make_shared<std::optional<Unsent>>();

  std::unique_ptr<firestore::LiveQuery> messagesQuery_;
  framework::ObservableList<ChatMessage>* messages_ = nullptr;
  // One entry per document of the last snapshot, in its order: whether it is a row of
  // `messages_`.
  std::vector<bool> shown_;
};
