#pragma once

#include "features/chat/data/models/chat_message.h"
#include "features/chat/data/repo/chat_repository.h"

#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>

#include <QVariant>

#include <optional>

// The chat between the student and the teacher of a course, kept in Cloud Firestore and shared
// with the teacher's side of the service: it resolves who talks to whom from the route's
// arguments and the store, records the student's name with the conversation, signs in to Firebase
// anonymously, follows the conversation live and sends the student's messages. Its records and
// their paths are the repository's.
class ChatController : public framework::Controller {
  Q_OBJECT

 public:
  ChatController() = default;

  // Who wrote a message, as the chat draws it.
  enum class Sender { Student, Teacher, Other };

  // Set once each, by the start of the chat; they stay unset when it stops early.
  std::optional<QString> currentUserId;
  std::optional<QString> teacherUid;
  framework::Observable<std::optional<QString>> teacherName;
  std::optional<qint64> courseId;
  std::optional<QString> studentName;
  // The conversation, newest first: a new message is one inserted row.
  framework::ObservableList<ChatMessage> messages;
  // While a message is being committed; a second send meanwhile does nothing.
  framework::Observable<bool> isSending{false};

  void onInit() override;
  void onClose() override;

  // The conversation's id; needs currentUserId and teacherUid.
  QString chatId() const;
  // Starts following the conversation's messages, newest first.
  void listenToMessages();
  // Sends the trimmed text; a blank text is not sent. `messageSent` says when it went.
  framework::ControllerTask<> sendMessage(QString text);

  Sender senderOf(const ChatMessage& message) const;
  // Whether the live query runs.
  bool isListening() const { return repository_.isFollowing(); }

 signals:
  // The text handed to sendMessage was sent: the field that held it may be emptied.
  void messageSent(const QString& text);

 private:
  framework::ControllerTask<> setUp();
  static std::optional<qint64> toInt(const QVariant& value);
  static std::optional<qint64> studentIdOf(const QVariantMap& arguments);
  framework::ControllerTask<QString> loadStudentNameFromFirestore(QString studentId);
  framework::ControllerTask<> upsertUserNameToFirestore(QString studentId, QString name);
  framework::ControllerTask<> ensureChatMetaHasStudentName();
  framework::ControllerTask<> ensureSignedIn();

  // Declared after `messages`, which it fills: it stops first.
  ChatRepository repository_;
};
