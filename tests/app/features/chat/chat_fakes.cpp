#include "chat_fakes.h"

#include "live_query.h"
#include "test_support.h"
#include "wire.h"

#include "config/routes.h"
#include "core/services/local/shared_pref.h"
#include "core/services/local/session_service.h"

#include <engine/components.h>
#include <framework/router.h>
#include <plugins/registrations.h>

namespace chat_testing {

using namespace firestore;

QCoro::Task<DocumentSnapshot> FakeFirestore::getDocument(QString path) {
  *log_ << "get " + path;
  if (failure) throw *failure;
  if (readFailure) throw *readFailure;
  DocumentSnapshot snapshot;
  snapshot.path = path;
  const auto found = documents.find(path);
  if (found != documents.end()) {
    snapshot.exists = true;
    snapshot.data = found->second;
  }
  co_return snapshot;
}

void FakeFirestore::apply(const WriteBatch::Set& set) {
  if (!set.options.merge) {
    documents[set.path] = set.data;
    return;
  }
  // The data as written (server stamps included), merged field by field at the top level.
  MapValue& document = documents[set.path];
  // Indexing creates the document if it is missing. Merging {b: 3} into {a: 1, b: 2} leaves {a: 1,
  // b: 3}; a nested map is replaced whole.
  for (const auto& [key, value] : set.data) document[key] = value;
}

QCoro::Task<> FakeFirestore::setDocument(QString path, MapValue data, SetOptions options) {
  *log_ << QStringLiteral("set %1%2").arg(path, options.merge ? " merge" : "");
  if (failure) throw *failure;
  apply({path, std::move(data), options});
  co_return;
}

QCoro::Task<> FakeFirestore::commit(WriteBatch batch) {
  *log_ << QStringLiteral("commit %1").arg(batch.writes().size());
  // Recorded before any wait or failure, so this counts attempts, not successful writes.
  commits.push_back(batch);
  if (holdCommits) {
    framework::Completer<bool> released;
    held_.push_back(released);
    co_await released;
  }
  // Checked after the wait, so a failure set while a commit is held still strikes it once
  // released.
  if (failure) throw *failure;
  // With `written` false this throws before the map changes; with it true the writes are applied
  // first and the same error is thrown below.
  if (commitFailure && !commitFailure->written) throw commitFailure->error;
  for (const WriteBatch::Set& set : batch.writes()) apply(set);
  if (commitFailure) throw commitFailure->error;
}

void FakeFirestore::release() {
  // The list is emptied before completing anything, so a commit held anew in response waits for
  // the next release() and does not disturb this loop.
  auto held = std::move(held_);
  held_.clear();
  for (auto& completer : held) completer.complete(true);
}

std::unique_ptr<LiveQuery> FakeFirestore::listen(Query query) {
  *log_ << "listen " + query.collectionPath;
  auto live = std::make_unique<LiveQuery>(std::move(query));
  // The caller owns the query; this pointer turns null when the query is destroyed, which is how
  // isListening() notices the end.
  live_ = live.get();
  // A new query has shown nothing yet, so its first delivery is compared with an empty list.
  shown_.clear();
  return live;
}

bool FakeFirestore::isListening() const { return !live_.isNull(); }

std::optional<Query> FakeFirestore::listenedQuery() const {
  return live_ ? std::optional<Query>(live_->query()) : std::nullopt;
}

void FakeFirestore::deliver(const std::vector<DocumentSnapshot>& after) {
  if (!live_) return;
  QuerySnapshot snapshot;
  snapshot.documents = after;
  // Must be computed before shown_ is replaced, or no change would ever be found.
  snapshot.changes = live::changesBetween(shown_, after);
  shown_ = after;
  emit live_->snapshotReady(snapshot);
}

void FakeFirestore::failListening(const FirestoreError& error) {
  if (!live_) return;
  LiveQuery* live = live_;
  // Cleared before the signal, so a handler sees no running query, and one it starts is not wiped
  // afterwards.
  live_.clear();
  emit live->failed(error);
}

QCoro::Task<std::optional<firebase_auth::User>> FakeAuth::currentUser() {
  *log_ << "currentUser";
  // Copies: co_return moves from what it is given, and the stand-in keeps its user.
  co_return std::optional<firebase_auth::User>(user);
}

QCoro::Task<firebase_auth::User> FakeAuth::signInAnonymously() {
  *log_ << "signInAnonymously";
  if (failure) throw *failure;
  user = firebase_auth::User{QStringLiteral("anon-1"), true};
  co_return firebase_auth::User(*user);
}

QCoro::Task<std::optional<QString>> FakeAuth::idToken(bool) {
  co_return user ? std::optional<QString>(QStringLiteral("id-token")) : std::nullopt;
}

void ChatTestBed::setUp(std::shared_ptr<Firestore> database,
                        std::shared_ptr<firebase_auth::FirebaseAuth> auth, std::optional<qint64> teacher) {
  testing::resetApplicationState();
  folder_ = std::make_unique<QTemporaryDir>();
  testing::registerTestComponents(*folder_);
  testing::run(SharedPref::init());
  auto& registry = engine::ComponentRegistry::instance();
  registry.publish(plugins::kFirestore, std::move(database));
  registry.publish(plugins::kFirebaseAuth, std::move(auth));
  framework::Router::instance().setPages(getPages());
  api_ = std::make_unique<FakeStudentApi>();
  if (!api_->start()) qFatal("the fake Student API cannot listen");
  qputenv("TAMREL_API_BASE_URL", api_->baseUrl().toUtf8());
  currentToken = api_->data().issueAccessToken(12);
  teacherIs(teacher);
}

void ChatTestBed::tearDown() {
  // Application state is reset while the components and the API still exist.
  testing::resetApplicationState();
  auto& registry = engine::ComponentRegistry::instance();
  registry.remove(plugins::kFirestore);
  registry.remove(plugins::kFirebaseAuth);
  api_.reset();
  folder_.reset();
}

void ChatTestBed::teacherIs(std::optional<qint64> id) {
  api_->setResponse("GET", FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetInstructorId"),
                    CannedResponse::envelope(true, QStringLiteral("ok"),
                                             id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null)));
}

DocumentSnapshot messageDocument(const QString& id, const QString& sender, const QString& text,
                                 qint64 seconds, const QString& receiver) {
  DocumentSnapshot document;
  document.path = QStringLiteral("chats/c/messages/") + id;
  document.exists = true;
  document.data = {{QStringLiteral("senderId"), sender},
                   {QStringLiteral("receiverId"), receiver},
                   {QStringLiteral("message"), text},
                   {QStringLiteral("timestamp"), Timestamp{seconds, 0}}};
  return document;
}

}  // namespace chat_testing
