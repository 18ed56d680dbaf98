#pragma once

// What the profile pages' tests share: the local Student API with the demo data, and before each
// test a fresh application window with the sign-in page under the page to test and a signed-in
// student.

#include "test_support.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"

#include <framework/router.h>
#include <framework/translations.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// An answer with a status and a body as given, sent after `delayMs`.
inline CannedResponse answerOf(int status, const QByteArray& body, int delayMs = 0) {
  CannedResponse answer;
  answer.status = status;
  answer.body = body;
  answer.delayMs = delayMs;
  return answer;
}

class ProfileFixture {
 public:
  bool start() {
    if (!api.start()) return false;
    seedDemoData(api.data());
    qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());
    return true;
  }

  // A fresh window and service state, the sign-in page on top, `studentId` signed in.
  void openWindow(int studentId) {
    testing::resetApplicationState();
    api.hold(false);
    api.clearResponses();
    api.installDefaultOperations();
    api.clearRequests();
    folder = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder);
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    app = std::make_unique<testing::AppWindow>(
        QStringList{Routes::dashboardScreen, Routes::coursesScreen});
    // The splash screen's own routing, which would open sign-in after 600 ms, ends with the
    // splash route.
    framework::Router::instance().clearAndOpen(Routes::signInScreen);
    currentToken = api.data().issueAccessToken(studentId);
  }

  void closeWindow() {
    app.reset();
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  }

  // The splash screens' 600 ms waits, ended early by each test, run out before the end.
  static void finish() { QTest::qWait(700); }

  FakeStudentApi api;
  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<testing::AppWindow> app;
};
