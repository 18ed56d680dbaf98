#pragma once

// Between our values and Firestore's wire messages.

#include <firestore/firestore.h>

#include <google/firestore/v1/firestore.pb.h>

#include <QStringList>

namespace firestore::wire {

namespace v1 = google::firestore::v1;

v1::Value toProto(const Value& value);
Value fromProto(const v1::Value& value);
MapValue fieldsFromProto(const google::protobuf::Map<std::string, v1::Value>& fields);
void fieldsToProto(const MapValue& data, google::protobuf::Map<std::string, v1::Value>* fields);

Timestamp timestampFromProto(const google::protobuf::Timestamp& time);

// "projects/p/databases/(default)/documents/" followed by the path, and back (an empty text for
// a name outside the database).
QString documentName(const QString& database, const QString& path);
QString pathOfName(const QString& database, const QString& name);

// A field path as the server reads it: segments that are not plain identifiers are quoted with
// backticks.
QString fieldPath(const QStringList& segments);

// The parts of a set: the data without server-time sentinels, the leaf field paths it writes
// (the merge mask) and the field paths that take the server's time.
struct SplitData {
  MapValue data;
  QStringList leafPaths;
  QStringList serverTimestampPaths;
};
// Throws FirestoreError("invalid-argument") for a server time stamp inside an array.
SplitData split(const MapValue& data);

// The write of one set: the whole document replaced, or, merged, only the masked fields; server
// time stamps as transforms.
v1::Write toWrite(const QString& database, const WriteBatch::Set& set);

// A set applied locally on top of a document's data (none when the document is missing). Server
// time stamps read as null until the server's value is known.
MapValue applySet(const std::optional<MapValue>& base, const WriteBatch::Set& set);

// The lower-case name of a gRPC status code ("permission-denied", "unavailable", ...).
QString statusCodeName(int code);

// The value at a dotted field path ("a.b"), or none.
const Value* fieldValue(const MapValue& data, const QString& path);

}  // namespace firestore::wire
