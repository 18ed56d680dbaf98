/*
 * Runs an in-process gRPC server that answers Firestore listen calls on a loopback port from a
 * list of documents held in memory. Documents are converted to finished answers as they are added;
 * each open stream first gets a copy of the list, then whatever is put in its own queue. One mutex
 * guards the list, the queues and the stream counts, and a condition variable wakes the streams.
 * Writes to clients happen outside that mutex, so a slow client holds up neither the callers nor
 * the other streams.
 */
#include "fake_firestore_service.h"

#include "wire.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace v1 = google::firestore::v1;

namespace {

google::protobuf::Timestamp now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  google::protobuf::Timestamp time;
  time.set_seconds(std::chrono::duration_cast<std::chrono::seconds>(since).count());
  // Only the part below one second: 1.5 s since the epoch gives 1 second and 500000000 nanos.
  time.set_nanos(static_cast<int>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() % 1000000000));
  return time;
}

// A negative target leaves the id list empty, which in the listen protocol addresses every target
// of the stream. Together with a read time, such a NO_CHANGE tells the client that it now has a
// consistent snapshot to show.
v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, int target, bool withReadTime) {
  v1::ListenResponse response;
  v1::TargetChange* change = response.mutable_target_change();
  change->set_target_change_type(type);
  if (target >= 0) change->add_target_ids(target);
  change->set_resume_token("token");
  if (withReadTime) *change->mutable_read_time() = now();
  return response;
}

// The target id the Firestore client gives its live queries: answers for it are made once, when a
// document is added, and written as they are to every stream that listens.
constexpr int kUsualTarget = 1;

using Answer = std::shared_ptr<const v1::ListenResponse>;

Answer documentChange(v1::Document document, int target) {
  auto response = std::make_shared<v1::ListenResponse>();
  *response->mutable_document_change()->mutable_document() = std::move(document);
  response->mutable_document_change()->add_target_ids(target);
  return response;
}

}  // namespace

struct FakeFirestoreService::State : public v1::Firestore::Service {
  QString database;
  Changes changes = Changes::Incremental;
  std::unique_ptr<grpc::Server> server;
  int port = 0;

  // Guards the lists and counters below. `database` and `changes` need no lock: they are set
  // before the server starts and stay as they are.
  mutable std::mutex mutex;
  std::condition_variable changed;
  // Each document as the answer that adds it to the usual target.
  std::vector<Answer> documents;
  // One queue of new documents per open stream.
  std::vector<std::shared_ptr<std::deque<Answer>>> queues;
  int live = 0;
  int listens = 0;
  bool stopping = false;
  // Atomic because the streams count their writes without holding the mutex.
  std::atomic<qint64> written{0};

  v1::Document toProto(const firestore::DocumentSnapshot& snapshot) const {
    v1::Document document;
    document.set_name(firestore::wire::documentName(database, snapshot.path).toStdString());
    firestore::wire::fieldsToProto(snapshot.data, document.mutable_fields());
    *document.mutable_update_time() = now();
    return document;
  }

  bool write(grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest>* stream,
             const v1::ListenResponse& response, grpc::WriteOptions options = {}) {
    const bool ok = stream->Write(response, options);
    if (ok) ++written;
    return ok;
  }

  // A document's answer for `target`: the one made beforehand for the usual target.
  bool write(grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest>* stream, const Answer& answer,
             int target, grpc::WriteOptions options = {}) {
    // The shared answer is immutable and goes out uncopied; only another target pays for a copy.
    // Index 0 exists because documentChange() adds exactly one id.
    if (target == kUsualTarget) return write(stream, *answer, options);
    v1::ListenResponse response = *answer;
    response.mutable_document_change()->set_target_ids(0, target);
    return write(stream, response, options);
  }

  grpc::Status GetDocument(grpc::ServerContext*, const v1::GetDocumentRequest*, v1::Document*) override {
    return grpc::Status(grpc::NOT_FOUND, "no such document");
  }

  // Acknowledges the writes without storing them: the documents change only through setDocuments()
  // and push().
  grpc::Status Commit(grpc::ServerContext*, const v1::CommitRequest*, v1::CommitResponse* response) override {
    *response->mutable_commit_time() = now();
    return grpc::Status::OK;
  }

  grpc::Status Listen(grpc::ServerContext* context,
                      grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest>* stream) override {
    v1::ListenRequest request;
    if (!stream->Read(&request) || !request.has_add_target()) return grpc::Status::OK;
    const int target = request.add_target().target_id();
    auto queue = std::make_shared<std::deque<Answer>>();
    std::vector<Answer> result;
    {
      // Copying the list and registering the queue under one lock means that a document pushed
      // meanwhile is either in the copy or in the queue, never lost or sent twice.
      std::lock_guard lock(mutex);
      result = documents;
      queues.push_back(queue);
      ++listens;
    }
    // Written as a stream of messages for the transport to pack together, as a server does.
    const auto buffered = grpc::WriteOptions().set_buffer_hint();
    write(stream, targetChange(v1::TargetChange::ADD, target, false));
    for (const Answer& document : result) write(stream, document, target, buffered);
    write(stream, targetChange(v1::TargetChange::CURRENT, target, false));
    write(stream, targetChange(v1::TargetChange::NO_CHANGE, -1, true));
    {
      // Counted only after the first result is written, so `live` can lag behind `listens`.
      std::lock_guard lock(mutex);
      ++live;
    }
    bool open = true;
    while (open && !context->IsCancelled()) {
      std::unique_lock lock(mutex);
      // Nothing signals `changed` when a client cancels, so the wait ends after 50 ms at the
      // latest to let the loop look at the context again.
      changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping || !queue->empty(); });
      if (stopping) break;
      while (open && !queue->empty()) {
        Answer document = std::move(queue->front());
        queue->pop_front();
        // Released for the write and taken again before the queue is next looked at.
        lock.unlock();
        if (changes == Changes::Incremental) {
          open = write(stream, document, target);
        } else {
          // The whole result again, as the emulator answers every change.
          result.push_back(std::move(document));
          // RESET makes the client drop its result before the full one follows. With 3 documents
          // and one pushed, this mode writes 7 responses (RESET, 4 documents, CURRENT, NO_CHANGE);
          // the incremental one writes 2.
          open = write(stream, targetChange(v1::TargetChange::RESET, target, false));
          for (const Answer& each : result)
            if (open) open = write(stream, each, target, buffered);
          if (open) open = write(stream, targetChange(v1::TargetChange::CURRENT, target, false));
        }
        if (open) open = write(stream, targetChange(v1::TargetChange::NO_CHANGE, -1, true));
        lock.lock();
      }
    }
    std::lock_guard lock(mutex);
    --live;
    std::erase(queues, queue);
    return grpc::Status::OK;
  }
};

FakeFirestoreService::FakeFirestoreService(QString projectId, Changes changes)
    : state_(std::make_unique<State>()) {
  state_->database = firestore::databaseName(projectId);
  state_->changes = changes;
  grpc::ServerBuilder builder;
  // Port 0 lets the system pick a free port; BuildAndStart() stores the chosen one in `port`.
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &state_->port);
  builder.RegisterService(state_.get());
  // The client pings a quiet connection to find out whether it still works, also while no call
  // runs; a server that takes that for abuse ends the connection ("too_many_pings") and with it
  // the live queries. Pings are welcome here at any pace.
  builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
  builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 0);
  builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
  state_->server = builder.BuildAndStart();
}

// `stopping` must be set before Shutdown(), which waits for running calls: it lets the listen
// loops return by themselves, and calls still open after 2 seconds are cancelled.
FakeFirestoreService::~FakeFirestoreService() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
}

QString FakeFirestoreService::address() const { return QStringLiteral("127.0.0.1:%1").arg(state_->port); }

// Reaches only streams opened later; those already open are sent nothing.
void FakeFirestoreService::setDocuments(std::vector<firestore::DocumentSnapshot> documents) {
  std::vector<Answer> converted;
  converted.reserve(documents.size());
  for (const auto& document : documents) converted.push_back(documentChange(state_->toProto(document), kUsualTarget));
  std::lock_guard lock(state_->mutex);
  state_->documents = std::move(converted);
}

// The returned time is taken after the conversion but before the lock, so a delay measured from it
// includes waiting for the mutex.
std::chrono::steady_clock::time_point FakeFirestoreService::push(const firestore::DocumentSnapshot& document) {
  const Answer converted = documentChange(state_->toProto(document), kUsualTarget);
  const auto at = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(state_->mutex);
    state_->documents.push_back(converted);
    for (auto& queue : state_->queues) queue->push_back(converted);
  }
  state_->changed.notify_all();
  return at;
}

int FakeFirestoreService::listenCalls() const {
  std::lock_guard lock(state_->mutex);
  return state_->listens;
}

int FakeFirestoreService::liveStreams() const {
  std::lock_guard lock(state_->mutex);
  return state_->live;
}

qint64 FakeFirestoreService::writtenResponses() const { return state_->written; }

// A document leaves its queue before it is written, so zero does not yet mean that the last one
// has been sent.
int FakeFirestoreService::unsentChanges() const {
  std::lock_guard lock(state_->mutex);
  int count = 0;
  for (const auto& queue : state_->queues) count += static_cast<int>(queue->size());
  return count;
}
