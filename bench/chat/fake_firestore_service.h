#pragma once

// A Cloud Firestore stand-in served over gRPC on 127.0.0.1, speaking the Listen stream as the real
// service does: the query's documents, CURRENT and a consistent point at first, then each new
// document as one incremental change followed by a consistent point. Look-ups find nothing and
// commits succeed. For the chat benchmark: what it measures is the client, not a server.

#include <firestore/firestore.h>

#include <chrono>
#include <memory>
#include <vector>

class FakeFirestoreService {
 public:
  // Serves `documents` (full paths, "chats/x/messages/m1") as the result of every query.
  explicit FakeFirestoreService(QString projectId);
  ~FakeFirestoreService();

  // "127.0.0.1:port".
  QString address() const;
  // Replaces what a new listen stream gets first.
  void setDocuments(std::vector<firestore::DocumentSnapshot> documents);
  // Sends one new document to every open listen stream; the time it was handed to gRPC.
  std::chrono::steady_clock::time_point push(const firestore::DocumentSnapshot& document);
  // Open listen streams that have sent their first result.
  int liveStreams() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
