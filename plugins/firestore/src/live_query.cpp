/*
 * Keeps the result of a live query in step with the server and turns it into an ordered list with
 * the changes between one state and the next. WatchTarget buffers what the listen stream sends and
 * moves it into its documents only at a consistent point, so a half-received update does not show
 * in the result. The free functions take a path-to-data map of server documents, lay the pending
 * write batches over it, filter by collection and sort into the query's order. ShownResult
 * remembers the last list: paths are marked as changed first, then update either recomputes the
 * list whole or moves only the marked documents.
 */
#include "live_query.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace firestore::live {

namespace {

bool contains(const google::protobuf::RepeatedField<int32_t>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool WatchTarget::concerns(const google::protobuf::RepeatedField<int32_t>& ids) const {
  // An empty list of target ids means every target of the stream.
  return ids.empty() || contains(ids, targetId_);
}

// Buffers the newest state of one document in pending_; documents_ stays untouched until the next
// consistent point. A null document records a removal, as an entry with neither data nor update
// time. A map in decoded is moved from, so the caller must not rely on its contents afterwards.
void WatchTarget::change(const QString& name, const v1::Document* document, std::optional<MapValue>* decoded) {
  const QString path = wire::pathOfName(database_, name);
  if (path.isEmpty()) return;
  Received received;
  if (document) {
    if (document->has_update_time()) received.updateTime = wire::timestampFromProto(document->update_time());
    // The emulator sends the whole result again at every change: a document it sends unchanged
    // costs a look-up, not a decoding.
    const auto known = updateTimes_.constFind(path);
    // The comparison is with the committed result, not with pending_, and the mark stays valid
    // because documents_ changes only at a consistent point, which also consumes pending_. The
    // check on documents_ guarantees that there is data to keep.
    if (received.updateTime && known != updateTimes_.cend() && *known == *received.updateTime &&
        documents_.count(path))
      received.same = true;
    else if (decoded && *decoded)
      received.data = std::move(**decoded);
    else
      received.data = wire::fieldsFromProto(document->fields());
  }
  // A later message for the same path overwrites the earlier one, so only the last state before
  // the consistent point counts.
  pending_[path] = std::move(received);
}

// Feeds one stream message into the target's state. Consistent is returned only once buffered
// changes have been moved into the result; Removed leaves the reason in removalCause_, and
// ExistenceMismatch reports a count that differs without changing any state.
WatchTarget::Event WatchTarget::apply(const v1::ListenResponse& response, std::optional<MapValue>& decoded) {
  switch (response.response_type_case()) {
    case v1::ListenResponse::kTargetChange: {
      const v1::TargetChange& change = response.target_change();
      const QByteArray token(change.resume_token().data(),
                             static_cast<qsizetype>(change.resume_token().size()));
      switch (change.target_change_type()) {
        case v1::TargetChange::NO_CHANGE:
          // A message naming particular targets only brings a newer token here; the consistent
          // point is the one addressed to the whole stream, with an empty list.
          if (!change.target_ids().empty()) {
            if (contains(change.target_ids(), targetId_) && !token.isEmpty())
              pendingResumeToken_ = token;
            return Event::None;
          }
          // Before CURRENT the target has not yet received its full state, so a read time for the
          // stream says nothing about this result.
          if (!current_) return Event::None;
          if (!token.isEmpty()) pendingResumeToken_ = token;
          if (!change.has_read_time()) return Event::None;
          // A consistent point: every change received so far belongs to the new result.
          lastChanged_.clear();
          if (replacePending_)
            replaceDocuments();
          else
            applyPending();
          pending_.clear();
          replacePending_ = false;
          readTime_ = wire::timestampFromProto(change.read_time());
          // The token is promoted together with the documents it covers. Promoting it on arrival
          // would let a restarted stream resume after changes that were still buffered and then
          // dropped with pending_.
          if (!pendingResumeToken_.isEmpty()) resumeToken_ = pendingResumeToken_;
          return Event::Consistent;
        case v1::TargetChange::ADD:
          return Event::None;
        case v1::TargetChange::REMOVE:
          if (!concerns(change.target_ids())) return Event::None;
          // Status code 0 is OK, so a cause carrying it counts as no cause and gets the generic
          // error.
          if (change.has_cause() && change.cause().code() != 0)
            removalCause_ = FirestoreError(wire::statusCodeName(change.cause().code()),
                                           QString::fromStdString(change.cause().message()));
          else
            removalCause_ = FirestoreError(QStringLiteral("cancelled"),
                                           QStringLiteral("the server ended the live query"));
          return Event::Removed;
        case v1::TargetChange::CURRENT:
          if (!concerns(change.target_ids())) return Event::None;
          // Being current publishes nothing by itself; the buffered documents wait for the next
          // stream-wide NO_CHANGE with a read time.
          current_ = true;
          if (!token.isEmpty()) pendingResumeToken_ = token;
          return Event::None;
        case v1::TargetChange::RESET:
          if (!concerns(change.target_ids())) return Event::None;
          // The server sends the whole result again: the next consistent point replaces the
          // result. Documents received since the last consistent point are kept for it: the
          // emulator can place a reset between the documents of a result and its CURRENT.
          replacePending_ = true;
          current_ = false;
          return Event::None;
        default:
          return Event::None;
      }
    }
    case v1::ListenResponse::kDocumentChange: {
      const v1::DocumentChange& change = response.document_change();
      const QString name = QString::fromStdString(change.document().name());
      // Here an empty list means no target, unlike in concerns, because the message carries two
      // lists and this target may stand in the other one. The local variable hides the method's
      // name, hence the explicit this.
      if (contains(change.target_ids(), targetId_))
        this->change(name, &change.document(), &decoded);
      else if (contains(change.removed_target_ids(), targetId_))
        this->change(name, nullptr);
      return Event::None;
    }
    // A deleted document and one that merely left the result are buffered alike, as absent.
    case v1::ListenResponse::kDocumentDelete:
      if (concerns(response.document_delete().removed_target_ids()))
        change(QString::fromStdString(response.document_delete().document()), nullptr);
      return Event::None;
    case v1::ListenResponse::kDocumentRemove:
      if (concerns(response.document_remove().removed_target_ids()))
        change(QString::fromStdString(response.document_remove().document()), nullptr);
      return Event::None;
    case v1::ListenResponse::kFilter: {
      if (response.filter().target_id() != targetId_) return Event::None;
      // Counts the result as it would be if pending_ were applied now. With a and b in documents_,
      // b buffered as removed and c as new, the map holds a, b (false) and c, which gives 2. While
      // a replacement is pending the old documents do not count, since they will be dropped.
      std::map<QString, bool> present;
      if (!replacePending_)
        for (const auto& [path, data] : documents_) present[path] = true;
      for (const auto& [path, received] : pending_) present[path] = received.present();
      const auto count = std::count_if(present.begin(), present.end(),
                                       [](const auto& entry) { return entry.second; });
      return count == response.filter().count() ? Event::None : Event::ExistenceMismatch;
    }
    case v1::ListenResponse::RESPONSE_TYPE_NOT_SET:
      break;
  }
  return Event::None;
}

// Merges the buffered changes into the existing result, leaving documents that were not mentioned
// as they are. lastChanged_ receives only paths whose data really differs.
void WatchTarget::applyPending() {
  for (auto& [path, received] : pending_) {
    if (received.same) continue;
    const auto found = documents_.find(path);
    if (received.data) {
      // The time is stored before the data is compared, so a document rewritten with equal
      // contents is still recognised by its new time when it is sent again.
      if (received.updateTime)
        updateTimes_.insert(path, *received.updateTime);
      else
        updateTimes_.remove(path);
      if (found != documents_.end() && found->second == *received.data) continue;
      documents_[path] = std::move(*received.data);
    } else {
      // Removing a document the result does not hold is no change.
      if (found == documents_.end()) continue;
      documents_.erase(found);
      updateTimes_.remove(path);
    }
    lastChanged_.push_back(path);
  }
}

// The result is the documents received since the reset; what differs from the previous one is
// found in one walk over both (both are ordered by path). Documents sent again unchanged keep
// their data: nothing of the result is copied.
void WatchTarget::replaceDocuments() {
  // Example: with a, b and d held, and b unchanged and c new in pending_, the walk drops a, keeps
  // b, adds c and drops d, so lastChanged_ gets a, c and d.
  std::map<QString, MapValue> next;
  QHash<QString, Timestamp> times;
  times.reserve(static_cast<qsizetype>(pending_.size()));
  auto before = documents_.begin();
  auto after = pending_.begin();
  // Keeps after on a present entry or at the end. A path buffered as removed is thereby treated as
  // not received, and its old document is dropped like any other that was not sent.
  const auto skipAbsent = [&] {
    while (after != pending_.end() && !after->second.present()) ++after;
  };
  skipAbsent();
  while (before != documents_.end() || after != pending_.end()) {
    // The old path has no counterpart among the received ones, so the document has left the
    // result.
    if (after == pending_.end() || (before != documents_.end() && before->first < after->first)) {
      lastChanged_.push_back(before->first);
      ++before;
      continue;
    }
    Received& received = after->second;
    // Done for unchanged documents too: times replaces updateTimes_ as a whole, and a time left
    // out here would force a decoding at the next resend.
    if (received.updateTime) times.insert(after->first, *received.updateTime);
    if (before == documents_.end() || after->first < before->first) {
      // Only a document that was kept can arrive unchanged, so this one has its data.
      lastChanged_.push_back(after->first);
      next.emplace_hint(next.end(), after->first, std::move(*received.data));
    } else {
      if (received.same) {
        // Moving out of documents_ is fine because the map is replaced after the loop. Paths
        // arrive in ascending order, so the hint at the end keeps each insertion cheap.
        next.emplace_hint(next.end(), after->first, std::move(before->second));
      } else {
        if (!(before->second == *received.data)) lastChanged_.push_back(after->first);
        next.emplace_hint(next.end(), after->first, std::move(*received.data));
      }
      ++before;
    }
    ++after;
    skipAbsent();
  }
  documents_ = std::move(next);
  updateTimes_ = std::move(times);
}

// Call when a new stream begins. Whatever was buffered belongs to the old stream and is dropped,
// while documents_ and their update times stay, so the last consistent result remains available.
// With a resume token the server sends only what changed since, which is merged; without one it
// sends everything, so the result must be replaced.
void WatchTarget::streamRestarted() {
  pending_.clear();
  pendingResumeToken_.clear();
  current_ = false;
  replacePending_ = resumeToken_.isEmpty();
  removalCause_.reset();
}

void WatchTarget::resetResult() {
  // Cleared first, because streamRestarted reads the token to decide on a replacement. The old
  // documents stay in place until the next consistent point.
  resumeToken_.clear();
  streamRestarted();
}

bool matches(const Query& query, const QString& path) {
  // A document directly in the collection: the collection's path, "/", and one segment.
  const QString& collection = query.collectionPath;
  // For the collection "rooms", "rooms/a" matches; "rooms/" has no segment after the slash,
  // "rooms2/a" has another character where the slash must be, and "rooms/a/messages/m" has a
  // further slash. The size check comes first and keeps at() within the path.
  return path.size() > collection.size() + 1 && path.startsWith(collection) &&
         path.at(collection.size()) == u'/' && path.indexOf(u'/', collection.size() + 1) < 0;
}

bool touches(const Query& query, const PendingBatch& batch) {
  return std::any_of(batch.writes.begin(), batch.writes.end(),
                     [&](const WriteBatch::Set& set) { return matches(query, set.path); });
}

namespace {

int compareText(const QString& left, const QString& right) {
  // Goes through compareValues so that path segments sort by the same text order as field values,
  // not by QString's own operator.
  return compareValues(Value(left), Value(right));
}

// Compares segment by segment, since comparing whole strings would let the slash take part as a
// character: "a-b/c" would sort before "a/b", because the hyphen has a lower code than the slash.
// If all shared segments are equal, the shorter path comes first.
int comparePaths(const QString& left, const QString& right) {
  const QStringList l = left.split('/');
  const QStringList r = right.split('/');
  for (qsizetype i = 0; i < std::min(l.size(), r.size()); ++i)
    if (const int c = compareText(l[i], r[i])) return c;
  return l.size() < r.size() ? -1 : (l.size() > r.size() ? 1 : 0);
}

}  // namespace

namespace {

// The query's order: by each ordering field in its direction, then by path in the direction of the
// last ordering field. `keyA(f)` and `keyB(f)` give each document's value of ordering field f.
template <typename KeyA, typename KeyB>
bool inQueryOrder(const Query& query, KeyA keyA, const QString& pathA, KeyB keyB, const QString& pathB) {
  for (std::size_t f = 0; f < query.orderBy.size(); ++f) {
    // Both keys are dereferenced unchecked: callers must pass only documents that have every
    // ordering field.
    const int c = compareValues(*keyA(f), *keyB(f));
    if (c != 0) return query.orderBy[f].second == Direction::Ascending ? c < 0 : c > 0;
  }
  // Without ordering fields the path order is ascending. Since paths are unique within a result,
  // this tie-break makes the order total and independent of the input order.
  const bool lastDescending = !query.orderBy.empty() && query.orderBy.back().second == Direction::Descending;
  const int c = comparePaths(pathA, pathB);
  return lastDescending ? c > 0 : c < 0;
}

}  // namespace

// Order test for two single documents, used to find an insertion place. It must agree with
// sortInOrder, which is why both go through inQueryOrder. Both documents need all the ordering
// fields.
bool comesBefore(const Query& query, const DocumentSnapshot& a, const DocumentSnapshot& b) {
  return inQueryOrder(
      query, [&](std::size_t f) { return wire::fieldValue(a.data, query.orderBy[f].first); }, a.path,
      [&](std::size_t f) { return wire::fieldValue(b.data, query.orderBy[f].first); }, b.path);
}

namespace {

// Sorts documents into the query's order, leaving out those without an ordering field (as the
// server does). Each document's ordering values are looked up once, for both, not at each of the
// n log n comparisons of a long result.
void sortInOrder(const Query& query, std::vector<DocumentSnapshot>& documents) {
  const std::size_t fields = query.orderBy.size();
  const std::size_t count = documents.size();
  // One flat table with a row per document: with 3 ordering fields, field 1 of document 2 is at 2
  // * 3 + 1 = 7. A row cut short by a missing field is not read, because its index does not enter
  // order.
  std::vector<const Value*> keys(count * fields);
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    bool complete = true;
    for (std::size_t f = 0; f < fields && complete; ++f) {
      keys[i * fields + f] = wire::fieldValue(documents[i].data, query.orderBy[f].first);
      complete = keys[i * fields + f] != nullptr;
    }
    if (complete) order.push_back(i);
  }
  // Sorts indices rather than documents. The keys point into the documents' data, so the documents
  // must stay where they are until the sort is done.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return inQueryOrder(
        query, [&](std::size_t f) { return keys[a * fields + f]; }, documents[a].path,
        [&](std::size_t f) { return keys[b * fields + f]; }, documents[b].path);
  });
  std::vector<DocumentSnapshot> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(std::move(documents[i]));
  documents = std::move(sorted);
}

bool hasOrderingFields(const Query& query, const MapValue& data) {
  return std::all_of(query.orderBy.begin(), query.orderBy.end(), [&](const auto& order) {
    return wire::fieldValue(data, order.first) != nullptr;
  });
}

}  // namespace

// Computes for one path what view computes for the whole result, and has to apply the same filter,
// writes and ordering-field rule, or an incremental update would drift from a full one. Returns
// nothing if the document is not in the result.
std::optional<DocumentSnapshot> documentOf(const Query& query, const QString& path,
                                           const std::map<QString, MapValue>& server,
                                           const std::list<PendingBatch>& batches) {
  if (!matches(query, path)) return std::nullopt;
  std::optional<MapValue> data;
  if (const auto found = server.find(path); found != server.end()) data = found->second;
  bool pending = false;
  // Batches apply in list order, each write building on the outcome of the one before. The
  // document counts as pending as soon as one write names it, even if the data ends up equal.
  for (const PendingBatch& batch : batches) {
    for (const WriteBatch::Set& set : batch.writes) {
      if (set.path != path) continue;
      data = wire::applySet(data, set);
      pending = true;
    }
  }
  // A pending write can add the ordering field a server document lacks, or create the document, so
  // this test must follow the writes.
  if (!data || !hasOrderingFields(query, *data)) return std::nullopt;
  return DocumentSnapshot{path, true, std::move(*data), pending};
}

std::vector<DocumentSnapshot> view(const Query& query, const std::map<QString, MapValue>& server,
                                   const std::list<PendingBatch>& batches) {
  if (std::none_of(batches.begin(), batches.end(), [&query](const PendingBatch& b) { return touches(query, b); })) {
    // The server's documents alone, copied once.
    std::vector<DocumentSnapshot> result;
    result.reserve(server.size());
    for (const auto& [path, data] : server)
      if (matches(query, path)) result.push_back({path, true, data, false});
    sortInOrder(query, result);
    return result;
  }
  // Holds each document's data with its pending flag. Writes to paths the server has not sent
  // create an entry, so a new local document shows at once.
  std::map<QString, std::pair<MapValue, bool>> documents;
  for (const auto& [path, data] : server)
    if (matches(query, path)) documents.emplace(path, std::make_pair(data, false));
  for (const PendingBatch& batch : batches) {
    for (const WriteBatch::Set& set : batch.writes) {
      if (!matches(query, set.path)) continue;
      auto found = documents.find(set.path);
      // An empty base tells applySet that there is no document yet to build on.
      std::optional<MapValue> base;
      if (found != documents.end()) base = found->second.first;
      documents[set.path] = {wire::applySet(base, set), true};
    }
  }

  std::vector<DocumentSnapshot> result;
  result.reserve(documents.size());
  for (auto& [path, entry] : documents) result.push_back({path, true, std::move(entry.first), entry.second});
  sortInOrder(query, result);
  return result;
}

// Lists the steps that turn before into after. The indices of each change refer to the list as the
// earlier changes have left it, so they must be applied in order. For [a, b, c] to [c, a]: b is
// removed at 1, then c moves from 1 to 0, and a is already in place.
std::vector<DocumentChange> changesBetween(const std::vector<DocumentSnapshot>& before,
                                           const std::vector<DocumentSnapshot>& after) {
  std::vector<DocumentChange> changes;
  QHash<QString, int> afterIndex;
  afterIndex.reserve(static_cast<qsizetype>(after.size()));
  for (size_t i = 0; i < after.size(); ++i) afterIndex.insert(after[i].path, static_cast<int>(i));
  QHash<QString, int> beforeIndex;
  beforeIndex.reserve(static_cast<qsizetype>(before.size()));

  // Removals first, each index counted in the list as it shrinks.
  std::vector<const DocumentSnapshot*> working;
  working.reserve(std::max(before.size(), after.size()));
  for (const DocumentSnapshot& document : before) {
    if (afterIndex.contains(document.path)) {
      beforeIndex.insert(document.path, 0);
      working.push_back(&document);
    } else {
      // The size of working is the number of survivors before this document, which is its index
      // once the earlier removals are done. Removing b and c from [a, b, c, d] reports index 1
      // both times.
      changes.push_back({DocumentChange::Type::Removed, document, static_cast<int>(working.size()), -1});
    }
  }

  // Then additions and modifications in the new order.
  for (size_t i = 0; i < after.size(); ++i) {
    const DocumentSnapshot& document = after[i];
    const int at = static_cast<int>(i);
    // Everything before i already matches the new list. A document in its place is reported only
    // if its data differs; a change of the pending flag alone yields no entry.
    if (i < working.size() && working[i]->path == document.path) {
      if (!(working[i]->data == document.data))
        changes.push_back({DocumentChange::Type::Modified, document, at, at});
      working[i] = &document;
      continue;
    }
    if (!beforeIndex.contains(document.path)) {
      working.insert(working.begin() + at, &document);
      changes.push_back({DocumentChange::Type::Added, document, -1, at});
      continue;
    }
    // The search can start at this position, since the places before it hold other, already
    // settled documents. A pure move is reported as modified even when the data is equal.
    auto found = std::find_if(working.begin() + at, working.end(),
                              [&](const DocumentSnapshot* d) { return d->path == document.path; });
    const int from = static_cast<int>(found - working.begin());
    working.erase(found);
    working.insert(working.begin() + at, &document);
    changes.push_back({DocumentChange::Type::Modified, document, from, at});
  }
  return changes;
}

// The number of marked paths above which a full computation is used: 64, or a sixteenth of the
// list once that is larger. 1000 documents give 64, 3200 give 200.
qsizetype ShownResult::many() const {
  return static_cast<qsizetype>(std::max<std::size_t>(64, documents_.size() / 16));
}

// Must be called for each path whose server data or pending writes changed, before the next
// update, because the incremental way looks at no other paths. Past the limit the single paths are
// forgotten and only whole_ remains.
void ShownResult::markChanged(const QString& path) {
  // The whole result is computed anew next: which documents changed does not matter.
  if (!shown_ || whole_) return;
  marked_.insert(path);
  if (marked_.size() > many()) {
    whole_ = true;
    marked_.clear();
  }
}

// Brings the stored list up to date and returns the steps from the previous one. Their indices
// follow the same rule as in changesBetween, whichever way the list is computed.
std::vector<DocumentChange> ShownResult::update(const std::map<QString, MapValue>& server,
                                                const std::list<PendingBatch>& batches) {
  // The first result, and a change of many documents at once, are computed whole.
  if (!shown_ || whole_ || marked_.size() > many()) {
    whole_ = false;
    std::vector<DocumentSnapshot> next = view(query_, server, batches);
    std::vector<DocumentChange> changes;
    // With nothing shown before, each document is an addition at its final index, so no comparison
    // is needed.
    if (documents_.empty()) {
      changes.reserve(next.size());
      for (std::size_t i = 0; i < next.size(); ++i)
        changes.push_back({DocumentChange::Type::Added, next[i], -1, static_cast<int>(i)});
    } else {
      changes = changesBetween(documents_, next);
    }
    documents_ = std::move(next);
    paths_.clear();
    paths_.reserve(static_cast<qsizetype>(documents_.size()));
    for (const DocumentSnapshot& document : documents_) paths_.insert(document.path);
    marked_.clear();
    shown_ = true;
    return changes;
  }

  std::vector<DocumentChange> changes;
  const auto less = [this](const DocumentSnapshot& a, const DocumentSnapshot& b) { return comesBefore(query_, a, b); };
  for (const QString& path : std::as_const(marked_)) {
    std::optional<DocumentSnapshot> now = documentOf(query_, path, server, batches);
    int from = -1;
    // The set spares documents that are not shown the linear search; it must hold exactly the
    // paths in documents_.
    if (paths_.contains(path)) {
      // Marked documents are mostly recent ones; a chat keeps those first.
      const auto found = std::find_if(documents_.begin(), documents_.end(),
                                      [&path](const DocumentSnapshot& d) { return d.path == path; });
      from = static_cast<int>(found - documents_.begin());
    }
    if (from < 0 && !now) continue;
    // Equal data means equal ordering values, so the position stands. Only the pending flag is
    // refreshed, without a reported change, as in changesBetween.
    if (from >= 0 && now && documents_[static_cast<std::size_t>(from)].data == now->data) {
      documents_[static_cast<std::size_t>(from)].hasPendingWrites = now->hasPendingWrites;
      continue;
    }
    if (from >= 0) {
      if (!now) changes.push_back({DocumentChange::Type::Removed, documents_[static_cast<std::size_t>(from)], from, -1});
      // The old version must go before the new place is sought: lower_bound needs a list sorted by
      // current values, and the target index counts without it. Moving a to the end of [a, b, c]
      // gives from 0, then 2 in [b, c].
      documents_.erase(documents_.begin() + from);
      paths_.remove(path);
    }
    if (!now) continue;
    const auto place = std::lower_bound(documents_.begin(), documents_.end(), *now, less);
    const int to = static_cast<int>(place - documents_.begin());
    documents_.insert(place, *now);
    paths_.insert(path);
    if (from >= 0)
      changes.push_back({DocumentChange::Type::Modified, std::move(*now), from, to});
    else
      changes.push_back({DocumentChange::Type::Added, std::move(*now), -1, to});
  }
  marked_.clear();
  return changes;
}

}  // namespace firestore::live
