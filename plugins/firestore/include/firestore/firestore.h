#pragma once

// Cloud Firestore: document look-ups, atomic write batches (whole or merged sets, server time
// stamps) and live ordered queries of the default Firebase app's default database.
//
// Writes show at once in the live queries they touch, marked as pending, and are withdrawn when
// their commit fails. Live queries survive dropped streams: they resume where they stopped.

#include <engine/engine.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace firestore {

// A point in time as Firestore keeps it: seconds since the epoch and nanoseconds.
struct Timestamp {
  qint64 seconds = 0;
  qint32 nanos = 0;
  static Timestamp fromDateTime(const QDateTime& time);
  static Timestamp now();
  // In local time; precision below the millisecond is dropped.
  QDateTime toDateTime() const;
  auto operator<=>(const Timestamp&) const = default;
};

struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const GeoPoint&) const = default;
};

// A reference to another document, as its full resource name.
struct Reference {
  QString name;
  bool operator==(const Reference&) const = default;
};

// Written in place of a value: the server's time when the write is committed. Reads of a pending
// write show it as null until the server's value arrives.
struct ServerTimestamp {
  bool operator==(const ServerTimestamp&) const = default;
};

class Value;
using ArrayValue = std::vector<Value>;

// Fields by name, in the order of their names: a document's data, or a map inside it. Implicitly
// shared like Qt's containers: a copy costs a reference, and the fields are copied only when a
// shared map is changed. A long result is handed from the stream to the shown result and to its
// changes without copying a document. The interface is std::map's.
class MapValue {
 public:
  using Map = std::map<QString, Value>;
  using key_type = QString;
  using mapped_type = Value;
  using value_type = std::pair<const QString, Value>;
  using size_type = std::size_t;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  MapValue() = default;
  MapValue(std::initializer_list<value_type> fields);
  MapValue(Map fields);

  // Reading never copies the fields.
  const_iterator begin() const;
  const_iterator end() const;
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  const_iterator find(const QString& key) const;
  size_type count(const QString& key) const;
  bool contains(const QString& key) const { return count(key) != 0; }
  const Value& at(const QString& key) const;
  size_type size() const;
  bool empty() const { return size() == 0; }

  // Changing, and the non-const iterators, copy the fields first when they are shared.
  iterator begin();
  iterator end();
  iterator find(const QString& key);
  Value& operator[](const QString& key);
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args);
  template <class... Args>
  std::pair<iterator, bool> insert_or_assign(const QString& key, Args&&... args);
  size_type erase(const QString& key);
  void clear() { fields_.reset(); }

  bool operator==(const MapValue& other) const;
  // The fields as std::map.
  const Map& fields() const;

 private:
  Map& detached();
  std::shared_ptr<Map> fields_;  // none while empty
};

// One field value of a document.
class Value {
 public:
  enum class Kind {
    Null, Boolean, Integer, Double, Timestamp, String, Bytes, Reference, GeoPoint, Array, Map,
    ServerTimestamp
  };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : value_(value) {}
  Value(int value) : value_(static_cast<qint64>(value)) {}
  Value(qint64 value) : value_(value) {}
  Value(double value) : value_(value) {}
  Value(const char* value) : value_(QString::fromUtf8(value)) {}
  Value(QString value) : value_(std::move(value)) {}
  Value(QByteArray value) : value_(std::move(value)) {}
  Value(firestore::Timestamp value) : value_(value) {}
  Value(firestore::GeoPoint value) : value_(value) {}
  Value(firestore::Reference value) : value_(std::move(value)) {}
  Value(ArrayValue value) : value_(std::move(value)) {}
  Value(MapValue value) : value_(std::move(value)) {}
  Value(firestore::ServerTimestamp value) : value_(value) {}

  static Value serverTimestamp() { return Value(firestore::ServerTimestamp{}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // The value when it is of that kind, else null.
  const bool* asBoolean() const { return std::get_if<bool>(&value_); }
  const qint64* asInteger() const { return std::get_if<qint64>(&value_); }
  const double* asDouble() const { return std::get_if<double>(&value_); }
  const firestore::Timestamp* asTimestamp() const { return std::get_if<firestore::Timestamp>(&value_); }
  const QString* asString() const { return std::get_if<QString>(&value_); }
  const QByteArray* asBytes() const { return std::get_if<QByteArray>(&value_); }
  const firestore::Reference* asReference() const { return std::get_if<firestore::Reference>(&value_); }
  const firestore::GeoPoint* asGeoPoint() const { return std::get_if<firestore::GeoPoint>(&value_); }
  const ArrayValue* asArray() const { return std::get_if<ArrayValue>(&value_); }
  const MapValue* asMap() const { return std::get_if<MapValue>(&value_); }

  // Exact equality: 1 and 1.0 are different values.
  bool operator==(const Value& other) const { return value_ == other.value_; }

  // A short readable form for logs and test messages.
  QString toDebugString() const;

 private:
  std::variant<std::monostate, bool, qint64, double, firestore::Timestamp, QString, QByteArray,
               firestore::Reference, firestore::GeoPoint, ArrayValue, MapValue,
               firestore::ServerTimestamp>
      value_;
};

inline const MapValue::Map& MapValue::fields() const {
  static const Map empty;
  return fields_ ? *fields_ : empty;
}
inline MapValue::MapValue(std::initializer_list<value_type> fields)
    : fields_(fields.size() ? std::make_shared<Map>(fields) : nullptr) {}
inline MapValue::MapValue(Map fields)
    : fields_(fields.empty() ? nullptr : std::make_shared<Map>(std::move(fields))) {}
inline MapValue::const_iterator MapValue::begin() const { return fields().begin(); }
inline MapValue::const_iterator MapValue::end() const { return fields().end(); }
inline MapValue::const_iterator MapValue::find(const QString& key) const { return fields().find(key); }
inline MapValue::size_type MapValue::count(const QString& key) const { return fields().count(key); }
inline const Value& MapValue::at(const QString& key) const { return fields().at(key); }
inline MapValue::size_type MapValue::size() const { return fields_ ? fields_->size() : 0; }
inline MapValue::iterator MapValue::begin() { return detached().begin(); }
inline MapValue::iterator MapValue::end() { return detached().end(); }
inline MapValue::iterator MapValue::find(const QString& key) { return detached().find(key); }
inline Value& MapValue::operator[](const QString& key) { return detached()[key]; }
template <class... Args>
std::pair<MapValue::iterator, bool> MapValue::emplace(Args&&... args) {
  return detached().emplace(std::forward<Args>(args)...);
}
template <class... Args>
std::pair<MapValue::iterator, bool> MapValue::insert_or_assign(const QString& key, Args&&... args) {
  return detached().insert_or_assign(key, std::forward<Args>(args)...);
}
inline MapValue::size_type MapValue::erase(const QString& key) { return fields_ ? detached().erase(key) : 0; }
inline bool MapValue::operator==(const MapValue& other) const {
  return fields_ == other.fields_ || fields() == other.fields();
}
inline MapValue::Map& MapValue::detached() {
  if (!fields_)
    fields_ = std::make_shared<Map>();
  else if (fields_.use_count() > 1)
    fields_ = std::make_shared<Map>(*fields_);
  return *fields_;
}

// Firestore's order of values: null, booleans, numbers (integers and doubles compared by value,
// NaN first), time stamps, texts (by UTF-8 bytes), bytes, references, geographic points, arrays,
// maps. Negative, zero or positive.
int compareValues(const Value& left, const Value& right);

// A failure reported by Firestore or on the way to it. `code` is the lower-case status name
// ("permission-denied", "unavailable", "not-found", "invalid-argument", ...).
class FirestoreError : public std::runtime_error {
 public:
  FirestoreError(QString code, QString message);
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }

 private:
  QString code_;
  QString message_;
};

// A document as read: its path ("chats/1_2"), whether it exists, its fields, and whether it shows
// a local write that the server has not confirmed yet.
struct DocumentSnapshot {
  QString path;
  bool exists = false;
  MapValue data;
  bool hasPendingWrites = false;
  // The last segment of the path.
  QString id() const;
};

enum class Direction { Ascending, Descending };

// The documents of one collection in the given order. Documents that lack an ordering field are
// not part of the result, as on the server.
struct Query {
  QString collectionPath;
  std::vector<std::pair<QString, Direction>> orderBy;

  Query orderedBy(QString field, Direction direction = Direction::Ascending) const;
};

struct DocumentChange {
  enum class Type { Added, Modified, Removed };
  Type type = Type::Added;
  DocumentSnapshot document;
  // Positions before and after the change; applied in order, the changes turn the previous
  // snapshot's documents into this one's. -1 where there is none (added, removed).
  int oldIndex = -1;
  int newIndex = -1;
};

// One state of a live query: every document in the query's order, and what changed since the
// previous snapshot of the same query.
struct QuerySnapshot {
  std::vector<DocumentSnapshot> documents;
  std::vector<DocumentChange> changes;
  bool hasPendingWrites = false;
  // True while the live stream has not confirmed the documents (not yet connected, or
  // reconnecting).
  bool fromCache = false;
};

struct SetOptions {
  // Merge: only the given fields are written, the document's other fields are kept. Without it
  // the document is replaced whole.
  bool merge = false;
};

// Writes committed together: all of them or none.
class WriteBatch {
 public:
  struct Set {
    QString path;
    MapValue data;
    SetOptions options;
  };

  WriteBatch& set(QString documentPath, MapValue data, SetOptions options = {});
  const std::vector<Set>& writes() const { return writes_; }
  bool isEmpty() const { return writes_.empty(); }

 private:
  std::vector<Set> writes_;
};

// A live query, running while this object lives. Its signals come on the UI thread: each new
// state of the result, and once, when the query stops for good (a denied or invalid query), its
// failure. Dropped connections are no failure: the query resumes by itself. Whoever receives the
// signals may destroy the query from inside them; no signal comes after that.
class LiveQuery : public QObject {
  Q_OBJECT

 public:
  explicit LiveQuery(Query query, QObject* parent = nullptr);
  ~LiveQuery() override;
  const Query& query() const { return query_; }

 signals:
  // The documents are lent for the time of the signal: a receiver copies what it keeps.
  void snapshotReady(const firestore::QuerySnapshot& snapshot);
  void failed(const firestore::FirestoreError& error);

 private:
  Query query_;
};

class Firestore : public engine::Component {
 public:
  // The document at the path; a missing document has exists = false. Throws FirestoreError.
  virtual QCoro::Task<DocumentSnapshot> getDocument(QString documentPath) = 0;
  // One set, committed on its own. Throws FirestoreError.
  virtual QCoro::Task<> setDocument(QString documentPath, MapValue data, SetOptions options = {}) = 0;
  // Commits the batch atomically. Its writes show at once in the live queries; a failed commit
  // withdraws them and throws FirestoreError.
  virtual QCoro::Task<> commit(WriteBatch batch) = 0;
  // Starts a live query; its first snapshot comes from the event loop, never from inside this
  // call. Throws FirestoreError("invalid-argument") for a path that names no collection.
  virtual std::unique_ptr<LiveQuery> listen(Query query) = 0;
};

// A new random document id: 20 letters and digits.
QString autoId();

// The resource name of the database of a project: "projects/<id>/databases/(default)".
QString databaseName(const QString& projectId);

// Throws FirestoreError("invalid-argument") unless the path names a document (an even number of
// non-empty segments) or, for the second, a collection (an odd number).
void checkDocumentPath(const QString& path);
void checkCollectionPath(const QString& path);

}  // namespace firestore
