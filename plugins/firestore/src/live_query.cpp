#include "live_query.h"

#include <QHash>

#include <algorithm>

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

void WatchTarget::change(const std::string& name, std::optional<MapValue> data) {
  const QString path = wire::pathOfName(database_, QString::fromStdString(name));
  if (path.isEmpty()) return;
  pending_[path] = std::move(data);
}

WatchTarget::Event WatchTarget::apply(const v1::ListenResponse& response) {
  switch (response.response_type_case()) {
    case v1::ListenResponse::kTargetChange: {
      const v1::TargetChange& change = response.target_change();
      const QByteArray token(change.resume_token().data(),
                             static_cast<qsizetype>(change.resume_token().size()));
      switch (change.target_change_type()) {
        case v1::TargetChange::NO_CHANGE:
          if (!change.target_ids().empty()) {
            if (contains(change.target_ids(), targetId_) && !token.isEmpty())
              pendingResumeToken_ = token;
            return Event::None;
          }
          if (!current_) return Event::None;
          if (!token.isEmpty()) pendingResumeToken_ = token;
          if (!change.has_read_time()) return Event::None;
          // A consistent point: every change received so far belongs to the new result.
          if (replacePending_) documents_.clear();
          for (auto& [path, data] : pending_) {
            if (data)
              documents_[path] = std::move(*data);
            else
              documents_.erase(path);
          }
          pending_.clear();
          replacePending_ = false;
          readTime_ = wire::timestampFromProto(change.read_time());
          if (!pendingResumeToken_.isEmpty()) resumeToken_ = pendingResumeToken_;
          return Event::Consistent;
        case v1::TargetChange::ADD:
          return Event::None;
        case v1::TargetChange::REMOVE:
          if (!concerns(change.target_ids())) return Event::None;
          if (change.has_cause() && change.cause().code() != 0)
            removalCause_ = FirestoreError(wire::statusCodeName(change.cause().code()),
                                           QString::fromStdString(change.cause().message()));
          else
            removalCause_ = FirestoreError(QStringLiteral("cancelled"),
                                           QStringLiteral("the server ended the live query"));
          return Event::Removed;
        case v1::TargetChange::CURRENT:
          if (!concerns(change.target_ids())) return Event::None;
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
      if (contains(change.target_ids(), targetId_))
        this->change(change.document().name(), wire::fieldsFromProto(change.document().fields()));
      else if (contains(change.removed_target_ids(), targetId_))
        this->change(change.document().name(), std::nullopt);
      return Event::None;
    }
    case v1::ListenResponse::kDocumentDelete:
      if (concerns(response.document_delete().removed_target_ids()))
        change(response.document_delete().document(), std::nullopt);
      return Event::None;
    case v1::ListenResponse::kDocumentRemove:
      if (concerns(response.document_remove().removed_target_ids()))
        change(response.document_remove().document(), std::nullopt);
      return Event::None;
    case v1::ListenResponse::kFilter: {
      if (response.filter().target_id() != targetId_) return Event::None;
      std::map<QString, bool> present;
      if (!replacePending_)
        for (const auto& [path, data] : documents_) present[path] = true;
      for (const auto& [path, data] : pending_) present[path] = data.has_value();
      const auto count = std::count_if(present.begin(), present.end(),
                                       [](const auto& entry) { return entry.second; });
      return count == response.filter().count() ? Event::None : Event::ExistenceMismatch;
    }
    case v1::ListenResponse::RESPONSE_TYPE_NOT_SET:
      break;
  }
  return Event::None;
}

void WatchTarget::streamRestarted() {
  pending_.clear();
  pendingResumeToken_.clear();
  current_ = false;
  replacePending_ = resumeToken_.isEmpty();
  removalCause_.reset();
}

void WatchTarget::resetResult() {
  resumeToken_.clear();
  streamRestarted();
}

bool matches(const Query& query, const QString& path) {
  return path.section('/', 0, -2) == query.collectionPath;
}

bool touches(const Query& query, const PendingBatch& batch) {
  return std::any_of(batch.writes.begin(), batch.writes.end(),
                     [&](const WriteBatch::Set& set) { return matches(query, set.path); });
}

namespace {

int compareText(const QString& left, const QString& right) {
  return compareValues(Value(left), Value(right));
}

int comparePaths(const QString& left, const QString& right) {
  const QStringList l = left.split('/');
  const QStringList r = right.split('/');
  for (qsizetype i = 0; i < std::min(l.size(), r.size()); ++i)
    if (const int c = compareText(l[i], r[i])) return c;
  return l.size() < r.size() ? -1 : (l.size() > r.size() ? 1 : 0);
}

}  // namespace

std::vector<DocumentSnapshot> view(const Query& query, const std::map<QString, MapValue>& server,
                                   const std::list<PendingBatch>& batches) {
  std::map<QString, std::pair<MapValue, bool>> documents;
  for (const auto& [path, data] : server)
    if (matches(query, path)) documents.emplace(path, std::make_pair(data, false));
  for (const PendingBatch& batch : batches) {
    for (const WriteBatch::Set& set : batch.writes) {
      if (!matches(query, set.path)) continue;
      auto found = documents.find(set.path);
      std::optional<MapValue> base;
      if (found != documents.end()) base = found->second.first;
      documents[set.path] = {wire::applySet(base, set), true};
    }
  }

  std::vector<DocumentSnapshot> result;
  result.reserve(documents.size());
  for (auto& [path, entry] : documents) {
    const bool ordered = std::all_of(query.orderBy.begin(), query.orderBy.end(), [&](const auto& order) {
      return wire::fieldValue(entry.first, order.first) != nullptr;
    });
    if (!ordered) continue;
    result.push_back({path, true, std::move(entry.first), entry.second});
  }

  const bool lastDescending = !query.orderBy.empty() && query.orderBy.back().second == Direction::Descending;
  std::stable_sort(result.begin(), result.end(), [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
    for (const auto& [field, direction] : query.orderBy) {
      const int c = compareValues(*wire::fieldValue(a.data, field), *wire::fieldValue(b.data, field));
      if (c != 0) return direction == Direction::Ascending ? c < 0 : c > 0;
    }
    const int c = comparePaths(a.path, b.path);
    return lastDescending ? c > 0 : c < 0;
  });
  return result;
}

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
      changes.push_back({DocumentChange::Type::Removed, document, static_cast<int>(working.size()), -1});
    }
  }

  // Then additions and modifications in the new order.
  for (size_t i = 0; i < after.size(); ++i) {
    const DocumentSnapshot& document = after[i];
    const int at = static_cast<int>(i);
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
    auto found = std::find_if(working.begin() + at, working.end(),
                              [&](const DocumentSnapshot* d) { return d->path == document.path; });
    const int from = static_cast<int>(found - working.begin());
    working.erase(found);
    working.insert(working.begin() + at, &document);
    changes.push_back({DocumentChange::Type::Modified, document, from, at});
  }
  return changes;
}

}  // namespace firestore::live
