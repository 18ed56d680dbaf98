/*
 * Orders the two ids by hash so that both sides form the same text: with hash 5 for the teacher
 * and 9 for the student the teacher's id leads.
 */
#include "chat_id.h"

namespace ChatIds {

std::uint32_t hashOf(const QString& text) {
  std::uint32_t hash = 0;
  for (const QChar unit : text) {
    hash += unit.unicode();
    hash += hash << 10;
    hash ^= hash >> 6;
  }
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  hash &= 0x3FFFFFFFu;
  return hash == 0 ? 1 : hash;
}

QString chatIdOf(const QString& studentId, const QString& teacherId) {
  return hashOf(teacherId) < hashOf(studentId) ? teacherId + u'_' + studentId
                                               : studentId + u'_' + teacherId;
}

}  // namespace ChatIds
