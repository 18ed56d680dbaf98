#pragma once

#include "features/chat/data/models/chat_message.h"

#include <firestore/firestore.h>
#include <framework/controller.h>
#include <framework/controller_task.h>
#include <framework/observable.h>
#include <framework/observable_list.h>
#include <framework/text_controllers.h>

#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// The chat between the student and the teacher of a course, kept in Cloud Firestore and shared
// with the teacher's side of the service: it resolves who talks to whom from the route's
// arguments and the store, records the student's name with the conversation, signs in to Firebase
// anonymously, follows the conversation live and sends the student's messages.
class ChatController : public framework::Controller {
  Q_OBJECT

 public:
  ChatController();

  // Who wrote a message, as the chat draws it.
  enum class Sender { Student, Teacher, Other };

  // The Cloud Firestore client of the default Firebase app (null when the component is missing:
  // every read and write then fails and is handled as such).
  std::shared_ptr<firestore::Firestore> firestore;
  // Set once each, by the start of the chat; they stay unset when it stops early.
  std::optional<QString> currentUserId;
  std::optional<QString> teacherUid;
  framework::Observable<std::optional<QString>> teacherName;
  std::optional<qint64> courseId;
  std::optional<QString> studentName;
  // The conversation, newest first: a new message is one inserted row.
  framework::ObservableList<ChatMessage> messages;
  framework::TextFieldModel* messageController;
  // While a message is being committed; a second send meanwhile does nothing.
  framework::Observable<bool> isSending{false};

  void onInit() override;
  void onClose() override;

  // The conversation's id; needs currentUserId and teacherUid.
  QString chatId() const;
  // Starts following the conversation's messages, newest first.
  void listenToMessages();
  // Sends the trimmed text of the input field.
  framework::ControllerTask<> sendMessage();

  Sender senderOf(const ChatMessage& message) const;
  // Whether the live query runs.
  bool isListening() const { return messagesSubscription_.isActive(); }

 private:
  framework::ControllerTask<> setUp();
  static std::optional<qint64> toInt(const QVariant& value);
  static std::optional<qint64> studentIdOf(const QVariantMap& arguments);
  framework::ControllerTask<QString> loadStudentNameFromFirestore(QString studentId);
  framework::ControllerTask<> upsertUserNameToFirestore(QString studentId, QString name);
  framework::ControllerTask<> ensureChatMetaHasStudentName();
  framework::ControllerTask<> ensureSignedIn();

  // Applies a snapshot's document changes to `messages`, one row change each.
  void applySnapshot(const firestore::QuerySnapshot& snapshot);
  void rebuild(const std::vector<firestore::DocumentSnapshot>& documents);
  int rowOf(int documentIndex) const;

  // The message being sent, or the last one that failed: its text, its chat and its document.
  struct Unsent {
    QString text;
    QString chatId;
    QString path;
  };
  std::optional<Unsent> unsent_;

  framework::Subscription messagesSubscription_;
  // One entry per document of the last snapshot, in its order: whether it is a row of
  // `messages` (a malformed message document is not).
  std::vector<bool> shown_;
};
