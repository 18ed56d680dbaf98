#pragma once

// A Cloud Firestore stand-in served over gRPC on 127.0.0.1, speaking the Listen stream in either of
// the two ways a client meets: as the real service does (the query's documents, CURRENT and a
// consistent point at first, then each new document as one incremental change followed by a
// consistent point), or as the emulator does (every change answered with a RESET and the whole
// result again). Look-ups find nothing and commits succeed. It measures nothing of its own: the
// tests and benchmarks that use it look at the client.

#include <firestore/firestore.h>

#include <chrono>
#include <memory>
#include <vector>

class FakeFirestoreService {
 public:
  enum class Changes { Incremental, Resets };

  explicit FakeFirestoreService(QString projectId, Changes changes = Changes::Incremental);
  ~FakeFirestoreService();

  // "127.0.0.1:port".
  QString address() const;
  // Replaces what a new listen stream gets first (full paths, "chats/x/messages/m1").
  void setDocuments(std::vector<firestore::DocumentSnapshot> documents);
  // Adds one document and sends the change to every open listen stream; the time it was handed
  // to gRPC.
  std::chrono::steady_clock::time_point push(const firestore::DocumentSnapshot& document);
  // Listen calls that asked for a query so far (a client that lost its stream calls again).
  int listenCalls() const;
  // Open listen streams that have sent their first result.
  int liveStreams() const;
  // Listen answers written to the streams so far (a write waits while the client reads nothing).
  qint64 writtenResponses() const;
  // Changes pushed that no stream has sent yet.
  int unsentChanges() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
