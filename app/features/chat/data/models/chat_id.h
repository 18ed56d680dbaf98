#pragma once

// The id of the conversation between a student and a teacher: the two ids joined by "_", the one
// with the smaller hash first. Every client of the same conversation (the teacher's side of the
// service included) forms the id this way, so the rule and its hash are part of the stored data's
// format and must never change.

#include <QString>

#include <cstdint>

namespace ChatIds {

// Jenkins' one-at-a-time hash over the text's UTF-16 code units, in unsigned 32-bit arithmetic,
// cut to its low 30 bits; 1 when that is 0.
std::uint32_t hashOf(const QString& text);

// The conversation's id; on equal hashes the student's id comes first.
QString chatIdOf(const QString& studentId, const QString& teacherId);

}  // namespace ChatIds
