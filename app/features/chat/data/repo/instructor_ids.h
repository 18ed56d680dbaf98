#pragma once

// Where the teacher chat learns who teaches a course: the Student API's "GetInstructorId" answer
// (its "status", the instructor id and its "resultmessage"), given by a lookup that the course
// repository provides. Tests and the demo run install lookups of their own. Without a lookup there
// is no answer, and the chat reports that the teacher could not be found.

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

struct InstructorIdAnswer {
  std::optional<bool> status;
  std::optional<qint64> instructorId;
  std::optional<QString> resultmessage;
};

class InstructorIds {
 public:
  using Lookup = std::function<QCoro::Task<std::optional<InstructorIdAnswer>>(qint64 courseId)>;

  // Replaces the lookup; an empty function removes it.
  static void setLookup(Lookup lookup);
  static bool hasLookup();
  // The answer for the course: none without a lookup; throws what the lookup throws.
  static QCoro::Task<std::optional<InstructorIdAnswer>> forCourse(qint64 courseId);
};
