#pragma once

// Short forms for the tests of the course pages: the address path of a Student API operation and
// a canned answer of a status and a body.

#include "fake_student_api.h"

namespace testing {

inline QString studentPath(const char* operation) {
  return FakeStudentApi::pathOf(FakeStudentApi::Family::Student, operation);
}

inline CannedResponse answerOf(int status, const QByteArray& body) {
  CannedResponse answer;
  answer.status = status;
  answer.body = body;
  return answer;
}

}  // namespace testing
