#pragma once

// One message of a teacher chat, as kept in "chats/{chatId}/messages/{auto}".

#include <firestore/firestore.h>

#include <QDateTime>
#include <QString>

#include <stdexcept>

// A message document that lacks one of the four keys or holds another type there.
class ChatMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ChatMessage {
 public:
  QString senderId;
  QString receiverId;
  QString message;
  QDateTime timestamp;  // when it was sent; shown in local time

  // From a message document's data. Every key is required: "senderId", "receiverId" and
  // "message" texts, "timestamp" a Firestore time stamp (to the millisecond). Throws
  // ChatMessageError naming the key.
  static ChatMessage fromMap(const firestore::MapValue& data);
  // The data to write; the time is stored as a Firestore time stamp.
  firestore::MapValue toMap() const;

  bool operator==(const ChatMessage&) const = default;
};
