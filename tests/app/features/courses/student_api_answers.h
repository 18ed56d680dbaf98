#pragma once

// Short forms for the tests of the course pages: the address path of a Student API operation, a
// canned answer of a status and a body, the notification bars shown, and a fake Student API with a
// signed-in student for the repository tests.

#include "test_support.h"

#include "core/services/local/session_service.h"
#include "fake_student_api.h"

#include <framework/overlays.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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

// The notification bars shown so far, as "title|message".
inline QStringList barTexts() {
  QStringList shown;
  for (const auto& bar : testing::shownBars()) shown << bar.title + '|' + bar.message;
  return shown;
}

// The fake Student API of a repository test, knowing one student: started once (start() in
// initTestCase) and made fresh before each test function (reset() in init): the application's
// state, its components, the recorded requests, the answers, and a new session token.
class RepositoryTestBed {
 public:
  FakeStudentApi api;
  int student = 0;

  bool start() {
    if (!api.start()) return false;
    qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());
    student = api.data().addStudent(QStringLiteral("+962791234567"), "pw", "طالب", false).id;
    return true;
  }
  void reset() {
    testing::resetApplicationState();
    framework::NotificationBars::clear();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    api.clearRequests();
    api.clearResponses();
    api.installDefaultOperations();
    currentToken = api.data().issueAccessToken(student);
  }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace testing
