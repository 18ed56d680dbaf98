#include "bare_listen.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QElapsedTimer>

#include <condition_variable>
#include <map>
#include <mutex>

namespace v1 = google::firestore::v1;

namespace {

class Reader final : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
 public:
  explicit Reader(v1::Firestore::Stub& stub) {
    v1::Target* target = request_.mutable_add_target();
    target->set_target_id(1);
    target->mutable_query()->set_parent("projects/bench/databases/(default)/documents");
    target->mutable_query()->mutable_structured_query()->add_from()->set_collection_id("messages");
    request_.set_database("projects/bench/databases/(default)");
    stub.async()->Listen(&context_, this);
    StartWrite(&request_);
    StartRead(&response_);
    StartCall();
  }

  // Waits for the consistent point, then ends the call and waits for its end.
  void waitConsistent() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return consistent_ || done_; });
  }
  void finish() {
    context_.TryCancel();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
  }

  void OnReadDone(bool ok) override {
    if (!ok) return;
    const bool consistent = response_.has_target_change() &&
                            response_.target_change().target_change_type() == v1::TargetChange::NO_CHANGE &&
                            response_.target_change().has_read_time();
    if (consistent) {
      std::lock_guard lock(mutex_);
      consistent_ = true;
      changed_.notify_all();
      return;
    }
    StartRead(&response_);
  }
  void OnDone(const grpc::Status&) override {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

 private:
  grpc::ClientContext context_;
  v1::ListenRequest request_;
  v1::ListenResponse response_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool consistent_ = false;
  bool done_ = false;
};

}  // namespace

double bareListenMs(const QString& address) {
  // One channel per address, kept: the call runs on a connection that is already up, as the
  // component's does.
  static std::map<QString, std::shared_ptr<grpc::Channel>> channels;
  auto& channel = channels[address];
  if (!channel) channel = grpc::CreateChannel(address.toStdString(), grpc::InsecureChannelCredentials());
  static std::map<QString, std::unique_ptr<v1::Firestore::Stub>> stubs;
  auto& stub = stubs[address];
  if (!stub) stub = v1::Firestore::NewStub(channel);
  QElapsedTimer timer;
  timer.start();
  Reader reader(*stub);
  reader.waitConsistent();
  const double ms = timer.nsecsElapsed() / 1e6;
  reader.finish();
  return ms;
}
