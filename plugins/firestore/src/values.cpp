// Values, their order, paths and ids: the parts of the Firestore client that need no connection.

#include <firestore/firestore.h>

#include <QRandomGenerator>
#include <QTimeZone>

#include <cmath>

namespace firestore {

// Keeps nanos from 0 up to 999000000 also for times before 1970: seconds is rounded down and the
// rest counts forward from it. QDateTime holds whole milliseconds, so nothing finer comes out, and
// now() is no finer either.
Timestamp Timestamp::fromDateTime(const QDateTime& time) {
  const qint64 ms = time.toMSecsSinceEpoch();
  qint64 seconds = ms / 1000;
  qint64 rest = ms % 1000;
  // Integer division truncates toward zero, so -1500 ms gives -1 s and -500 ms; borrowing one
  // second turns that into -2 s and 500000000 ns.
  if (rest < 0) {
    rest += 1000;
    seconds -= 1;
  }
  return {seconds, static_cast<qint32>(rest * 1000000)};
}

Timestamp Timestamp::now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }

LiveQuery::LiveQuery(Query query, QObject* parent) : QObject(parent), query_(std::move(query)) {}

LiveQuery::~LiveQuery() = default;

// Nanoseconds below a whole millisecond are cut off, so going through QDateTime and back can yield
// an earlier Timestamp than the one started from. Only the display zone becomes local; the instant
// stays.
QDateTime Timestamp::toDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanos / 1000000).toLocalTime();
}

namespace {

// The rank of a kind in Firestore's order; integers and doubles share one.
int rank(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Boolean: return 1;
    // With one rank for both, 1 and 1.5 meet in compareNumbers instead of being ordered by their
    // kind.
    case Value::Kind::Integer:
    case Value::Kind::Double: return 2;
    case Value::Kind::Timestamp: return 3;
    case Value::Kind::ServerTimestamp: return 4;  // never on the server; after times, as pending
    case Value::Kind::String: return 5;
    case Value::Kind::Bytes: return 6;
    case Value::Kind::Reference: return 7;
    case Value::Kind::GeoPoint: return 8;
    case Value::Kind::Array: return 9;
    case Value::Kind::Map: return 10;
  }
  return 11;
}

template <class T>
int sign(const T& left, const T& right) {
  return left < right ? -1 : (right < left ? 1 : 0);
}

int compareNumbers(const Value& left, const Value& right) {
  const qint64* li = left.asInteger();
  const qint64* ri = right.asInteger();
  // Two integers are compared without a detour through double, where 9007199254740992 and
  // 9007199254740993 would become the same number.
  if (li && ri) return sign(*li, *ri);
  const double l = li ? static_cast<double>(*li) : *left.asDouble();
  const double r = ri ? static_cast<double>(*ri) : *right.asDouble();
  // NaN equals itself and sorts before the other numbers. Without these two checks a NaN on either
  // side would reach the comparison below and give 1 both ways, which is no order a sort can work
  // with.
  if (std::isnan(l)) return std::isnan(r) ? 0 : -1;
  if (std::isnan(r)) return 1;
  if (l != r) return l < r ? -1 : 1;
  // Equal as doubles: an integer beyond double precision still orders by its exact value.
  if (li && !ri) return sign(*li, static_cast<qint64>(r));
  if (ri && !li) return sign(static_cast<qint64>(l), *ri);
  return 0;
}

int compareBytes(const QByteArray& left, const QByteArray& right) {
  // memcmp compares bytes as unsigned, so 0x80 comes after 0x7F. Only the common length is
  // compared; if that is equal, the shorter array comes first.
  const int c = std::memcmp(left.constData(), right.constData(),
                            static_cast<size_t>(std::min(left.size(), right.size())));
  if (c != 0) return c < 0 ? -1 : 1;
  return sign(left.size(), right.size());
}

}  // namespace

// A total order over values of different kinds: the rank decides first, and only values of equal
// rank are compared by content. The pointers dereferenced below rely on that, since each case asks
// for the kind it has just established on both sides.
int compareValues(const Value& left, const Value& right) {
  const int lr = rank(left.kind());
  const int rr = rank(right.kind());
  if (lr != rr) return sign(lr, rr);
  switch (left.kind()) {
    case Value::Kind::Null:
    case Value::Kind::ServerTimestamp:
      return 0;
    case Value::Kind::Boolean:
      return sign(*left.asBoolean(), *right.asBoolean());
    case Value::Kind::Integer:
    case Value::Kind::Double:
      return compareNumbers(left, right);
    case Value::Kind::Timestamp:
      return sign(*left.asTimestamp(), *right.asTimestamp());
    case Value::Kind::String:
      // UTF-8 bytes sort by code point, while QString's own UTF-16 order does not: U+1F600 starts
      // with the surrogate D83D and would come before U+FF5E, but as UTF-8 it starts with F0 and
      // comes after EF.
      return compareBytes(left.asString()->toUtf8(), right.asString()->toUtf8());
    case Value::Kind::Bytes:
      return compareBytes(*left.asBytes(), *right.asBytes());
    // Names are compared segment by segment, not as one string: '-' is a smaller byte than '/', so
    // a plain comparison would put "a-b/x" before "a/x", whereas here the segment "a" comes before
    // "a-b".
    case Value::Kind::Reference: {
      const QStringList l = left.asReference()->name.split('/');
      const QStringList r = right.asReference()->name.split('/');
      for (qsizetype i = 0; i < std::min(l.size(), r.size()); ++i)
        if (const int c = compareBytes(l[i].toUtf8(), r[i].toUtf8())) return c;
      return sign(l.size(), r.size());
    }
    case Value::Kind::GeoPoint: {
      const GeoPoint& l = *left.asGeoPoint();
      const GeoPoint& r = *right.asGeoPoint();
      // Latitude decides first. Wrapping the doubles in Value reuses the NaN handling of
      // compareNumbers.
      if (const int c = compareNumbers(Value(l.latitude), Value(r.latitude))) return c;
      return compareNumbers(Value(l.longitude), Value(r.longitude));
    }
    case Value::Kind::Array: {
      const ArrayValue& l = *left.asArray();
      const ArrayValue& r = *right.asArray();
      for (size_t i = 0; i < std::min(l.size(), r.size()); ++i)
        if (const int c = compareValues(l[i], r[i])) return c;
      return sign(l.size(), r.size());
    }
    case Value::Kind::Map: {
      const MapValue& l = *left.asMap();
      const MapValue& r = *right.asMap();
      auto li = l.begin();
      auto ri = r.begin();
      // Entries are compared in pairs, the key before its value: {a: 2} comes before {b: 1}. When
      // one map runs out with all pairs equal, the smaller one comes first, as {a: 1} before {a:
      // 1, b: 2}.
      for (; li != l.end() && ri != r.end(); ++li, ++ri) {
        if (const int c = compareBytes(li->first.toUtf8(), ri->first.toUtf8())) return c;
        if (const int c = compareValues(li->second, ri->second)) return c;
      }
      return sign(l.size(), r.size());
    }
  }
  return 0;
}

QString Value::toDebugString() const {
  switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Boolean: return *asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Integer: return QString::number(*asInteger());
    // QString::number keeps six significant digits by default, so 1234567.0 prints as 1.23457e+06;
    // the text is no exact copy of the value.
    case Kind::Double: return QString::number(*asDouble());
    case Kind::Timestamp:
      return asTimestamp()->toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case Kind::String: return '"' + *asString() + '"';
    case Kind::Bytes: return "b64:" + QString::fromLatin1(asBytes()->toBase64());
    case Kind::Reference: return "ref:" + asReference()->name;
    case Kind::GeoPoint:
      return QStringLiteral("geo(%1,%2)").arg(asGeoPoint()->latitude).arg(asGeoPoint()->longitude);
    case Kind::Array: {
      QStringList items;
      for (const Value& item : *asArray()) items << item.toDebugString();
      return '[' + items.join(", ") + ']';
    }
    case Kind::Map: {
      QStringList items;
      for (const auto& [key, item] : *asMap()) items << key + ": " + item.toDebugString();
      return '{' + items.join(", ") + '}';
    }
    case Kind::ServerTimestamp: return QStringLiteral("serverTimestamp()");
  }
  return {};
}

// The base class is initialized before the members, so what() gets its "code: message" text while
// both strings are still intact; only then are they moved.
FirestoreError::FirestoreError(QString code, QString message)
    : std::runtime_error((code + ": " + message).toStdString()),
      code_(std::move(code)),
      message_(std::move(message)) {}

QString DocumentSnapshot::id() const { return path.section('/', -1); }

// Works on a copy and leaves this query as it is. The new field goes behind the orderings already
// there, so it ranks after them.
Query Query::orderedBy(QString field, Direction direction) const {
  Query query = *this;
  query.orderBy.emplace_back(std::move(field), direction);
  return query;
}

WriteBatch& WriteBatch::set(QString documentPath, MapValue data, SetOptions options) {
  // The check comes before the write is queued: a bad path throws and leaves the batch unchanged.
  // Repeated sets of one document are all kept, in call order.
  checkDocumentPath(documentPath);
  writes_.push_back({std::move(documentPath), std::move(data), options});
  return *this;
}

QString autoId() {
  // 62 characters, so bounded(62) below reaches each of them and never the terminating zero.
  // Twenty draws from the system's random source give about 119 bits, which makes a clash between
  // independently made ids negligible.
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString id;
  id.reserve(20);
  for (int i = 0; i < 20; ++i)
    id += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
  return id;
}

QString databaseName(const QString& projectId) {
  return "projects/" + projectId + "/databases/(default)";
}

namespace {

// Collections and documents alternate along a path, so the number of segments tells them apart:
// "rooms/r1" has two and names a document, "rooms/r1/messages" has three and names a collection.
// Throws FirestoreError with invalid-argument when the path is not of the wanted sort.
void checkPath(const QString& path, bool document) {
  const QStringList segments = path.split('/');
  bool valid = !path.isEmpty() && (segments.size() % 2 == 0) == document;
  for (const QString& segment : segments) {
    // Empty segments would shift the path; "." and ".." and "__x__" names are reserved.
    if (segment.isEmpty() || segment == "." || segment == ".." ||
        (segment.size() > 4 && segment.startsWith("__") && segment.endsWith("__")))
      valid = false;
  }
  if (!valid)
    throw FirestoreError(QStringLiteral("invalid-argument"),
                         QStringLiteral("not a %1 path: %2")
                             .arg(document ? QStringLiteral("document") : QStringLiteral("collection"),
                                  path));
}

}  // namespace

void checkDocumentPath(const QString& path) { checkPath(path, true); }
void checkCollectionPath(const QString& path) { checkPath(path, false); }

}  // namespace firestore
