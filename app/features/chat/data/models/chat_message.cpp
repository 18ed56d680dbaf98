#include "chat_message.h"

namespace {

// Keys are literals: a long conversation is read message by message, with no text built per key.
const firestore::Value& required(const firestore::MapValue& data, const QString& key) {
  const auto found = data.find(key);
  if (found == data.end() || found->second.isNull())
    throw ChatMessageError("the message has no \"" + key.toStdString() + "\"");
  return found->second;
}

QString textAt(const firestore::MapValue& data, const QString& key) {
  const QString* text = required(data, key).asString();
  if (!text) throw ChatMessageError("the message's \"" + key.toStdString() + "\" is not a text");
  return *text;
}

}  // namespace

ChatMessage ChatMessage::fromMap(const firestore::MapValue& data) {
  ChatMessage message;
  message.senderId = textAt(data, QStringLiteral("senderId"));
  message.receiverId = textAt(data, QStringLiteral("receiverId"));
  message.message = textAt(data, QStringLiteral("message"));
  const firestore::Timestamp* time = required(data, QStringLiteral("timestamp")).asTimestamp();
  if (!time) throw ChatMessageError("the message's \"timestamp\" is not a time stamp");
  // The moment, kept in UTC: turning it into local time costs far more, and only the messages on
  // screen show it (MessageBubble::formatTime).
  message.timestamp =
      QDateTime::fromMSecsSinceEpoch(time->seconds * 1000 + time->nanos / 1000000, Qt::UTC);
  return message;
}

firestore::MapValue ChatMessage::toMap() const {
  return {
      {QStringLiteral("senderId"), senderId},
      {QStringLiteral("receiverId"), receiverId},
      {QStringLiteral("message"), message},
      {QStringLiteral("timestamp"), firestore::Timestamp::fromDateTime(timestamp)},
  };
}
