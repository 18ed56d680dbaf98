#pragma once

// Stand-ins for the chat's Firebase components: a Cloud Firestore that keeps documents in memory
// and records every call, whose live queries get the snapshots a test delivers, and a Firebase
// Authentication that records its sign-ins. Both write to one call log, so a test sees their order.

#include "fake_student_api.h"
#include "features/chat/data/models/chat_message.h"
#include "features/chat/presentation/controllers/chat_controller.h"

#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore.h>
#include <framework/task.h>

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace chat_testing {

using CallLog = std::shared_ptr<QStringList>;

class FakeFirestore : public firestore::Firestore {
 public:
  explicit FakeFirestore(CallLog log) : log_(std::move(log)) {}

  // The documents, by path; merged sets merge, whole sets replace. Server stamps are kept as
  // they were written.
  std::map<QString, firestore::MapValue> documents;
  std::vector<firestore::WriteBatch> commits;
  // When set, every look-up, set and commit fails with it.
  std::optional<firestore::FirestoreError> failure;
  // When set, commits fail with `error`; with `written` their writes went through all the same
  // (the answer was lost on its way back).
  struct CommitFailure {
    firestore::FirestoreError error;
    bool written = false;
  };
  std::optional<CommitFailure> commitFailure;
  // When set, look-ups fail with it.
  std::optional<firestore::FirestoreError> readFailure;
  // When set, commits wait until release() is called.
  bool holdCommits = false;

  QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path) override;
  QCoro::Task<> setDocument(QString path, firestore::MapValue data, firestore::SetOptions options) override;
  QCoro::Task<> commit(firestore::WriteBatch batch) override;
  std::unique_ptr<firestore::LiveQuery> listen(firestore::Query query) override;

  // Lets the commits that wait go on.
  void release();
  // Whether a live query runs, and on what.
  bool isListening() const;
  std::optional<firestore::Query> listenedQuery() const;
  // Delivers a snapshot whose documents are `after`, with the changes from what was delivered
  // before, as the real component computes them.
  void deliver(const std::vector<firestore::DocumentSnapshot>& after);
  void failListening(const firestore::FirestoreError& error);

 private:
  void apply(const firestore::WriteBatch::Set& set);
  CallLog log_;
  // The query that runs, while its owner keeps it.
  QPointer<firestore::LiveQuery> live_;
  std::vector<firestore::DocumentSnapshot> shown_;
  std::vector<framework::Completer<bool>> held_;
};

class FakeAuth : public firebase_auth::FirebaseAuth {
 public:
  explicit FakeAuth(CallLog log) : log_(std::move(log)) {}

  std::optional<firebase_auth::User> user;
  // When set, signing in fails with it.
  std::optional<firebase_auth::AuthError> failure;

  QCoro::Task<std::optional<firebase_auth::User>> currentUser() override;
  QCoro::Task<firebase_auth::User> signInAnonymously() override;
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override;

 private:
  CallLog log_;
};

// Each chat test starts from a clean application: the usual stand-in components and an opened
// store, the chat's two Firebase components, and a Student API that names a teacher for every
// course, with a signed-in session.
class ChatTestBed {
 public:
  void setUp(std::shared_ptr<firestore::Firestore> database,
             std::shared_ptr<firebase_auth::FirebaseAuth> auth, std::optional<qint64> teacher = 45);
  void tearDown();

  // Every course is taught by `id` ("GetInstructorId" answers it as its payload; none: null).
  void teacherIs(std::optional<qint64> id);
  FakeStudentApi& api() { return *api_; }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<FakeStudentApi> api_;
};

// The text of the chat page's field as far as sending goes: handed to sendMessage, and emptied
// when the controller says that very text was sent.
class Draft {
 public:
  explicit Draft(ChatController* controller) : controller_(controller) {
    QObject::connect(controller, &ChatController::messageSent, &context_, [this](const QString& sent) {
      if (text == sent) text.clear();
    });
  }
  QString text;
  framework::ControllerTask<> send() { return controller_->sendMessage(text); }

 private:
  ChatController* controller_;
  QObject context_;
};

// A message document of the conversation.
firestore::DocumentSnapshot messageDocument(const QString& id, const QString& sender,
                                            const QString& text, qint64 seconds,
                                            const QString& receiver = QStringLiteral("45"));

}  // namespace chat_testing
