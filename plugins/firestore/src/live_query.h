#pragma once

// The client side of a live query: the server's result as the listen stream builds it, the local
// writes laid over it, and the changes between two snapshots. No I/O here.

#include "wire.h"

#include <firestore/firestore.h>

#include <list>
#include <map>
#include <optional>

namespace firestore::live {

namespace v1 = google::firestore::v1;

// What the listen stream says about one target (one query). The stream sends documents and target
// changes; only at a consistent point (the target is current and a global "no change" with a read
// time arrives) does the result become the new server result.
class WatchTarget {
 public:
  enum class Event {
    None,              // nothing to show yet
    Consistent,        // documents() is a new consistent result
    Removed,           // the server removed the target; removalCause() says why
    ExistenceMismatch  // the server counts other documents than we have: listen again from scratch
  };

  WatchTarget(QString database, int targetId) : database_(std::move(database)), targetId_(targetId) {}

  Event apply(const v1::ListenResponse& response);

  int targetId() const { return targetId_; }
  // The last consistent result, by document path.
  const std::map<QString, MapValue>& documents() const { return documents_; }
  bool hasConsistentResult() const { return readTime_.has_value(); }
  // The server has sent the whole result since the last add or reset of the target.
  bool isCurrent() const { return current_; }
  std::optional<Timestamp> readTime() const { return readTime_; }
  const QByteArray& resumeToken() const { return resumeToken_; }
  std::optional<FirestoreError> removalCause() const { return removalCause_; }

  // The stream ended: changes since the last consistent point are dropped. Resuming with the
  // token, the server sends what changed since; without one, it sends the whole result again.
  void streamRestarted();
  // Forget everything about the server's result except what is shown; the next consistent point
  // replaces it whole.
  void resetResult();

 private:
  bool concerns(const google::protobuf::RepeatedField<int32_t>& ids) const;
  void change(const std::string& name, std::optional<MapValue> data);

  QString database_;
  int targetId_;
  std::map<QString, MapValue> documents_;
  std::map<QString, std::optional<MapValue>> pending_;
  bool replacePending_ = true;  // the next consistent point replaces the result whole
  bool current_ = false;
  QByteArray resumeToken_;
  QByteArray pendingResumeToken_;
  std::optional<Timestamp> readTime_;
  std::optional<FirestoreError> removalCause_;
};

// Local writes waiting for, or just confirmed by, the server.
struct PendingBatch {
  quint64 id = 0;
  std::vector<WriteBatch::Set> writes;
  // Set once the commit succeeded: the write stays shown until the live result has caught up.
  std::optional<Timestamp> commitTime;
};

bool matches(const Query& query, const QString& path);
bool touches(const Query& query, const PendingBatch& batch);

// The documents of the query: the server's result with the local writes applied in order,
// filtered and sorted as the server would.
std::vector<DocumentSnapshot> view(const Query& query, const std::map<QString, MapValue>& server,
                                   const std::list<PendingBatch>& batches);

// Changes that turn `before` into `after` (see DocumentChange). Unchanged data is no change.
std::vector<DocumentChange> changesBetween(const std::vector<DocumentSnapshot>& before,
                                           const std::vector<DocumentSnapshot>& after);

}  // namespace firestore::live
