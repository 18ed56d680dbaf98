#include "chat_message.h"

namespace {

const firestore::Value& required(const firestore::MapValue& data, const char* key) {
  const auto found = data.find(QString::fromLatin1(key));
  if (found == data.end() || found->second.isNull())
    throw ChatMessageError(std::string("the message has no \"") + key + "\"");
  return found->second;
}

QString textAt(const firestore::MapValue& data, const char* key) {
  const QString* text = required(data, key).asString();
  if (!text) throw ChatMessageError(std::string("the message's \"") + key + "\" is not a text");
  return *text;
}

}  // namespace

ChatMessage ChatMessage::fromMap(const firestore::MapValue& data) {
  ChatMessage message;
  message.senderId = textAt(data, "senderId");
  message.receiverId = textAt(data, "receiverId");
  message.message = textAt(data, "message");
  const firestore::Timestamp* time = required(data, "timestamp").asTimestamp();
  if (!time) throw ChatMessageError("the message's \"timestamp\" is not a time stamp");
  message.timestamp = time->toDateTime();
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
