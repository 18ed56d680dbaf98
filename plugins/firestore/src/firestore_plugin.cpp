// Cloud Firestore over gRPC: look-ups and commits as unary calls, live queries as listen streams.
// gRPC runs its callbacks on threads of its own; every result is handed to the UI thread as a
// queued call, so all state here is touched on the UI thread only.

#include "live_query.h"
#include "wire.h"

#include <engine/components.h>
#include <firebase_auth/firebase_auth.h>
#include <firebase_core/firebase_core.h>
#include <firestore/firestore_client.h>
#include <plugins/registrations.h>

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QObject>
#include <QScopeGuard>
#include <QTimer>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <coroutine>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcFirestore, "tamrel.firestore")

namespace firestore {
namespace {

namespace v1 = google::firestore::v1;

// Hands work from gRPC's threads to the UI thread. Once closed, nothing more is delivered.
class Dispatcher {
 public:
  // Created on the UI thread.
  Dispatcher() : receiver_(new QObject) {}

  void post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (receiver_) QMetaObject::invokeMethod(receiver_, std::move(work), Qt::QueuedConnection);
  }

  // On the UI thread: drops whatever is still queued.
  void close() {
    QObject* receiver = nullptr;
    {
      std::lock_guard lock(mutex_);
      receiver = std::exchange(receiver_, nullptr);
    }
    delete receiver;
  }

 private:
  std::mutex mutex_;
  QObject* receiver_;
};

// One unary call: its context, messages and outcome, shared with gRPC's callback.
template <class Request, class Response>
struct UnaryCall {
  grpc::ClientContext context;
  Request request;
  Response response;
  grpc::Status status;
  std::coroutine_handle<> waiter;
  bool finished = false;
};

// Awaits a unary call on the UI thread.
template <class Request, class Response>
class UnaryAwaiter {
 public:
  using Call = UnaryCall<Request, Response>;
  using Start = std::function<void(grpc::ClientContext*, const Request*, Response*,
                                   std::function<void(grpc::Status)>)>;

  UnaryAwaiter(std::shared_ptr<Call> call, std::shared_ptr<Dispatcher> dispatcher, Start start)
      : call_(std::move(call)), dispatcher_(std::move(dispatcher)), start_(std::move(start)) {}
  UnaryAwaiter(UnaryAwaiter&& other) noexcept
      : call_(std::exchange(other.call_, nullptr)),
        dispatcher_(std::move(other.dispatcher_)),
        start_(std::move(other.start_)) {}
  UnaryAwaiter& operator=(UnaryAwaiter&&) = delete;
  ~UnaryAwaiter() {
    // The awaiting coroutine went away first: stop the call and forget the coroutine.
    if (call_ && !call_->finished) {
      call_->waiter = {};
      call_->context.TryCancel();
    }
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    call_->waiter = waiter;
    auto call = call_;
    auto dispatcher = dispatcher_;
    start_(&call->context, &call->request, &call->response,
           [call, dispatcher](grpc::Status status) {
             call->status = std::move(status);
             dispatcher->post([call] {
               call->finished = true;
               if (auto waiter = std::exchange(call->waiter, {})) waiter.resume();
             });
           });
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<Call> call_;
  std::shared_ptr<Dispatcher> dispatcher_;
  Start start_;
};

// One listen stream, read by a thread of its own with gRPC's synchronous API: that thread waits in
// the read itself and takes each answer as it comes, without a hand-over between gRPC's threads per
// answer (which, with the callback API, cost more than the answer itself and halved the pace at
// which a long first result is read). It only reads: the UI thread decodes what it takes in, while
// the next answers are read (and never decodes a document the emulator sends again unchanged).
// A large document is the exception: its fields are decoded here, so that converting a long text
// does not hold the UI thread up (see Item::fields).
// The thread holds the stream until the call has ended; the UI side keeps a reference to take what
// it read and to cancel it.
//
// What the stream reads waits in a bounded inbox for the UI thread. Once the inbox is full the
// thread stops reading until the UI thread has taken enough out of it: a server that sends faster
// than the UI takes in (the emulator sends the whole result again at every change) is then held
// back by the transport's flow control instead of filling memory.
class ListenStream final {
 public:
  // One thing the stream read, in order; the last one says how it ended.
  struct Item {
    // Read into an arena shared with the answers read next to it (one allocation for many).
    std::shared_ptr<const v1::ListenResponse> response;
    std::optional<grpc::Status> end;
    std::size_t bytes = 0;
    // The fields of a large changed document, decoded on the reading thread; for any other
    // answer the UI thread decodes what it needs.
    std::optional<MapValue> fields;
  };

  // `onReady` runs on the UI thread when items wait after the inbox was emptied (documents in
  // batches, see read()).
  static std::shared_ptr<ListenStream> start(std::shared_ptr<grpc::Channel> channel,
                                             std::shared_ptr<Dispatcher> dispatcher,
                                             const std::function<void(grpc::ClientContext&)>& prepare,
                                             v1::ListenRequest request, std::function<void()> onReady) {
    auto stream = std::shared_ptr<ListenStream>(
        new ListenStream(std::move(dispatcher), std::move(request), std::move(onReady)));
    prepare(stream->context_);
    // Wait for the connection instead of failing at once while the server is away: a stream that
    // resumes after a restart is back as soon as the server is.
    stream->context_.set_wait_for_ready(true);
    Readers::instance().run(stream, [stream, channel = std::move(channel)] { stream->run(channel); });
    return stream;
  }

  // UI thread: the next item, none when nothing waits (the next item then posts `onReady`
  // again). Reading resumes once the inbox is half empty.
  std::optional<Item> take() {
    std::unique_lock lock(mutex_);
    if (inbox_.empty()) {
      told_ = false;
      return std::nullopt;
    }
    Item item = std::move(inbox_.front());
    inbox_.pop_front();
    bytes_ -= item.bytes;
    if (hasRoom()) room_.notify_one();
    return item;
  }

  // UI thread: items taken and done with. The reading thread allocated their memory and frees it
  // too: freed on the UI thread, each free waited for the allocator's lock while the reading
  // thread allocated the next answers.
  void giveBack(std::vector<Item>& items) {
    std::lock_guard lock(mutex_);
    if (spent_.empty())
      spent_.swap(items);
    else
      std::move(items.begin(), items.end(), std::back_inserter(spent_));
    items.clear();
  }

  // Any thread: ends the stream; nothing more is read.
  void cancel() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    room_.notify_one();
    context_.TryCancel();
  }

 private:
  // The reading threads still running. At exit, a stream nobody cancelled is cancelled and its
  // thread waited for (a moment at most): no thread is left inside gRPC while the program's
  // globals go away.
  class Readers {
   public:
    // Never destroyed: a reading thread that outlives the wait at exit must still find its
    // registry. The streams still running are cancelled and waited for when the program exits.
    static Readers& instance() {
      static Readers* const readers = [] {
        auto* made = new Readers;
        std::atexit([] { instance().stopAll(); });
        return made;
      }();
      return *readers;
    }
    void run(const std::shared_ptr<ListenStream>& stream, std::function<void()> work) {
      {
        std::lock_guard lock(mutex_);
        running_.push_back(stream);
      }
      std::thread([this, work = std::move(work), stream = std::weak_ptr<ListenStream>(stream)] {
        pthread_setname_np(pthread_self(), "firestore read");
        work();
        std::lock_guard lock(mutex_);
        std::erase_if(running_, [&](const std::weak_ptr<ListenStream>& each) {
          return !each.owner_before(stream) && !stream.owner_before(each);
        });
        ended_.notify_all();
      }).detach();
    }
    void stopAll() {
      std::unique_lock lock(mutex_);
      for (const auto& each : running_)
        if (auto stream = each.lock()) stream->cancel();
      ended_.wait_for(lock, std::chrono::seconds(2), [this] { return running_.empty(); });
    }

   private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<std::weak_ptr<ListenStream>> running_;
  };

  // The reading thread: the call from its request to its status.
  void run(const std::shared_ptr<grpc::Channel>& channel) {
    const auto stub = v1::Firestore::NewStub(channel);
    const std::unique_ptr<grpc::ClientReaderWriter<v1::ListenRequest, v1::ListenResponse>> call =
        stub->Listen(&context_);
    // A failed write ends the call, which the first read then tells.
    call->Write(request_);
    while (read(*call)) {
    }
    const grpc::Status status = call->Finish();
    bool tell = false;
    {
      std::lock_guard lock(mutex_);
      inbox_.push_back({nullptr, status, 0});
      tell = !std::exchange(told_, true);
    }
    if (tell) dispatcher_->post(onReady_);
  }

  // Reads one answer into the inbox once there is room for it; false when the call is over.
  bool read(grpc::ClientReaderWriter<v1::ListenRequest, v1::ListenResponse>& call) {
    std::vector<Item> spent;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stopped_ || hasRoom(); });
      if (stopped_) return false;
      spent.swap(spent_);
    }
    spent.clear();
    // An answer is read into memory of an arena that the next ones share until it holds a batch:
    // a message's strings and fields are then no allocations of their own.
    if (!arena_ || arenaItems_ >= kBatchItems || arena_->SpaceUsed() >= kBatchBytes) {
      arena_ = std::make_shared<google::protobuf::Arena>();
      arenaItems_ = 0;
    }
    ++arenaItems_;
    v1::ListenResponse* response = google::protobuf::Arena::CreateMessage<v1::ListenResponse>(arena_.get());
    if (!call.Read(response)) return false;
    const std::size_t bytes = response->ByteSizeLong();
    std::optional<MapValue> fields = decodeAhead(*response, bytes);
    // A document of a result that is still coming in is nothing the UI thread can show yet: the
    // UI thread is told of documents a batch at a time (by count, size or age), and at once of
    // anything else. Telling it of each document would cost a cross-thread event per document,
    // which slows the reading of a long result down to half its pace.
    const bool routine = response->has_document_change() || response->has_document_delete() ||
                         response->has_document_remove();
    const auto now = std::chrono::steady_clock::now();
    bool tell = false;
    {
      std::lock_guard lock(mutex_);
      bytes_ += bytes;
      inbox_.push_back(
          {std::shared_ptr<const v1::ListenResponse>(arena_, response), std::nullopt, bytes, std::move(fields)});
      if (!told_ && (!routine || !hasRoom() || inbox_.size() >= kBatchItems || bytes_ >= kBatchBytes ||
                     now - toldAt_ >= kBatchAge)) {
        told_ = true;
        toldAt_ = now;
        tell = true;
      }
    }
    if (tell) dispatcher_->post(onReady_);
    return true;
  }

  // Reading thread: the fields of a changed document of at least kDecodeAheadBytes. One that comes
  // again with the update time it had when it was last decoded here is left to the UI thread,
  // which keeps the data it has (the emulator sends the whole result again at every change).
  std::optional<MapValue> decodeAhead(const v1::ListenResponse& response, std::size_t bytes) {
    if (bytes < kDecodeAheadBytes || !response.has_document_change()) return std::nullopt;
    const v1::Document& document = response.document_change().document();
    std::optional<Timestamp> updateTime;
    if (document.has_update_time()) updateTime = wire::timestampFromProto(document.update_time());
    auto [decoded, added] = decodedAhead_.try_emplace(document.name(), updateTime);
    if (!added) {
      if (updateTime && decoded->second == updateTime) return std::nullopt;
      decoded->second = updateTime;
    }
    return wire::fieldsFromProto(document.fields());
  }

  // With the mutex held: whether the inbox takes another answer. Once full, it does again when
  // half empty.
  bool hasRoom() {
    if (inbox_.size() >= kMaxItems || bytes_ >= kMaxBytes) full_ = true;
    else if (inbox_.size() <= kMaxItems / 2 && bytes_ <= kMaxBytes / 2) full_ = false;
    return !full_;
  }

  // At most this much waits for the UI thread before reading stops.
  static constexpr std::size_t kMaxItems = 4096;
  static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;
  // Documents wait for the UI thread in batches of at most this many, this size or this age.
  static constexpr std::size_t kBatchItems = 256;
  static constexpr std::size_t kBatchBytes = kMaxBytes / 4;
  static constexpr std::chrono::milliseconds kBatchAge{20};
  // A document this large is decoded on the reading thread: converting the text of a 2 MB one
  // took the UI thread 7-9 ms, during which it answered no input.
  static constexpr std::size_t kDecodeAheadBytes = 64 * 1024;

  ListenStream(std::shared_ptr<Dispatcher> dispatcher, v1::ListenRequest request,
               std::function<void()> onReady)
      : dispatcher_(std::move(dispatcher)), request_(std::move(request)), onReady_(std::move(onReady)) {}

  std::shared_ptr<Dispatcher> dispatcher_;
  grpc::ClientContext context_;
  v1::ListenRequest request_;
  std::function<void()> onReady_;
  // Reading thread only: the arena answers are read into, and how many it holds.
  std::shared_ptr<google::protobuf::Arena> arena_;
  std::size_t arenaItems_ = 0;
  // Reading thread only: the update time of each large document decoded here, by name.
  std::unordered_map<std::string, std::optional<Timestamp>> decodedAhead_;

  std::mutex mutex_;
  std::condition_variable room_;  // the inbox has room again, or the stream was cancelled
  std::deque<Item> inbox_;
  std::vector<Item> spent_;  // given back by the UI thread, to be freed by the reading thread
  std::size_t bytes_ = 0;
  bool full_ = false;     // the inbox filled up and has not been half emptied since
  bool stopped_ = false;  // cancelled
  bool told_ = false;     // onReady was posted and the inbox has not been emptied since
  std::chrono::steady_clock::time_point toldAt_;  // when onReady was last posted
};

struct ChannelKey {
  QString host;
  bool useTls = true;
  int keepaliveTimeMs = 0;
  int keepaliveTimeoutMs = 0;
  int connection = 0;
  bool operator<(const ChannelKey& other) const {
    return std::tie(host, useTls, keepaliveTimeMs, keepaliveTimeoutMs, connection) <
           std::tie(other.host, other.useTls, other.keepaliveTimeMs, other.keepaliveTimeoutMs, other.connection);
  }
};

// One channel per address and connection for the whole run, never released. A call's context
// keeps its channel alive; were that the last reference, the channel would be destroyed on one of
// gRPC's callback threads when the call ends, which gRPC does not survive.
// `connection` counts the fresh connections asked for after a connection was found dead.
std::shared_ptr<grpc::Channel> channelFor(const ChannelKey& key) {
  static std::mutex mutex;
  static auto* channels = new std::map<ChannelKey, std::shared_ptr<grpc::Channel>>();
  std::lock_guard lock(mutex);
  auto& channel = (*channels)[key];
  if (!channel) {
    grpc::ChannelArguments arguments;
    // Reconnect within seconds after a long outage instead of backing off for minutes.
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 10000);
    // A ping on a quiet connection every so often, also without calls, and without limit: a
    // connection that stopped passing data (a router that lost it, a half-open link) ends its
    // calls when a ping goes unanswered, instead of keeping a live query open for ever.
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, key.keepaliveTimeMs);
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, key.keepaliveTimeoutMs);
    arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    arguments.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    arguments.SetInt(GRPC_ARG_HTTP2_MIN_SENT_PING_INTERVAL_WITHOUT_DATA_MS, key.keepaliveTimeMs);
    // Channels with the same arguments would share one connection; each generation has its own.
    arguments.SetInt("tamrel.connection", key.connection);
    auto credentials = key.useTls ? grpc::SslCredentials(grpc::SslCredentialsOptions())
                                  : grpc::InsecureChannelCredentials();
    channel = grpc::CreateCustomChannel(key.host.toStdString(), credentials, arguments);
  }
  return channel;
}

FirestoreError errorOf(const grpc::Status& status) {
  return FirestoreError(wire::statusCodeName(status.error_code()),
                        QString::fromStdString(status.error_message()));
}

// The call ended because its connection was found dead: a keepalive ping went unanswered. (A
// server that finds the pings too frequent closes the connection instead, and gRPC then pings
// that server less often on the same channel.)
bool connectionFoundDead(const grpc::Status& status) {
  return status.error_code() == grpc::UNAVAILABLE &&
         status.error_message().find("keepalive") != std::string::npos;
}

// Errors after which a live query cannot succeed by trying again.
bool isPermanent(grpc::StatusCode code) {
  switch (code) {
    case grpc::INVALID_ARGUMENT:
    case grpc::NOT_FOUND:
    case grpc::ALREADY_EXISTS:
    case grpc::PERMISSION_DENIED:
    case grpc::FAILED_PRECONDITION:
    case grpc::OUT_OF_RANGE:
    case grpc::UNIMPLEMENTED:
    case grpc::DATA_LOSS:
      return true;
    default:
      return false;
  }
}

// Runs a task to its end without awaiting it; what it throws is logged.
void detach(QCoro::Task<> task, const char* what) {
  [](QCoro::Task<> task, const char* what) -> QCoro::Task<> {
    try {
      co_await std::move(task);
    } catch (const std::exception& error) {
      qCWarning(lcFirestore).noquote() << "🔥" << what << "failed:" << error.what();
    }
  }(std::move(task), what);
}

class FirestoreClient final : public Firestore, public std::enable_shared_from_this<FirestoreClient> {
 public:
  explicit FirestoreClient(ClientSettings settings)
      : settings_(std::move(settings)), dispatcher_(std::make_shared<Dispatcher>()) {}

  ~FirestoreClient() override {
    // The live queries outlive the client in their owners' hands: they stop reading and hear
    // nothing more.
    for (const auto& [id, listener] : listeners_) cancelStream(*listener);
    listeners_.clear();
    dispatcher_->close();
  }

  QCoro::Task<DocumentSnapshot> getDocument(QString documentPath) override {
    auto self = shared_from_this();
    checkDocumentPath(documentPath);
    const QString database = databaseOrThrow();
    const std::optional<QString> token = co_await idToken(false);

    using Call = UnaryCall<v1::GetDocumentRequest, v1::Document>;
    auto call = std::make_shared<Call>();
    call->request.set_name(wire::documentName(database, documentPath).toStdString());
    prepare(call->context, database, token, true);
    const int connection = connection_;
    co_await UnaryAwaiter<v1::GetDocumentRequest, v1::Document>(
        call, dispatcher_, [this](auto* context, auto* request, auto* response, auto done) {
          stub().async()->GetDocument(context, request, response, std::move(done));
        });
    if (connectionFoundDead(call->status)) renewConnection(connection);

    DocumentSnapshot snapshot;
    snapshot.path = documentPath;
    if (call->status.error_code() == grpc::NOT_FOUND) co_return snapshot;
    if (!call->status.ok()) throw errorOf(call->status);
    snapshot.exists = true;
    snapshot.data = wire::fieldsFromProto(call->response.fields());
    co_return snapshot;
  }

  QCoro::Task<> setDocument(QString documentPath, MapValue data, SetOptions options) override {
    WriteBatch batch;
    batch.set(std::move(documentPath), std::move(data), options);
    co_await commit(std::move(batch));
  }

  QCoro::Task<> commit(WriteBatch batch) override {
    auto self = shared_from_this();
    if (batch.isEmpty()) co_return;
    const QString database = databaseOrThrow();
    using Call = UnaryCall<v1::CommitRequest, v1::CommitResponse>;
    auto call = std::make_shared<Call>();
    call->request.set_database(database.toStdString());
    for (const WriteBatch::Set& set : batch.writes())
      *call->request.add_writes() = wire::toWrite(database, set);

    // Shown at once in the live queries it touches.
    const quint64 id = nextBatch_++;
    batches_.push_back({id, batch.writes(), std::nullopt});
    markWrites(batches_.back());
    refreshAll();

    std::optional<FirestoreError> failure;
    std::optional<QString> token;
    try {
      token = co_await idToken(false);
    } catch (const FirestoreError& error) {
      failure = error;
    }
    if (!failure) {
      prepare(call->context, database, token, true);
      const int connection = connection_;
      co_await UnaryAwaiter<v1::CommitRequest, v1::CommitResponse>(
          call, dispatcher_, [this](auto* context, auto* request, auto* response, auto done) {
            stub().async()->Commit(context, request, response, std::move(done));
          });
      if (!call->status.ok()) {
        failure = errorOf(call->status);
        if (connectionFoundDead(call->status)) renewConnection(connection);
      }
    }

    auto batchOf = std::find_if(batches_.begin(), batches_.end(),
                                [id](const live::PendingBatch& b) { return b.id == id; });
    if (failure) {
      // Withdrawn from every live query that showed it.
      if (batchOf != batches_.end()) {
        markWrites(*batchOf);
        batches_.erase(batchOf);
      }
      refreshAll();
      throw *failure;
    }
    if (batchOf != batches_.end())
      batchOf->commitTime = wire::timestampFromProto(call->response.commit_time());
    prune();
    refreshAll();
  }

  std::unique_ptr<LiveQuery> listen(Query query) override {
    checkCollectionPath(query.collectionPath);
    const int id = nextListener_++;
    std::weak_ptr<FirestoreClient> weak = weak_from_this();
    auto listener = std::make_unique<Listener>(std::move(query), id, weak);
    listener->retry.setSingleShot(true);
    listener->stall.setSingleShot(true);
    QObject::connect(&listener->retry, &QTimer::timeout, [weak, id] {
      if (auto self = weak.lock()) self->open(id);
    });
    QObject::connect(&listener->stall, &QTimer::timeout, [weak, id] {
      if (auto self = weak.lock()) self->stalled(id);
    });
    listeners_.emplace(id, listener.get());
    // Opened from the event loop: a query that cannot start (no project yet) reports its failure
    // once the caller, who connects to the query only after this call, can hear it.
    QMetaObject::invokeMethod(
        listener.get(), [weak, id] {
          if (auto self = weak.lock()) self->open(id);
        },
        Qt::QueuedConnection);
    return listener;
  }

 private:
  // A live query as its owner holds it; the client knows it by its id while it runs.
  struct Listener final : LiveQuery {
    Listener(Query q, int id, std::weak_ptr<FirestoreClient> client)
        : LiveQuery(std::move(q)), result(query()), id(id), client(std::move(client)) {}
    ~Listener() override {
      if (auto self = client.lock()) self->listeners_.erase(id);
      if (stream) stream->cancel();
    }
    std::optional<live::WatchTarget> target;
    std::shared_ptr<ListenStream> stream;
    int connection = 0;      // the connection the stream runs on
    quint64 generation = 0;  // of the stream whose events count
    bool live = false;       // the stream confirmed the result and is still open
    QTimer retry;
    QTimer stall;
    int failures = 0;
    int refusals = 0;  // unauthenticated answers in a row
    bool refreshToken = false;
    // What the listener was shown; lent to it while it is told of a change.
    live::ShownResult result;
    bool telling = false;
    bool changedWhileTelling = false;
    const int id;
    const std::weak_ptr<FirestoreClient> client;
  };

  Listener* find(int id) {
    auto found = listeners_.find(id);
    return found == listeners_.end() ? nullptr : found->second;
  }

  QString databaseOrThrow() const {
    const std::optional<QString> project = settings_.projectId ? settings_.projectId() : std::nullopt;
    if (!project || project->isEmpty())
      throw FirestoreError(QStringLiteral("failed-precondition"),
                           QStringLiteral("Firebase is not initialised: no project id"));
    return databaseName(*project);
  }

  std::shared_ptr<grpc::Channel> channel() const {
    return channelFor({settings_.host, settings_.useTls, settings_.keepaliveTimeMs, settings_.keepaliveTimeoutMs,
                       connection_});
  }

  v1::Firestore::Stub& stub() {
    if (!stub_) stub_ = v1::Firestore::NewStub(channel());
    return *stub_;
  }

  // The connection in use was found dead or stuck: the next calls and live queries go over a
  // new one.
  void renewConnection(int deadConnection) {
    if (deadConnection != connection_) return;  // renewed already
    ++connection_;
    stub_.reset();
  }

  // The metadata every call carries. On a plain-text channel gRPC refuses call credentials, so
  // the bearer is set by hand.
  void prepare(grpc::ClientContext& context, const QString& database,
               const std::optional<QString>& token, bool withDeadline) const {
    context.AddMetadata("google-cloud-resource-prefix", database.toStdString());
    context.AddMetadata("x-goog-request-params", "database=" + database.toStdString());
    if (token && !token->isEmpty())
      context.AddMetadata("authorization", "Bearer " + token->toStdString());
    if (withDeadline) {
      context.set_wait_for_ready(true);
      context.set_deadline(std::chrono::system_clock::now() +
                           std::chrono::milliseconds(settings_.callTimeoutMs));
    }
  }

  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) {
    if (!settings_.idToken) co_return std::nullopt;
    try {
      co_return co_await settings_.idToken(forceRefresh);
    } catch (const FirestoreError&) {
      throw;
    } catch (const std::exception& error) {
      throw FirestoreError(QStringLiteral("unauthenticated"), QString::fromUtf8(error.what()));
    }
  }

  void open(int id) { detach(openStream(id), "opening a live query"); }

  QCoro::Task<> openStream(int id) {
    auto self = shared_from_this();
    Listener* listener = find(id);
    if (!listener) co_return;
    cancelStream(*listener);
    const quint64 generation = listener->generation;

    QString database;
    try {
      database = databaseOrThrow();
    } catch (const FirestoreError& error) {
      fail(id, error);
      co_return;
    }
    if (!listener->target) listener->target.emplace(database, 1);

    std::optional<QString> token;
    std::optional<FirestoreError> failure;
    try {
      token = co_await idToken(listener->refreshToken);
    } catch (const FirestoreError& error) {
      failure = error;
    }
    listener = find(id);
    if (!listener || listener->generation != generation) co_return;
    if (failure) {
      qCWarning(lcFirestore).noquote() << "🔥 live query on" << listener->query().collectionPath
                           << "has no sign-in yet:" << failure->message();
      scheduleRetry(*listener);
      co_return;
    }
    listener->refreshToken = false;

    v1::ListenRequest request;
    request.set_database(database.toStdString());
    v1::Target* target = request.mutable_add_target();
    target->set_target_id(listener->target->targetId());
    const QString& collection = listener->query().collectionPath;
    const QString parent = collection.contains('/')
                               ? wire::documentName(database, collection.section('/', 0, -2))
                               : database + "/documents";
    target->mutable_query()->set_parent(parent.toStdString());
    v1::StructuredQuery* query = target->mutable_query()->mutable_structured_query();
    query->add_from()->set_collection_id(collection.section('/', -1).toStdString());
    for (const auto& [field, direction] : listener->query().orderBy) {
      v1::StructuredQuery::Order* order = query->add_order_by();
      order->mutable_field()->set_field_path(wire::fieldPath(field.split('.')).toStdString());
      order->set_direction(direction == Direction::Ascending ? v1::StructuredQuery::ASCENDING
                                                              : v1::StructuredQuery::DESCENDING);
    }
    const QByteArray& resume = listener->target->resumeToken();
    if (!resume.isEmpty()) target->set_resume_token(resume.constData(), static_cast<size_t>(resume.size()));

    std::weak_ptr<FirestoreClient> weak = weak_from_this();
    listener->stall.start(settings_.stallTimeoutMs);
    listener->connection = connection_;
    listener->stream = ListenStream::start(
        channel(), dispatcher_,
        [&](grpc::ClientContext& context) { prepare(context, database, token, false); },
        std::move(request), [weak, id, generation] {
          if (auto self = weak.lock()) self->drain(id, generation);
        });
  }

  // Takes in what the listener's stream read, in order, a slice at a time: a long backlog (the
  // emulator resending a long result at every change of a fast conversation) leaves the UI
  // answering input between slices, and the stream reads on as the backlog shrinks.
  void drain(int id, quint64 generation) {
    Listener* listener = find(id);
    if (!listener || listener->generation != generation || !listener->stream) return;
    const std::shared_ptr<ListenStream> stream = listener->stream;
    QElapsedTimer slice;
    slice.start();
    std::vector<ListenStream::Item> spent;
    const auto giveBack = qScopeGuard([&] { stream->giveBack(spent); });
    while (std::optional<ListenStream::Item> item = stream->take()) {
      if (item->end) {
        onDone(id, generation, *item->end);
        return;
      }
      onResponse(id, generation, *item->response, item->fields);
      spent.push_back(std::move(*item));
      listener = find(id);
      // Stopped, failed or listening again meanwhile: what this stream read no longer counts.
      if (!listener || listener->generation != generation) return;
      if (slice.elapsed() >= kSliceMs) {
        std::weak_ptr<FirestoreClient> weak = weak_from_this();
        dispatcher_->post([weak, id, generation] {
          if (auto self = weak.lock()) self->drain(id, generation);
        });
        return;
      }
    }
  }

  void cancelStream(Listener& listener) {
    ++listener.generation;
    listener.live = false;
    listener.retry.stop();
    listener.stall.stop();
    if (auto stream = std::exchange(listener.stream, nullptr)) stream->cancel();
  }

  // `fields`: the document's fields when the reading thread decoded them (taken when needed).
  void onResponse(int id, quint64 generation, const v1::ListenResponse& response,
                  std::optional<MapValue>& fields) {
    Listener* listener = find(id);
    if (!listener || listener->generation != generation) return;
    const live::WatchTarget::Event event = listener->target->apply(response, fields);
    if (listener->target->isCurrent())
      listener->stall.stop();
    else
      listener->stall.start(settings_.stallTimeoutMs);
    switch (event) {
      case live::WatchTarget::Event::None:
        return;
      case live::WatchTarget::Event::Consistent:
        for (const QString& path : listener->target->lastChanged()) listener->result.markChanged(path);
        listener->failures = 0;
        listener->refusals = 0;
        listener->live = true;
        prune();
        refresh(id);
        return;
      case live::WatchTarget::Event::Removed:
        fail(id, *listener->target->removalCause());
        return;
      case live::WatchTarget::Event::ExistenceMismatch:
        qCInfo(lcFirestore).noquote() << "🔥 live query on" << listener->query().collectionPath
                          << "is out of step with the server; listening again";
        listener->target->resetResult();
        open(id);
        return;
    }
  }

  // The stream is open but the server sends nothing to complete the result (a connection left
  // half open, or the emulator after a restart): listen again on a new connection, without the
  // resume token that was not honoured.
  void stalled(int id) {
    Listener* listener = find(id);
    if (!listener || !listener->stream) return;
    qCInfo(lcFirestore).noquote() << "🔥 live query on" << listener->query().collectionPath
                      << "stalled; listening again on a new connection";
    renewConnection(listener->connection);
    listener->target->resetResult();
    cancelStream(*listener);
    scheduleRetry(*listener);
  }

  void onDone(int id, quint64 generation, const grpc::Status& status) {
    Listener* listener = find(id);
    if (!listener || listener->generation != generation) return;
    listener->stream.reset();
    listener->live = false;
    listener->stall.stop();
    const grpc::StatusCode code = status.error_code();
    if (isPermanent(code) || (code == grpc::UNAUTHENTICATED && ++listener->refusals > 2)) {
      fail(id, errorOf(status));
      return;
    }
    if (code == grpc::UNAUTHENTICATED) listener->refreshToken = true;
    // The stream's connection died without a word: the query resumes on a new one.
    if (connectionFoundDead(status)) renewConnection(listener->connection);
    qCInfo(lcFirestore).noquote() << "🔥 live query on" << listener->query().collectionPath
                      << "interrupted (" + wire::statusCodeName(code) + ": " +
                             QString::fromStdString(status.error_message()) + "); resuming";
    listener->target->streamRestarted();
    scheduleRetry(*listener);
  }

  void scheduleRetry(Listener& listener) {
    // At once after the first drop (the call itself waits for the server); then backing off so
    // that a server that keeps failing is not called in a loop.
    const int delay = listener.failures == 0 ? 0 : std::min(250 << std::min(listener.failures, 6), 15000);
    ++listener.failures;
    listener.retry.start(delay);
  }

  void fail(int id, const FirestoreError& error) {
    Listener* listener = find(id);
    if (!listener) return;
    cancelStream(*listener);
    listeners_.erase(id);
    qCWarning(lcFirestore).noquote() << "🔥 live query stopped:" << error.code() << error.message();
    // Its owner may destroy it from inside.
    emit listener->failed(error);
  }

  // Drops confirmed writes once every live query they touch has caught up with them.
  void prune() {
    batches_.remove_if([this](const live::PendingBatch& batch) {
      if (!batch.commitTime) return false;
      for (const auto& [id, listener] : listeners_) {
        if (!live::touches(listener->query(), batch)) continue;
        const auto readTime = listener->target ? listener->target->readTime() : std::nullopt;
        if (!readTime || *readTime < *batch.commitTime) return false;
      }
      markWrites(batch);
      return true;
    });
  }

  // The documents a batch writes may show otherwise now, in every live query of theirs.
  void markWrites(const live::PendingBatch& batch) {
    for (const auto& [id, listener] : listeners_)
      for (const WriteBatch::Set& set : batch.writes)
        if (live::matches(listener->query(), set.path)) listener->result.markChanged(set.path);
  }

  void refreshAll() {
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) refresh(id);
  }

  // Shows the listener its current documents when they differ from what it was last shown.
  void refresh(int id) {
    Listener* listener = find(id);
    if (!listener || !listener->target) return;
    if (listener->telling) {
      // The listener wrote or listened from inside its callback: it hears of that afterwards.
      listener->changedWhileTelling = true;
      return;
    }
    const bool touched = std::any_of(batches_.begin(), batches_.end(), [&](const live::PendingBatch& b) {
      return live::touches(listener->query(), b);
    });
    const bool first = !listener->result.isShown();
    if (!listener->target->hasConsistentResult() && !touched && first) return;

    QuerySnapshot snapshot;
    snapshot.changes = listener->result.update(listener->target->documents(), batches_);
    if (!first && snapshot.changes.empty()) return;
    // The documents are lent, not copied: a long result costs nothing to show again.
    snapshot.documents = std::move(listener->result.documents());
    snapshot.hasPendingWrites = std::any_of(snapshot.documents.begin(), snapshot.documents.end(),
                                            [](const DocumentSnapshot& d) { return d.hasPendingWrites; });
    snapshot.fromCache = !listener->live;
    // The listener may be destroyed, or commit, from inside: nothing of it is used after this
    // but through its id.
    listener->telling = true;
    emit listener->snapshotReady(snapshot);
    listener = find(id);
    if (!listener) return;
    listener->result.documents() = std::move(snapshot.documents);
    listener->telling = false;
    if (std::exchange(listener->changedWhileTelling, false)) refresh(id);
  }

  // The longest stretch of listen answers taken in at once before the UI thread gets its turn.
  static constexpr qint64 kSliceMs = 8;

  ClientSettings settings_;
  std::shared_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<v1::Firestore::Stub> stub_;
  int connection_ = 0;
  std::list<live::PendingBatch> batches_;
  quint64 nextBatch_ = 1;
  // The running live queries, owned by whoever listens.
  std::map<int, Listener*> listeners_;
  int nextListener_ = 1;
};

}  // namespace

ClientSettings ClientSettings::fromEnvironment() {
  ClientSettings settings;
  const QString emulator = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
  if (!emulator.isEmpty()) {
    settings.host = emulator;
    settings.useTls = false;
  }
  return settings;
}

std::shared_ptr<Firestore> makeFirestoreClient(ClientSettings settings) {
  return std::make_shared<FirestoreClient>(std::move(settings));
}

}  // namespace firestore

void plugins::registerFirestore(engine::PluginRegistrar* registrar) {
  auto settings = firestore::ClientSettings::fromEnvironment();
  // The default app and its signed-in user, looked up at each call: both are registered after
  // this component.
  settings.projectId = []() -> std::optional<QString> {
    const auto options = firebase_core::defaultAppOptions();
    if (!options) return std::nullopt;
    return options->projectId;
  };
  settings.idToken = [](bool forceRefresh) -> QCoro::Task<std::optional<QString>> {
    auto auth = std::dynamic_pointer_cast<firebase_auth::FirebaseAuth>(
        engine::ComponentRegistry::instance().find(plugins::kFirebaseAuth));
    if (!auth) co_return std::nullopt;
    co_return co_await auth->idToken(forceRefresh);
  };
  registrar->publish(firestore::makeFirestoreClient(std::move(settings)));
}
