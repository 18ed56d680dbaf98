#pragma once

// The client side of a live query: the server's result as the listen stream builds it, the local
// writes laid over it, and the changes between two snapshots. No I/O here.

#include "wire.h"

#include <firestore/firestore.h>

#include <QHash>
#include <QSet>

#include <list>
#include <map>
#include <optional>
#include <vector>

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

  Event apply(const v1::ListenResponse& response) {
    std::optional<MapValue> none;
    return apply(response, none);
  }
  // The same, with the fields of a changed document decoded beforehand (taken when they are
  // needed).
  Event apply(const v1::ListenResponse& response, std::optional<MapValue>& decoded);

  int targetId() const { return targetId_; }
  // The last consistent result, by document path.
  const std::map<QString, MapValue>& documents() const { return documents_; }
  bool hasConsistentResult() const { return readTime_.has_value(); }
  // The server has sent the whole result since the last add or reset of the target.
  bool isCurrent() const { return current_; }
  std::optional<Timestamp> readTime() const { return readTime_; }
  const QByteArray& resumeToken() const { return resumeToken_; }
  // The documents whose data changed, came or went at the last consistent point.
  const std::vector<QString>& lastChanged() const { return lastChanged_; }
  std::optional<FirestoreError> removalCause() const { return removalCause_; }

  // The stream ended: changes since the last consistent point are dropped. Resuming with the
  // token, the server sends what changed since; without one, it sends the whole result again.
  void streamRestarted();
  // Forget everything about the server's result except what is shown; the next consistent point
  // replaces it whole.
  void resetResult();

 private:
  // A document as received since the last consistent point: its data, or none when it left the
  // result. `same` when the server sent it again unchanged (the update time of the one kept): it
  // is not decoded again, and the kept data stands.
  struct Received {
    std::optional<MapValue> data;
    bool same = false;
    std::optional<Timestamp> updateTime;
    bool present() const { return same || data.has_value(); }
  };

  bool concerns(const google::protobuf::RepeatedField<int32_t>& ids) const;
  void change(const QString& name, const v1::Document* document, std::optional<MapValue>* decoded = nullptr);
  void applyPending();
  void replaceDocuments();

  QString database_;
  int targetId_;
  std::map<QString, MapValue> documents_;
  // The server's update time of each document kept, where it sent one.
  QHash<QString, Timestamp> updateTimes_;
  std::map<QString, Received> pending_;
  std::vector<QString> lastChanged_;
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

// Whether `a` comes before `b` in the query's order: by the ordering fields, then by path (in the
// last ordering's direction), as the server sorts.
bool comesBefore(const Query& query, const DocumentSnapshot& a, const DocumentSnapshot& b);

// The document at `path` as the query shows it: the server's data with the local writes applied in
// order; none when it does not exist, is not in the query's collection or lacks an ordering field.
std::optional<DocumentSnapshot> documentOf(const Query& query, const QString& path,
                                           const std::map<QString, MapValue>& server,
                                           const std::list<PendingBatch>& batches);

// The documents of the query: the server's result with the local writes applied in order,
// filtered and sorted as the server would.
std::vector<DocumentSnapshot> view(const Query& query, const std::map<QString, MapValue>& server,
                                   const std::list<PendingBatch>& batches);

// Changes that turn `before` into `after` (see DocumentChange). Unchanged data is no change.
std::vector<DocumentChange> changesBetween(const std::vector<DocumentSnapshot>& before,
                                           const std::vector<DocumentSnapshot>& after);

// The result a live query has shown its listener, in the query's order, brought up to date one
// document at a time: only the documents marked as changed are looked at again, so one new message
// in a long conversation costs what one document costs (and not a sort of all of them).
class ShownResult {
 public:
  explicit ShownResult(Query query) : query_(std::move(query)) {}

  // The server's data of the document, or a local write of it, may have changed.
  void markChanged(const QString& path);
  bool isShown() const { return shown_; }

  // Brings the result up to date with the server's documents and the local writes. The changes,
  // applied in order, turn the previous result into the new one; the first update computes the
  // whole result (all of it added). A change of the pending mark alone is no change.
  std::vector<DocumentChange> update(const std::map<QString, MapValue>& server,
                                     const std::list<PendingBatch>& batches);

  // The documents in the query's order. A listener may borrow them while it is told of a change
  // (they are moved out and back); update() is not called meanwhile.
  std::vector<DocumentSnapshot>& documents() { return documents_; }

 private:
  // Past this many marked documents the whole result is computed anew.
  qsizetype many() const;

  Query query_;
  std::vector<DocumentSnapshot> documents_;
  QSet<QString> paths_;
  QSet<QString> marked_;
  bool shown_ = false;
  bool whole_ = false;  // too many were marked: the next update computes the whole result
};

}  // namespace firestore::live
