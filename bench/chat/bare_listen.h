#pragma once

#include <QString>

#include <chrono>
#include <memory>

// The transport under the chat's figures, alone: a bare gRPC client that reads a listen stream
// from the in-process service the way the Cloud Firestore component does (gRPC's synchronous API
// on a thread of its own, one answer at a time) and does nothing with what it reads.
class BareListener {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BareListener(const QString& address);
  ~BareListener();

  // Waits for the first result's consistent point; when it was read.
  Clock::time_point waitConsistent();
  // Notes the time of the next answer of at least `bytes` bytes (call before it is sent)...
  void expectAnswerOf(std::size_t bytes);
  // ...and waits for it; when it was read.
  Clock::time_point waitExpected();

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// The time from the call to the first result's consistent point, in ms.
double bareListenMs(const QString& address);
