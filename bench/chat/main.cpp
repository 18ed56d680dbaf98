// The teacher chat in a 1280x720 window.
//
// `bench_chat [runs]`: the chat with 100 and with 10,000 messages, the first paint of the chat page
// and the cost of one new message from its arrival to its row on screen. Two ways:
//   - the page alone: the Cloud Firestore component is a stand-in that already holds the
//     conversation (as a local cache would) and hands over each new message as the real
//     component's snapshot of one change;
//   - the whole way: the real Cloud Firestore component, listening over gRPC to a local stand-in
//     of the service that sends the conversation, then each new message as one incremental
//     change, as the real service does.
// The 100-message chat is the reference of the same run.
//
// `bench_chat long [runs]`: a message of 1,000,000 characters (one word; ordinary words) arriving
// the whole way, against an ordinary message in the same run, and the ordinary messages after it
// against the same without it; the longest stall of the UI thread.
//
// `bench_chat burst [changes] [interval-ms]`: a fast stream as the emulator sends it (every change
// answered with the whole result again), 5,000 messages 2 ms apart unless told: the peak memory of
// the process (the stand-in service included), the longest stall of the UI thread and when the
// last message was on screen.
//
// Run under a display (scripts/bench uses Xvfb).

#include "fake_firestore_service.h"

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "core/utils/assets.h"
#include "features/chat/data/models/chat_id.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/widgets/message_list.h"

#include <engine/components.h>
#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore_client.h>
#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>
#include <plugins/registrations.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using namespace firestore;

namespace {

constexpr const char* kStudent = "57";
constexpr const char* kTeacher = "45";

QString chatPath() { return "chats/" + ChatIds::chatIdOf(kStudent, kTeacher) + "/messages"; }

// Message i of a conversation: alternating sides, one to several lines.
DocumentSnapshot message(int i) {
  static const QStringList words = {"درس", "الامتحان", "سؤال", "المعادلة", "الفيديو", "جواب",
                                    "حسناً", "المعلّم", "الوحدة", "الفصل", "شكراً", "التمرين"};
  QStringList text;
  for (int w = 0; w < 1 + (i * 37) % 30; ++w) text << words.at((i + w * 7) % words.size());
  const bool student = i % 3 != 0;
  DocumentSnapshot document;
  document.path = chatPath() + QStringLiteral("/m%1").arg(i, 7, 10, QChar('0'));
  document.exists = true;
  document.data = {{"senderId", student ? kStudent : kTeacher},
                   {"receiverId", student ? kTeacher : kStudent},
                   {"message", text.join(' ')},
                   {"timestamp", Timestamp{1700000000 + i, 0}}};
  return document;
}

// Newest first, as the chat's query orders them.
std::vector<DocumentSnapshot> conversation(int count) {
  std::vector<DocumentSnapshot> documents;
  documents.reserve(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) documents.push_back(message(i));
  return documents;
}

// Firebase Authentication with a user signed in.
class SignedIn : public firebase_auth::FirebaseAuth {
 public:
  QCoro::Task<std::optional<firebase_auth::User>> currentUser() override {
    co_return firebase_auth::User{"bench", true};
  }
  QCoro::Task<firebase_auth::User> signInAnonymously() override { co_return firebase_auth::User{"bench", true}; }
  QCoro::Task<std::optional<QString>> idToken(bool) override { co_return QStringLiteral("token"); }
};

// The Cloud Firestore component as a local cache would be: it holds the conversation and answers
// a listen with all of it at once; a new message reaches the listener as one change. Its snapshots
// are made before the clock starts: making them is the component's work, measured the whole way.
class CachedFirestore : public Firestore {
 public:
  // The conversation, newest first, as the first snapshot of the next listen.
  void hold(std::vector<DocumentSnapshot> documents) {
    auto snapshot = std::make_shared<QuerySnapshot>();
    for (size_t i = 0; i < documents.size(); ++i)
      snapshot->changes.push_back({DocumentChange::Type::Added, documents[i], -1, static_cast<int>(i)});
    snapshot->documents = std::move(documents);
    first_ = std::move(snapshot);
  }

  QCoro::Task<DocumentSnapshot> getDocument(QString path) override {
    DocumentSnapshot none;
    none.path = path;
    co_return none;
  }
  QCoro::Task<> setDocument(QString, MapValue, SetOptions) override { co_return; }
  QCoro::Task<> commit(WriteBatch) override { co_return; }
  Subscription listen(Query, SnapshotListener onSnapshot, ErrorListener) override {
    listener_ = std::move(onSnapshot);
    // Delivered on the event loop, as the component does.
    QMetaObject::invokeMethod(
        qApp, [listener = listener_, snapshot = first_] { listener(*snapshot); }, Qt::QueuedConnection);
    return Subscription([this] { listener_ = {}; });
  }
  // The snapshot of one new message on top of the conversation.
  std::shared_ptr<QuerySnapshot> prepareNew(const DocumentSnapshot& document) {
    auto snapshot = std::make_shared<QuerySnapshot>();
    first_->documents.insert(first_->documents.begin(), document);
    snapshot->documents.swap(first_->documents);
    snapshot->changes.push_back({DocumentChange::Type::Added, document, -1, 0});
    return snapshot;
  }
  void deliver(const std::shared_ptr<QuerySnapshot>& snapshot) {
    if (listener_) listener_(*snapshot);
    first_->documents.swap(snapshot->documents);
  }

 private:
  SnapshotListener listener_;
  std::shared_ptr<QuerySnapshot> first_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// The longest time the UI thread did not get to a timer due every 5 ms: how long input would have
// waited.
class StallMonitor {
 public:
  StallMonitor() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double gap = clock_.nsecsElapsed() / 1e6;
      clock_.restart();
      longest_ = std::max(longest_, gap - kIntervalMs);
    });
  }
  void start() {
    longest_ = 0;
    clock_.start();
    timer_.start(kIntervalMs);
  }
  double stop() {
    timer_.stop();
    return std::max(longest_, clock_.nsecsElapsed() / 1e6 - kIntervalMs);
  }

 private:
  static constexpr int kIntervalMs = 5;
  QTimer timer_;
  QElapsedTimer clock_;
  double longest_ = 0;
};

// The process's peak resident memory so far, in MB.
double peakMemoryMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

void waitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!done()) std::fprintf(stderr, "bench_chat: timed out\n");
}

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ChatController* controller() {
  return framework::Registry::isRegistered<ChatController>() ? framework::Registry::find<ChatController>()
                                                             : nullptr;
}

ChatListView* list() {
  QWidget* page = framework::Router::instance().currentPage();
  return page ? page->findChild<ChatListView*>() : nullptr;
}

// Opens the chat page; completes once its list has painted `count` messages.
double openAndPaint(int count) {
  QElapsedTimer timer;
  timer.start();
  framework::Router::instance().open(Routes::chatWithTeacher,
                                     {{"userId", 57}, {"courseId", 1}, {"teacherName", "أ. محمود خالد"}});
  waitUntil([count] { return controller() && controller()->messages.peek().size() == size_t(count); });
  list()->viewport()->repaint();
  return timer.nsecsElapsed() / 1e6;
}

void closeChat() {
  framework::Router::instance().back();
  settle();
}

struct Figures {
  std::vector<double> firstPaints;
  std::vector<double> newMessages;
  int painted = 0;
  double firstPaintMs() const { return median(firstPaints); }
  double newMessageUs() const { return median(newMessages); }
};

// One opening of the chat with `count` messages at hand; `repeats` new messages then.
void runPage(CachedFirestore& store, int count, int repeats, Figures& figures) {
  store.hold(conversation(count));
  figures.firstPaints.push_back(openAndPaint(count));
  figures.painted = list()->paintedRowCount();
  for (int i = 0; i < repeats; ++i) {
    const auto snapshot = store.prepareNew(message(count + i));
    QElapsedTimer timer;
    timer.start();
    store.deliver(snapshot);
    QCoreApplication::sendPostedEvents();
    list()->viewport()->repaint();
    figures.newMessages.push_back(timer.nsecsElapsed() / 1e3);
  }
  closeChat();
}

// The same through the real component and the local service.
void runWhole(FakeFirestoreService& service, int count, int repeats, Figures& figures) {
  service.setDocuments(conversation(count));
  figures.firstPaints.push_back(openAndPaint(count));
  figures.painted = list()->paintedRowCount();
  waitUntil([&service] { return service.liveStreams() > 0; });
  for (int i = 0; i < repeats; ++i) {
    const size_t before = controller()->messages.peek().size();
    const auto sent = service.push(message(count + i));
    waitUntil([before] { return controller()->messages.peek().size() == before + 1; });
    list()->viewport()->repaint();
    figures.newMessages.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
  }
  closeChat();
}

// The two sizes one after the other in every run, so that a busy machine weighs on both alike.
template <class Run>
std::pair<Figures, Figures> alternate(int runs, int repeats, const Run& run) {
  std::pair<Figures, Figures> figures;
  for (int i = 0; i < runs; ++i) {
    run(100, repeats, figures.first);
    run(10000, repeats, figures.second);
  }
  return figures;
}

void print(const char* title, const Figures& small, const Figures& large, int runs, int repeats) {
  std::printf("\n%s (first paint: median of %d runs; a new message: median of %d)\n", title, runs,
              runs * repeats);
  std::printf("%-44s%12s%12s%12s\n", "messages", "100", "10,000", "10k/100");
  std::printf("%-44s%12.1f%12.1f%11.2fx\n", "first paint of the chat page (ms)", small.firstPaintMs(),
              large.firstPaintMs(), large.firstPaintMs() / small.firstPaintMs());
  std::printf("%-44s%12.0f%12.0f%11.2fx\n", "one new message, to its row on screen (us)", small.newMessageUs(),
              large.newMessageUs(), large.newMessageUs() / small.newMessageUs());
  std::printf("%-44s%12d%12d\n", "rows painted", small.painted, large.painted);
}

// A message of 1,000,000 characters: one word, or ordinary words.
DocumentSnapshot longMessage(int i, bool oneWord) {
  DocumentSnapshot document = message(i);
  document.data["message"] = oneWord ? Value(QString(1000000, QChar(0x0628)))
                                     : Value(QStringLiteral("كلمة ").repeated(200000));
  return document;
}

struct LongFigures {
  std::vector<double> ordinary;  // before the long message (us)
  std::vector<double> arrival;   // the long message (us)
  std::vector<double> later;     // after it (us)
  std::vector<double> stalls;    // the longest stall while it arrived (ms)
};

// Pushes one message and waits for its row on screen; the time from its push to there (us).
double pushAndShow(FakeFirestoreService& service, const DocumentSnapshot& document) {
  const size_t before = controller()->messages.peek().size();
  const auto sent = service.push(document);
  waitUntil([before] { return controller()->messages.peek().size() == before + 1; });
  list()->viewport()->repaint();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count();
}

void runLong(FakeFirestoreService& service, bool oneWord, int repeats, LongFigures& figures, StallMonitor& stalls) {
  service.setDocuments(conversation(100));
  openAndPaint(100);
  waitUntil([&service] { return service.liveStreams() > 0; });
  int next = 100;
  for (int i = 0; i < repeats; ++i) figures.ordinary.push_back(pushAndShow(service, message(next++)));
  stalls.start();
  figures.arrival.push_back(pushAndShow(service, longMessage(next++, oneWord)));
  figures.stalls.push_back(stalls.stop());
  for (int i = 0; i < repeats; ++i) figures.later.push_back(pushAndShow(service, message(next++)));
  closeChat();
}

void printLong(const char* title, const LongFigures& f) {
  std::printf("\n%s (median, min-max, of %zu runs; ordinary messages: of %zu)\n", title, f.arrival.size(),
              f.ordinary.size());
  std::printf("  %-52s%10.0f us  (%.0f-%.0f)\n", "an ordinary message, to its row on screen", median(f.ordinary),
              minimum(f.ordinary), maximum(f.ordinary));
  std::printf("  %-52s%10.0f us  (%.0f-%.0f)  %.2fx the ordinary one\n", "the 1,000,000-character message",
              median(f.arrival), minimum(f.arrival), maximum(f.arrival), median(f.arrival) / median(f.ordinary));
  std::printf("  %-52s%10.0f us  (%.0f-%.0f)  %.2fx those before it\n", "an ordinary message after it",
              median(f.later), minimum(f.later), maximum(f.later), median(f.later) / median(f.ordinary));
  std::printf("  %-52s%10.1f ms  (%.1f-%.1f)\n", "the longest UI stall while it arrived", median(f.stalls),
              minimum(f.stalls), maximum(f.stalls));
}

// A fast stream as the emulator sends it, from a thread of its own so that it keeps its pace
// whatever the UI thread does.
void runBurst(FakeFirestoreService& service, int changes, int intervalMs) {
  service.setDocuments({});
  openAndPaint(0);
  waitUntil([&service] { return service.liveStreams() > 0; });
  const double before = peakMemoryMb();
  StallMonitor stalls;
  stalls.start();
  QElapsedTimer clock;
  clock.start();
  std::atomic<qint64> lastPushMs{0};
  std::thread pusher([&] {
    for (int i = 0; i < changes; ++i) {
      service.push(message(i));
      if (intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    lastPushMs = clock.elapsed();
  });
  waitUntil([changes] { return controller()->messages.peek().size() == size_t(changes); }, 3600000);
  list()->viewport()->repaint();
  const qint64 shownMs = clock.elapsed();
  pusher.join();
  const double longest = stalls.stop();
  std::printf("\nA fast stream as the emulator sends it: %d messages %d ms apart, each change answered with "
              "the whole result (the whole way, from a local service)\n", changes, intervalMs);
  std::printf("  %-52s%10.1f s\n", "the last message pushed", lastPushMs / 1000.0);
  std::printf("  %-52s%10.1f s\n", "the last message on screen", shownMs / 1000.0);
  std::printf("  %-52s%10.1f ms\n", "the longest UI stall", longest);
  std::printf("  %-52s%10.0f MB  (%.0f MB before it)\n", "peak memory of the process", peakMemoryMb(), before);
  closeChat();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool isLong = mode == QLatin1String("long");
  const bool isBurst = mode == QLatin1String("burst");
  const int first = isLong || isBurst ? 2 : 1;  // where the numbers start
  const int runs = argc > first ? std::max(1, atoi(argv[first])) : (isBurst ? 5000 : 9);
  const int repeats = 20;
  if (qEnvironmentVariableIsEmpty("TAMREL_ASSETS_ROOT")) setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  loadBundledFonts();

  framework::Translations::setLocale(framework::LocaleId{QStringLiteral("ar"), {}});
  framework::Translations::setFallbackLocale(framework::LocaleId{QStringLiteral("ar"), {}});
  framework::Translations::addTables(AppTranslations::keys());
  framework::Router::instance().setPages(getPages());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new framework::AppRoot({QStringLiteral("Tamrel"), QStringLiteral("GE_SS_Two")}, &window));
  window.setGeometry(0, 0, 1280, 720);
  window.show();
  // A page below the chat, so that closing the chat goes back to it.
  framework::Router::instance().open(Routes::privacyPolicyScreen);
  settle();

  auto& registry = engine::ComponentRegistry::instance();
  registry.publish(plugins::kFirebaseAuth, std::make_shared<SignedIn>());
  // The Student API names the course's teacher.
  FakeStudentApi studentApi;
  studentApi.start();
  studentApi.setResponse("GET", FakeStudentApi::pathOf(FakeStudentApi::Family::Student, "GetInstructorId"),
                         CannedResponse::envelope(true, QStringLiteral("ok"), 45));
  qputenv("TAMREL_API_BASE_URL", studentApi.baseUrl().toUtf8());
  currentToken = QStringLiteral("bench");

  ClientSettings settings;
  settings.useTls = false;
  settings.projectId = [] { return std::optional<QString>(QStringLiteral("bench")); };
  settings.idToken = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); };
  auto finish = [&registry] {
    registry.remove(plugins::kFirestore);
    framework::Router::instance().reset();
    framework::Registry::reset();
    settle();
    return 0;
  };

  if (isBurst) {
    const int interval = argc > 3 ? std::max(0, atoi(argv[3])) : 2;
    FakeFirestoreService service(QStringLiteral("bench"), FakeFirestoreService::Changes::Resets);
    settings.host = service.address();
    registry.publish(plugins::kFirestore, makeFirestoreClient(settings));
    runBurst(service, runs, interval);
    return finish();
  }
  if (isLong) {
    FakeFirestoreService service(QStringLiteral("bench"));
    settings.host = service.address();
    registry.publish(plugins::kFirestore, makeFirestoreClient(settings));
    StallMonitor stalls;
    LongFigures warm, word, words;
    runLong(service, true, 5, warm, stalls);
    for (int i = 0; i < runs; ++i) {
      runLong(service, true, repeats, word, stalls);
      runLong(service, false, repeats, words, stalls);
    }
    printLong("One word of 1,000,000 characters arriving (the whole way, from a local service)", word);
    printLong("1,000,000 characters of ordinary words arriving (the whole way, from a local service)", words);
    return finish();
  }

  auto cached = std::make_shared<CachedFirestore>();
  registry.publish(plugins::kFirestore, cached);
  // A first round warms fonts and the window system up.
  alternate(1, 5, [&](int count, int repeats, Figures& f) { runPage(*cached, count, repeats, f); });
  const auto page = alternate(runs, repeats, [&](int count, int repeats, Figures& f) { runPage(*cached, count, repeats, f); });
  print("the chat page, its messages at hand", page.first, page.second, runs, repeats);

  FakeFirestoreService service(QStringLiteral("bench"));
  settings.host = service.address();
  registry.publish(plugins::kFirestore, makeFirestoreClient(settings));
  alternate(1, 5, [&](int count, int repeats, Figures& f) { runWhole(service, count, repeats, f); });
  const auto whole = alternate(runs, repeats, [&](int count, int repeats, Figures& f) { runWhole(service, count, repeats, f); });
  print("the whole way: Cloud Firestore over gRPC from a local service", whole.first, whole.second, runs, repeats);
  return finish();
}
