/*
 * Opens a Firestore listen stream over plain gRPC and notes when the answers of interest were
 * read. Constructing a listener sends the query and starts a reading thread; that thread and the
 * waiting caller share the noted times under one mutex and a condition variable. Destroying the
 * listener cancels the stream and joins the thread.
 */
#include "bare_listen.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace v1 = google::firestore::v1;

namespace {

// One channel per address, kept: a call runs on a connection that is already up, as the
// component's do.
v1::Firestore::Stub& stubFor(const QString& address) {
  static std::map<QString, std::unique_ptr<v1::Firestore::Stub>> stubs;
  auto& stub = stubs[address];
  // A channel connects lazily, so the first call for an address also pays for connecting.
  if (!stub) stub = v1::Firestore::NewStub(grpc::CreateChannel(address.toStdString(), grpc::InsecureChannelCredentials()));
  return *stub;
}

}  // namespace

class BareListener::Reader {
 public:
  explicit Reader(v1::Firestore::Stub& stub) : call_(stub.Listen(&context_)) {
    v1::ListenRequest request;
    v1::Target* target = request.mutable_add_target();
    target->set_target_id(1);
    target->mutable_query()->set_parent("projects/bench/databases/(default)/documents");
    target->mutable_query()->mutable_structured_query()->add_from()->set_collection_id("messages");
    request.set_database("projects/bench/databases/(default)");
    call_->Write(request);
    // Started last, when the request is written and every member the thread uses is constructed.
    thread_ = std::thread([this] { read(); });
  }

  Clock::time_point waitConsistent() {
    std::unique_lock lock(mutex_);
    // The end of the stream also ends the wait; without a noted time the caller then gets the
    // current time.
    changed_.wait(lock, [this] { return consistentAt_ || done_; });
    return consistentAt_.value_or(Clock::now());
  }

  void expectAnswerOf(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // Clears the earlier match, so that one listener can wait for several large answers in turn.
    large_.reset();
    largeBytes_ = bytes;
  }

  Clock::time_point waitExpected() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return large_ || done_; });
    return large_.value_or(Clock::now());
  }

  void finish() {
    // The order matters: cancelling makes a blocked Read return false, which ends the thread, and
    // Finish follows once no read is pending.
    context_.TryCancel();
    thread_.join();
    call_->Finish();
  }

 private:
  // Each answer read as it comes; the waiting thread is woken only by what it waits for.
  void read() {
    v1::ListenResponse response;
    while (call_->Read(&response)) {
      // Taken before the size is computed and the lock awaited, so neither counts in the figure.
      const auto at = Clock::now();
      const bool consistent = response.has_target_change() &&
                              response.target_change().target_change_type() == v1::TargetChange::NO_CHANGE &&
                              response.target_change().has_read_time();
      const std::size_t bytes = response.ByteSizeLong();
      std::lock_guard lock(mutex_);
      bool noted = false;
      // Only the first consistent point is kept; those that follow later changes leave it alone.
      if (consistent && !consistentAt_) noted = true, consistentAt_ = at;
      // With a threshold of 1,000,000, an answer holding 1,000,000 two-byte letters matches at
      // about 2,000,000 bytes, while short messages pass by unnoted.
      if (largeBytes_ > 0 && bytes >= largeBytes_ && !large_) noted = true, large_ = at;
      if (noted) changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

  grpc::ClientContext context_;
  std::unique_ptr<grpc::ClientReaderWriter<v1::ListenRequest, v1::ListenResponse>> call_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> consistentAt_;
  std::optional<Clock::time_point> large_;
  std::size_t largeBytes_ = 0;
  bool done_ = false;
};

BareListener::BareListener(const QString& address) : reader_(std::make_unique<Reader>(stubFor(address))) {}

BareListener::~BareListener() { reader_->finish(); }

BareListener::Clock::time_point BareListener::waitConsistent() { return reader_->waitConsistent(); }

void BareListener::expectAnswerOf(std::size_t bytes) { reader_->expectAnswerOf(bytes); }

BareListener::Clock::time_point BareListener::waitExpected() { return reader_->waitExpected(); }

double bareListenMs(const QString& address) {
  const auto start = BareListener::Clock::now();
  BareListener listener(address);
  // The value is computed before the listener is destroyed, so cancelling and joining stay out of
  // it.
  return std::chrono::duration<double, std::milli>(listener.waitConsistent() - start).count();
}
