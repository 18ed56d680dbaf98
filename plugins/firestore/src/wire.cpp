/*
 * Converts between the client's own values and the protobuf messages of Firestore, and builds the
 * names and field paths these use. A set on its way out goes through toWrite, which has split
 * separate the server time stamps from the plain data, since the two travel in different parts of
 * a write. The same set is laid over local data by applySet, which treats nested maps as split
 * does, so that a merge shows locally the fields it changes on the server. Apart from a per-thread
 * cache of field names, no call depends on an earlier one.
 */
#include "wire.h"

#include <QRegularExpression>

namespace firestore::wire {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// A field's name. Names repeat from one document to the next (every message of a conversation
// has the same few): a thread converts each name once and shares it, instead of once a document.
QString fieldName(const std::string& bytes) {
  struct Known {
    std::string bytes;
    QString name;
  };
  // One list per thread needs no lock. The names handed out share their text with the cached
  // QString, whose reference count is atomic, so they may move on to other threads.
  thread_local std::vector<Known> known;
  for (const Known& each : known)
    if (each.bytes == bytes) return each.name;
  QString name = text(bytes);
  // Entries are never evicted, so both limits bound the memory and the length of the linear
  // search. Names that come after the first 32, or are longer than 64 bytes, are converted each
  // time.
  if (known.size() < 32 && bytes.size() <= 64) known.push_back({bytes, name});
  return name;
}

google::protobuf::Timestamp timestampToProto(const Timestamp& time) {
  google::protobuf::Timestamp result;
  result.set_seconds(time.seconds);
  result.set_nanos(time.nanos);
  return result;
}

}  // namespace

Timestamp timestampFromProto(const google::protobuf::Timestamp& time) {
  return {time.seconds(), time.nanos()};
}

v1::Value toProto(const Value& value) {
  v1::Value result;
  switch (value.kind()) {
    case Value::Kind::Null:
    case Value::Kind::ServerTimestamp:  // never sent as a value; split() takes it out first
      result.set_null_value(google::protobuf::NULL_VALUE);
      break;
    case Value::Kind::Boolean: result.set_boolean_value(*value.asBoolean()); break;
    case Value::Kind::Integer: result.set_integer_value(*value.asInteger()); break;
    case Value::Kind::Double: result.set_double_value(*value.asDouble()); break;
    case Value::Kind::Timestamp:
      *result.mutable_timestamp_value() = timestampToProto(*value.asTimestamp());
      break;
    case Value::Kind::String: result.set_string_value(utf8(*value.asString())); break;
    case Value::Kind::Bytes:
      // The explicit length keeps zero bytes inside the data, which a conversion from a plain char
      // pointer would take for the end.
      result.set_bytes_value(value.asBytes()->constData(), static_cast<size_t>(value.asBytes()->size()));
      break;
    case Value::Kind::Reference: result.set_reference_value(utf8(value.asReference()->name)); break;
    case Value::Kind::GeoPoint:
      result.mutable_geo_point_value()->set_latitude(value.asGeoPoint()->latitude);
      result.mutable_geo_point_value()->set_longitude(value.asGeoPoint()->longitude);
      break;
    case Value::Kind::Array: {
      // Calling mutable_array_value() selects the array kind even when no item follows; without it
      // an empty array would go out with no kind set. The map case below works the same way.
      auto* values = result.mutable_array_value()->mutable_values();
      for (const Value& item : *value.asArray()) *values->Add() = toProto(item);
      break;
    }
    case Value::Kind::Map:
      fieldsToProto(*value.asMap(), result.mutable_map_value()->mutable_fields());
      break;
  }
  return result;
}

// The reverse of toProto, recursing through arrays directly and through maps by way of
// fieldsFromProto.
Value fromProto(const v1::Value& value) {
  switch (value.value_type_case()) {
    case v1::Value::kBooleanValue: return Value(value.boolean_value());
    case v1::Value::kIntegerValue: return Value(static_cast<qint64>(value.integer_value()));
    case v1::Value::kDoubleValue: return Value(value.double_value());
    case v1::Value::kTimestampValue: return Value(timestampFromProto(value.timestamp_value()));
    case v1::Value::kStringValue: return Value(text(value.string_value()));
    case v1::Value::kBytesValue:
      return Value(QByteArray(value.bytes_value().data(), static_cast<qsizetype>(value.bytes_value().size())));
    case v1::Value::kReferenceValue: return Value(Reference{text(value.reference_value())});
    case v1::Value::kGeoPointValue:
      return Value(GeoPoint{value.geo_point_value().latitude(), value.geo_point_value().longitude()});
    case v1::Value::kArrayValue: {
      ArrayValue items;
      items.reserve(static_cast<size_t>(value.array_value().values_size()));
      for (const v1::Value& item : value.array_value().values()) items.push_back(fromProto(item));
      return Value(std::move(items));
    }
    case v1::Value::kMapValue: return Value(fieldsFromProto(value.map_value().fields()));
    case v1::Value::kNullValue:
    case v1::Value::VALUE_TYPE_NOT_SET:
      break;
  }
  // A kind this client does not know reads as null rather than failing the whole document.
  return Value();
}

MapValue fieldsFromProto(const google::protobuf::Map<std::string, v1::Value>& fields) {
  MapValue result;
  for (const auto& [key, value] : fields) result.emplace(fieldName(key), fromProto(value));
  return result;
}

void fieldsToProto(const MapValue& data, google::protobuf::Map<std::string, v1::Value>* fields) {
  for (const auto& [key, value] : data) (*fields)[utf8(key)] = toProto(value);
}

// For the path "rooms/r1" in project p this gives
// "projects/p/databases/(default)/documents/rooms/r1". The path is not checked here.
QString documentName(const QString& database, const QString& path) {
  return database + "/documents/" + path;
}

// Undoes documentName, and gives a null string for a name outside this database. Requiring
// "/documents/" right after the database name keeps out a database whose name merely starts the
// same.
QString pathOfName(const QString& database, const QString& name) {
  static constexpr QStringView documents = u"/documents/";
  const qsizetype prefix = database.size() + documents.size();
  const bool inside = name.size() >= prefix && name.startsWith(database) &&
                      QStringView(name).mid(database.size(), documents.size()) == documents;
  return inside ? name.mid(prefix) : QString();
}

// Joins the segments with dots. A segment that matches the pattern stands as it is, another is put
// in backquotes, so that a dot inside a name is not read as a step down: the segments "a.b" and
// "c" become `a.b`.c.
QString fieldPath(const QStringList& segments) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
  QStringList quoted;
  for (const QString& segment : segments) {
    if (plain.match(segment).hasMatch()) {
      quoted << segment;
    } else {
      QString escaped = segment;
      // Backslashes have to be doubled first; the other way round, the backslash just put before a
      // backquote would be doubled too.
      escaped.replace('\\', QStringLiteral("\\\\")).replace('`', QStringLiteral("\\`"));
      quoted << '`' + escaped + '`';
    }
  }
  return quoted.join('.');
}

namespace {

void checkNoServerTimestamp(const ArrayValue& items) {
  for (const Value& item : items) {
    if (item.kind() == Value::Kind::ServerTimestamp)
      throw FirestoreError(QStringLiteral("invalid-argument"),
                           QStringLiteral("a server time stamp cannot stand inside an array"));
    if (const ArrayValue* nested = item.asArray()) checkNoServerTimestamp(*nested);
    // Each value of a map is wrapped in a list of one to go through the same check, so a time
    // stamp in a map inside an array is refused as well, however deep.
    if (const MapValue* map = item.asMap())
      for (const auto& [key, value] : *map) checkNoServerTimestamp(ArrayValue{value});
  }
}

// Handles one level of the data: `prefix` holds the segments leading to it, `target` receives its
// plain fields, and `out` gathers the paths of all levels.
void splitInto(const MapValue& data, const QStringList& prefix, SplitData& out, MapValue& target) {
  for (const auto& [key, value] : data) {
    const QStringList path = prefix + QStringList{key};
    if (value.kind() == Value::Kind::ServerTimestamp) {
      // The field is left out of both the data and the leaf paths; its path alone is passed on,
      // for toWrite to turn into a transform.
      out.serverTimestampPaths << fieldPath(path);
    } else if (const MapValue* nested = value.asMap(); nested && !nested->empty()) {
      MapValue inner;
      splitInto(*nested, path, out, inner);
      target.emplace(key, Value(std::move(inner)));
    } else {
      if (const ArrayValue* items = value.asArray()) checkNoServerTimestamp(*items);
      target.emplace(key, value);
      // An empty map ends up here and counts as a leaf: having no fields whose paths could stand
      // for it, it would otherwise be missing from a merge's mask.
      out.leafPaths << fieldPath(path);
    }
  }
}

// Non-empty maps are merged field by field, while arrays, empty maps and plain values replace what
// was there. Laying {a: {y: 2}} over {a: {x: 1}} gives {a: {x: 1, y: 2}}; laying {a: {}} over it
// gives {a: {}}.
void mergeInto(MapValue& target, const MapValue& data) {
  for (const auto& [key, value] : data) {
    if (value.kind() == Value::Kind::ServerTimestamp) {
      target[key] = Value();
    } else if (const MapValue* nested = value.asMap(); nested && !nested->empty()) {
      Value& slot = target[key];
      // Covers a key that is new as well as one holding something other than a map: the old value
      // gives way to an empty map, which then takes the nested fields.
      if (!slot.asMap()) slot = Value(MapValue{});
      MapValue inner = *slot.asMap();
      mergeInto(inner, *nested);
      slot = Value(std::move(inner));
    } else {
      target[key] = value;
    }
  }
}

}  // namespace

// For {a: {b: 1}, c: {}, t: server time stamp} the data is {a: {b: 1}, c: {}}, the leaf paths are
// a.b and c, and the time stamp path is t. Throws FirestoreError if a time stamp stands inside an
// array.
SplitData split(const MapValue& data) {
  SplitData out;
  splitInto(data, {}, out, out.data);
  return out;
}

v1::Write toWrite(const QString& database, const WriteBatch::Set& set) {
  const SplitData parts = split(set.data);
  v1::Write write;
  write.mutable_update()->set_name(utf8(documentName(database, set.path)));
  fieldsToProto(parts.data, write.mutable_update()->mutable_fields());
  if (set.options.merge) {
    // Present even when empty: an absent mask would replace the whole document.
    auto* mask = write.mutable_update_mask();
    // The mask lists leaves, not whole maps: with a.b in it, the other fields of a on the server
    // stay as they are.
    for (const QString& path : parts.leafPaths) mask->add_field_paths(utf8(path));
  }
  // Transforms are added with or without merge, as the time stamps are in neither the data nor the
  // mask.
  for (const QString& path : parts.serverTimestampPaths) {
    auto* transform = write.add_update_transforms();
    transform->set_field_path(utf8(path));
    transform->set_set_to_server_value(v1::DocumentTransform::FieldTransform::REQUEST_TIME);
  }
  return write;
}

MapValue applySet(const std::optional<MapValue>& base, const WriteBatch::Set& set) {
  // Only a merge starts from the existing document. With base {a: 1} and data {b: 2}, a merge
  // gives {a: 1, b: 2} and a plain set {b: 2}; a missing base counts as empty.
  MapValue result = set.options.merge && base ? *base : MapValue{};
  mergeInto(result, set.data);
  return result;
}

QString statusCodeName(int code) {
  static const char* const kNames[] = {
      "ok",        "cancelled",          "unknown",          "invalid-argument",
      "deadline-exceeded", "not-found",  "already-exists",   "permission-denied",
      "resource-exhausted", "failed-precondition", "aborted", "out-of-range",
      "unimplemented", "internal",       "unavailable",      "data-loss",
      "unauthenticated"};
  // The table is indexed by the gRPC status code, so its order must not change: 5 gives not-found,
  // 14 unavailable. A number outside 0 to 16 reads as unknown, the same name as code 2.
  if (code < 0 || code >= static_cast<int>(std::size(kNames))) return QStringLiteral("unknown");
  return QString::fromLatin1(kNames[code]);
}

// The pointer leads into `data` and lives no longer than it does. A null pointer means the field
// is missing; a field that holds null gives a pointer to a null Value.
const Value* fieldValue(const MapValue& data, const QString& path) {
  // Most paths name a top-level field: no list of segments is made for those (sorting a long
  // result looks its ordering fields up again and again).
  if (!path.contains(u'.')) {
    const auto it = data.find(path);
    return it == data.end() ? nullptr : &it->second;
  }
  const MapValue* map = &data;
  const Value* found = nullptr;
  for (const QString& segment : path.split('.')) {
    if (!map) return nullptr;
    auto it = map->find(segment);
    if (it == map->end()) return nullptr;
    found = &it->second;
    // Becomes null when the value is not a map, so a further segment finds nothing: "a.b" in {a:
    // 1} gives a null pointer, while "a.b" in {a: {b: 2}} gives the 2.
    map = found->asMap();
  }
  return found;
}

}  // namespace firestore::wire
