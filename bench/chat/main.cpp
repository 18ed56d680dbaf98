// The teacher chat in a 1280x720 window.
//
// `bench_chat [runs]`: the chat with 100 and with 10,000 messages, alternating, every figure until
// the event loop's own paint of the list has happened (no paint is forced):
//   - the first paint of the chat page and one new message, from its arrival to its row on
//     screen, three ways:
//       1. the page alone: the Cloud Firestore component is a stand-in that already holds the
//          conversation (as a local cache would) and hands over each new message as one change;
//       2. through Cloud Firestore, against an in-process stand-in of the service (the real
//          component over gRPC; each new message one incremental change, as the real service
//          sends it): the client's own cost; beside its first paint, the transport alone (a bare
//          gRPC client reading the same first result, see bare_listen.h);
//       3. through Cloud Firestore, against the Cloud Firestore emulator (when it is installed;
//          it answers every change with the whole result again, which the real service does not);
//   - the repaint of the bubbles on screen, beside the same texts drawn as QStaticText (the
//     floor: text laid out beforehand, only drawn).
// The 100-message chat is the reference of the same run.
//
// `bench_chat service [runs]`: the second way alone (a small run for a profiler).
//
// `bench_chat long [runs]`: a message of 1,000,000 characters (one word; ordinary words) arriving
// through the in-process service, against an ordinary message in the same run, and the ordinary
// messages after it against those before it; the longest stall of the UI thread; beside it, the
// same message read by a bare gRPC client (the transport alone, see bare_listen.h).
//
// `bench_chat burst [changes] [interval-ms]`: a fast stream as the emulator sends it (every change
// answered with the whole result again), 5,000 messages 2 ms apart unless told, from the
// in-process service: the peak memory of the process (the stand-in service included), the longest
// stall of the UI thread and when the last message was on screen.
//
// Run under a display (scripts/bench uses Xvfb).

#include "bare_listen.h"
#include "fake_firestore_service.h"

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "core/utils/assets.h"
#include "features/chat/data/models/chat_id.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/widgets/message_bubble.h"
#include "features/chat/presentation/widgets/message_list.h"

#include <engine/components.h>
#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore_client.h>
#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/style.h>
#include <framework/translations.h>
#include <plugins/registrations.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStaticText>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>

using namespace firestore;

namespace {

constexpr const char* kTeacher = "45";

// Each size has a conversation of its own: the student of the 100-message chat is 57, that of the
// 10,000-message chat 58.
QString studentFor(int count) { return count >= 1000 ? QStringLiteral("58") : QStringLiteral("57"); }
QString chatPath(const QString& student) { return "chats/" + ChatIds::chatIdOf(student, kTeacher) + "/messages"; }

// Message i of a conversation: alternating sides, one to several lines.
DocumentSnapshot message(int i, const QString& student) {
  static const QStringList words = {"درس", "الامتحان", "سؤال", "المعادلة", "الفيديو", "جواب",
                                    "حسناً", "المعلّم", "الوحدة", "الفصل", "شكراً", "التمرين"};
  QStringList text;
  for (int w = 0; w < 1 + (i * 37) % 30; ++w) text << words.at((i + w * 7) % words.size());
  const bool mine = i % 3 != 0;
  DocumentSnapshot document;
  document.path = chatPath(student) + QStringLiteral("/m%1").arg(i, 7, 10, QChar('0'));
  document.exists = true;
  document.data = {{"senderId", mine ? student : QString(kTeacher)},
                   {"receiverId", mine ? QString(kTeacher) : student},
                   {"message", text.join(' ')},
                   {"timestamp", Timestamp{1700000000 + i, 0}}};
  return document;
}

// Newest first, as the chat's query orders them.
std::vector<DocumentSnapshot> conversation(int count) {
  std::vector<DocumentSnapshot> documents;
  documents.reserve(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) documents.push_back(message(i, studentFor(count)));
  return documents;
}

// Firebase Authentication with a user signed in.
class SignedIn : public firebase_auth::FirebaseAuth {
 public:
  QCoro::Task<std::optional<firebase_auth::User>> currentUser() override {
    co_return firebase_auth::User{"bench", true};
  }
  QCoro::Task<firebase_auth::User> signInAnonymously() override { co_return firebase_auth::User{"bench", true}; }
  QCoro::Task<std::optional<QString>> idToken(bool) override { co_return QStringLiteral("owner"); }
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
  std::unique_ptr<LiveQuery> listen(Query query) override {
    auto live = std::make_unique<LiveQuery>(std::move(query));
    listener_ = live.get();
    // Delivered on the event loop, as the component does.
    QMetaObject::invokeMethod(
        live.get(), [live = live.get(), snapshot = first_] { emit live->snapshotReady(*snapshot); },
        Qt::QueuedConnection);
    return live;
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
    if (listener_) emit listener_->snapshotReady(*snapshot);
    first_->documents.swap(snapshot->documents);
  }

 private:
  QPointer<LiveQuery> listener_;
  std::shared_ptr<QuerySnapshot> first_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// "median (min-max)".
QByteArray spread(const std::vector<double>& values, int decimals) {
  return QStringLiteral("%1 (%2-%3)")
      .arg(median(values), 0, 'f', decimals)
      .arg(minimum(values), 0, 'f', decimals)
      .arg(maximum(values), 0, 'f', decimals)
      .toUtf8();
}

// The longest time the UI thread did not get to a timer due every 5 ms: how long input would have
// waited. Beside it, the CPU time the UI thread spent within that gap: on a busy machine a gap can
// be the system running other work, and the CPU time is the part that is this program's own.
class StallMonitor {
 public:
  struct Stall {
    double wallMs = 0;
    double cpuMs = 0;
  };

  StallMonitor() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { note(); });
  }
  void start() {
    longest_ = {};
    busiest_ = {};
    clock_.start();
    cpuAtStart_ = threadCpuMs();
    timer_.start(kIntervalMs);
  }
  // The longest gap (wall time), and its CPU time.
  Stall stop() {
    note();
    timer_.stop();
    return longest_;
  }
  // The gap in which the UI thread itself worked the longest.
  Stall busiest() const { return busiest_; }

 private:
  static double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
  }
  void note() {
    const Stall gap{clock_.nsecsElapsed() / 1e6 - kIntervalMs, threadCpuMs() - cpuAtStart_};
    clock_.restart();
    cpuAtStart_ = threadCpuMs();
    if (gap.wallMs > longest_.wallMs) longest_ = gap;
    if (gap.cpuMs > busiest_.cpuMs) busiest_ = gap;
  }

  static constexpr int kIntervalMs = 5;
  QTimer timer_;
  QElapsedTimer clock_;
  double cpuAtStart_ = 0;
  Stall longest_;
  Stall busiest_;
};

// The process's peak resident memory so far, in MB.
double peakMemoryMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

void waitUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!done()) std::fprintf(stderr, "bench_chat: timed out\n");
}

// Runs a task to its end on the event loop.
template <class T>
T await(QCoro::Task<T> task) {
  std::optional<T> result;
  [](QCoro::Task<T> task, std::optional<T>& result) -> QCoro::Task<> {
    result.emplace(co_await std::move(task));
  }(std::move(task), result);
  waitUntil([&result] { return result.has_value(); });
  return std::move(*result);
}
void await(QCoro::Task<> task) {
  await([](QCoro::Task<> task) -> QCoro::Task<bool> {
    co_await std::move(task);
    co_return true;
  }(std::move(task)));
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

int rows() { return list() ? list()->model()->rowCount() : -1; }

// Notes a paint of the widget it watches that begins while `ready` holds.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* widget, std::function<bool()> ready) : widget_(widget), ready_(std::move(ready)) {
    widget_->installEventFilter(this);
  }
  ~PaintWatch() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  bool painted() const { return painted_; }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && ready_()) painted_ = true;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<bool()> ready_;
  bool painted_ = false;
};

// Runs the event loop until the event loop's own paint of `widget` (the chat's list when none)
// has happened with `ready` holding; the paint is over when processEvents returns.
void waitPainted(const std::function<bool()>& ready, QWidget* widget = nullptr, int timeoutMs = 120000) {
  if (!widget) widget = list()->viewport();
  PaintWatch watch(widget, ready);
  waitUntil([&watch] { return watch.painted(); }, timeoutMs);
}

// Opens the chat page of the `count`-message conversation; the time until its list has painted
// all of them (`shown` when it has grown since).
void openChat(int count) {
  framework::Router::instance().open(Routes::chatWithTeacher, {{"userId", studentFor(count).toInt()},
                                                               {"courseId", 1},
                                                               {"teacherName", "أ. محمود خالد"}});
}

double openAndPaint(int count, int shown = -1) {
  if (shown < 0) shown = count;
  QElapsedTimer timer;
  timer.start();
  openChat(count);
  waitPainted([shown] { return rows() == shown; });
  return timer.nsecsElapsed() / 1e6;
}

void closeChat() {
  framework::Router::instance().back();
  settle();
}

struct Figures {
  std::vector<double> firstPaints;  // ms
  std::vector<double> newMessages;  // us
  std::vector<double> repaints;     // us, the bubbles on screen
  std::vector<double> floors;       // us, their texts as QStaticText
  std::vector<double> transport;    // ms, the first result read by a bare gRPC client
};

// The texts of the bubbles on screen drawn as QStaticText where the bubbles draw them: laid out
// once, then only drawn. It stands over the list while it is measured.
class StaticTextFloor : public QWidget {
 public:
  explicit StaticTextFloor(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

  void copy(ChatListView* view) {
    texts_.clear();
    setGeometry(QRect(view->viewport()->mapTo(parentWidget(), QPoint(0, 0)), view->viewport()->size()));
    const QFont text = framework::scaledFont(14, QFont::Bold);
    const QFont time = framework::scaledFont(11.5);
    const double padX = framework::ScreenScaler::scaledWidth(14);
    const double padY = framework::ScreenScaler::scaledHeight(9);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      const QRect rect = view->visualRect(view->model()->index(row, 0));
      if (!rect.intersects(view->viewport()->rect())) continue;
      const ChatMessage& message = view->messagesModel()->rowAt(row);
      const QRectF bubble = MessageBubble(message, controller()->senderOf(message)).bubbleRect(rect);
      QStaticText body(MessageBubble::shownText(message.message));
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      body.setTextOption(option);
      body.setTextWidth(bubble.width() - 2 * padX);
      body.prepare(QTransform(), text);
      QStaticText stamp(MessageBubble::formatTime(message.timestamp));
      stamp.prepare(QTransform(), time);
      const QPointF at = bubble.topLeft() + QPointF(padX, padY);
      texts_.push_back({std::move(body), at, text});
      const double timeTop = at.y() + texts_.back().text.size().height();
      texts_.push_back({std::move(stamp), QPointF(at.x(), timeTop), time});
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xFFF2F7F8));
    painter.setPen(Qt::black);
    for (const Placed& placed : texts_) {
      painter.setFont(placed.font);
      painter.drawStaticText(placed.at, placed.text);
    }
  }

 private:
  struct Placed {
    QStaticText text;
    QPointF at;
    QFont font;
  };
  std::vector<Placed> texts_;
};

// One repaint of `widget` by the event loop, from update() until painted (us).
double repaintOf(QWidget* widget) {
  QElapsedTimer timer;
  timer.start();
  widget->update();
  waitPainted([] { return true; }, widget);
  return timer.nsecsElapsed() / 1e3;
}

// The bubbles on screen repainted, and their texts as QStaticText, alternating.
void measureRepaints(Figures& figures, int repeats) {
  QWidget* page = framework::Router::instance().currentPage();
  StaticTextFloor floor(page);
  floor.copy(list());
  floor.hide();
  for (int i = 0; i < repeats; ++i) {
    figures.repaints.push_back(repaintOf(list()->viewport()));
    floor.show();
    floor.raise();
    settle();
    figures.floors.push_back(repaintOf(&floor));
    floor.hide();
    settle();
  }
}

// One opening of the chat with `count` messages at hand; `repeats` new messages then.
void runPage(CachedFirestore& store, int count, int repeats, Figures& figures) {
  store.hold(conversation(count));
  figures.firstPaints.push_back(openAndPaint(count));
  measureRepaints(figures, 3);
  for (int i = 0; i < repeats; ++i) {
    const auto snapshot = store.prepareNew(message(count + i, studentFor(count)));
    const int before = rows();
    QElapsedTimer timer;
    timer.start();
    store.deliver(snapshot);
    waitPainted([before] { return rows() == before + 1; });
    figures.newMessages.push_back(timer.nsecsElapsed() / 1e3);
  }
  closeChat();
}

// The same through the real component and the in-process service.
void runService(FakeFirestoreService& service, int count, int repeats, Figures& figures) {
  service.setDocuments(conversation(count));
  figures.transport.push_back(bareListenMs(service.address()));
  figures.firstPaints.push_back(openAndPaint(count));
  waitUntil([&service] { return service.liveStreams() > 0; });
  for (int i = 0; i < repeats; ++i) {
    const int before = rows();
    const auto sent = service.push(message(count + i, studentFor(count)));
    waitPainted([before] { return rows() == before + 1; });
    figures.newMessages.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
  }
  closeChat();
}

// The Cloud Firestore and Firebase Auth emulators, started for this run and stopped at its end.
class Emulators {
 public:
  Emulators() {
    if (!folder_.isValid()) {
      unavailable_ = QStringLiteral("no temporary folder");
      return;
    }
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(script(), {QStringLiteral("start"), folder_.path()});
    start.waitForFinished(240000);
    QFile file(folder_.filePath(QStringLiteral("env")));
    if (!file.open(QIODevice::ReadOnly)) {
      unavailable_ = QStringLiteral("the emulators did not start");
      return;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
      const qsizetype at = line.indexOf('=');
      if (at > 0) values_.insert(QString::fromUtf8(line.left(at)), QString::fromUtf8(line.mid(at + 1)));
    }
    unavailable_ = values_.value(QStringLiteral("TAMREL_FIREBASE_EMULATORS_UNAVAILABLE"));
    started_ = true;
  }
  ~Emulators() {
    if (started_) QProcess::execute(script(), {QStringLiteral("stop"), folder_.path()});
  }
  const QString& unavailable() const { return unavailable_; }
  QString firestoreHost() const { return values_.value(QStringLiteral("FIRESTORE_EMULATOR_HOST")); }
  QString projectId() const { return values_.value(QStringLiteral("TAMREL_FIREBASE_PROJECT_ID")); }

 private:
  static QString script() { return QStringLiteral(TAMREL_SOURCE_DIR "/tests/fakes/firebase/emulators"); }
  QTemporaryDir folder_;
  QMap<QString, QString> values_;
  QString unavailable_;
  bool started_ = false;
};

// Writes the conversation of `count` messages into the emulator, 500 a batch.
void seed(Firestore& database, int count) {
  const std::vector<DocumentSnapshot> documents = conversation(count);
  for (size_t first = 0; first < documents.size(); first += 500) {
    WriteBatch batch;
    for (size_t i = first; i < std::min(documents.size(), first + 500); ++i)
      batch.set(documents[i].path, documents[i].data);
    await(database.commit(std::move(batch)));
  }
}

// Through the real component and the emulator: a new message is written by another client.
void runEmulator(Firestore& writer, int count, int repeats, int& next, Figures& figures) {
  figures.firstPaints.push_back(openAndPaint(count, next));
  // The emulator can miss a write that lands while it is still setting the live query up (the
  // real service does not): the first message is written a moment after the first paint.
  QElapsedTimer pause;
  pause.start();
  waitUntil([&pause] { return pause.elapsed() >= 1000; });
  for (int i = 0; i < repeats; ++i) {
    const int before = rows();
    const DocumentSnapshot document = message(next++, studentFor(count));
    QElapsedTimer timer;
    timer.start();
    await(writer.setDocument(document.path, document.data));
    waitPainted([before] { return rows() == before + 1; });
    figures.newMessages.push_back(timer.nsecsElapsed() / 1e3);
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

void print(const char* title, const Figures& small, const Figures& large) {
  std::printf("\n%s\n", title);
  std::printf("  (medians, min-max; first paint: %zu runs; a new message: %zu)\n", small.firstPaints.size(),
              small.newMessages.size());
  std::printf("  %-44s%26s%26s%10s\n", "messages", "100", "10,000", "10k/100");
  std::printf("  %-44s%26s%26s%9.2fx\n", "first paint of the chat page (ms)", spread(small.firstPaints, 1).constData(),
              spread(large.firstPaints, 1).constData(), median(large.firstPaints) / median(small.firstPaints));
  if (!small.transport.empty())
    std::printf("  %-44s%26s%26s%9.2fx\n", "  beside it: the transport alone (ms)", spread(small.transport, 1).constData(),
                spread(large.transport, 1).constData(), median(large.transport) / median(small.transport));
  std::printf("  %-44s%26s%26s%9.2fx\n", "one new message, to its row on screen (us)",
              spread(small.newMessages, 0).constData(), spread(large.newMessages, 0).constData(),
              median(large.newMessages) / median(small.newMessages));
}

void printRepaints(const Figures& small, const Figures& large) {
  std::vector<double> repaints = small.repaints, floors = small.floors;
  repaints.insert(repaints.end(), large.repaints.begin(), large.repaints.end());
  floors.insert(floors.end(), large.floors.begin(), large.floors.end());
  std::printf("\nthe bubbles on screen repainted by the event loop, beside their texts drawn as QStaticText "
              "(medians, min-max, of %zu)\n", repaints.size());
  std::printf("  %-52s%26s us\n", "the chat's list (bubbles, texts, times, clocks)", spread(repaints, 0).constData());
  std::printf("  %-52s%26s us\n", "the same texts as QStaticText (the floor)", spread(floors, 0).constData());
  std::printf("  %-52s%25.2fx\n", "the list against the floor", median(repaints) / median(floors));
}

// A message of 1,000,000 characters: one word, or ordinary words.
DocumentSnapshot longMessage(int i, bool oneWord) {
  DocumentSnapshot document = message(i, studentFor(100));
  document.data["message"] = oneWord ? Value(QString(1000000, QChar(0x0628)))
                                     : Value(QStringLiteral("كلمة ").repeated(200000));
  return document;
}

struct LongFigures {
  std::vector<double> ordinary;  // before the long message (us)
  std::vector<double> arrival;   // the long message (us)
  std::vector<double> later;     // after it (us)
  std::vector<double> stalls;    // the longest stall while it arrived (ms)
  std::vector<double> stallCpu;  // the UI thread's CPU time within it (ms)
  std::vector<double> transport; // the long message read by a bare gRPC client (us)
};

// Pushes one message and waits for its row on screen; the time from its push to there (us).
// `stalls`, when given, watches the UI thread from the push on: the stand-in service converts the
// message on this thread before it hands it to gRPC, which is no work of the client's.
double pushAndShow(FakeFirestoreService& service, const DocumentSnapshot& document, StallMonitor* stalls = nullptr) {
  const int before = rows();
  const auto sent = service.push(document);
  if (stalls) stalls->start();
  waitPainted([before] { return rows() == before + 1; });
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count();
}

void runLong(FakeFirestoreService& service, bool oneWord, int repeats, LongFigures& figures, StallMonitor& stalls) {
  service.setDocuments(conversation(100));
  openAndPaint(100);
  waitUntil([&service] { return service.liveStreams() > 0; });
  int next = 100;
  for (int i = 0; i < repeats; ++i) figures.ordinary.push_back(pushAndShow(service, message(next++, studentFor(100))));
  figures.arrival.push_back(pushAndShow(service, longMessage(next++, oneWord), &stalls));
  const StallMonitor::Stall stall = stalls.stop();
  figures.stalls.push_back(stall.wallMs);
  figures.stallCpu.push_back(stall.cpuMs);
  for (int i = 0; i < repeats; ++i) figures.later.push_back(pushAndShow(service, message(next++, studentFor(100))));
  closeChat();

  // The transport alone: the same message read by a bare gRPC client, the chat closed.
  BareListener bare(service.address());
  bare.waitConsistent();
  bare.expectAnswerOf(1000000);
  const auto pushed = service.push(longMessage(next++, oneWord));
  figures.transport.push_back(std::chrono::duration<double, std::micro>(bare.waitExpected() - pushed).count());
}

void printLong(const char* title, const LongFigures& f) {
  std::printf("\n%s (median, min-max, of %zu runs; ordinary messages: of %zu)\n", title, f.arrival.size(),
              f.ordinary.size());
  std::printf("  %-52s%26s us\n", "an ordinary message, to its row on screen", spread(f.ordinary, 0).constData());
  std::printf("  %-52s%26s us  %.2fx the ordinary one\n", "the 1,000,000-character message",
              spread(f.arrival, 0).constData(), median(f.arrival) / median(f.ordinary));
  std::printf("  %-52s%26s us  %.2fx the ordinary one\n", "  beside it: the transport alone",
              spread(f.transport, 0).constData(), median(f.transport) / median(f.ordinary));
  std::printf("  %-52s%26s us  %.2fx those before it\n", "an ordinary message after it",
              spread(f.later, 0).constData(), median(f.later) / median(f.ordinary));
  std::printf("  %-52s%26s ms\n", "the longest UI stall while it arrived", spread(f.stalls, 1).constData());
  std::printf("  %-52s%26s ms\n", "  of which the UI thread's own CPU time", spread(f.stallCpu, 1).constData());
}

// A fast stream as the emulator sends it, from a thread of its own so that it keeps its pace
// whatever the UI thread does.
void runBurst(FakeFirestoreService& service, int changes, int intervalMs) {
  service.setDocuments({});
  // An empty conversation shows its empty state over the list, whose paint would never come.
  openChat(0);
  waitUntil([&service] { return service.liveStreams() > 0; });
  const double before = peakMemoryMb();
  StallMonitor stalls;
  stalls.start();
  QElapsedTimer clock;
  clock.start();
  std::atomic<qint64> lastPushMs{0};
  std::thread pusher([&] {
    for (int i = 0; i < changes; ++i) {
      service.push(message(i, studentFor(100)));
      if (intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    lastPushMs = clock.elapsed();
  });
  // However long it takes: the figure is when.
  waitPainted([changes] { return rows() == changes; }, nullptr, 3600000);
  const qint64 shownMs = clock.elapsed();
  pusher.join();
  const StallMonitor::Stall longest = stalls.stop();
  const StallMonitor::Stall busiest = stalls.busiest();
  std::printf("\nA fast stream as the emulator sends it: %d messages %d ms apart, each change answered with "
              "the whole result (through Cloud Firestore, from the in-process service)\n", changes, intervalMs);
  std::printf("  %-52s%10.1f s\n", "the last message pushed", lastPushMs / 1000.0);
  std::printf("  %-52s%10.1f s\n", "the last message on screen", shownMs / 1000.0);
  std::printf("  %-52s%10.1f ms  (the UI thread's own CPU time in it: %.1f ms)\n", "the longest UI stall",
              longest.wallMs, longest.cpuMs);
  std::printf("  %-52s%10.1f ms  (in a stall of %.1f ms)\n", "the UI thread's longest own work between two timers",
              busiest.cpuMs, busiest.wallMs);
  std::printf("  %-52s%10.0f MB  (%.0f MB before it)\n", "peak memory of the process", peakMemoryMb(), before);
  closeChat();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool isLong = mode == QLatin1String("long");
  const bool isBurst = mode == QLatin1String("burst");
  const bool serviceOnly = mode == QLatin1String("service");
  const int first = isLong || isBurst || serviceOnly ? 2 : 1;  // where the numbers start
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
  // The emulator takes "owner" as a user who may do everything.
  settings.idToken = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("owner"); };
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
    printLong("One word of 1,000,000 characters arriving (through Cloud Firestore, from the in-process service)", word);
    printLong("1,000,000 characters of ordinary words arriving (through Cloud Firestore, from the in-process service)",
              words);
    return finish();
  }

  if (!serviceOnly) {
    auto cached = std::make_shared<CachedFirestore>();
    registry.publish(plugins::kFirestore, cached);
    // A first round warms fonts and the window system up.
    alternate(1, 5, [&](int count, int repeats, Figures& f) { runPage(*cached, count, repeats, f); });
    const auto page =
        alternate(runs, repeats, [&](int count, int repeats, Figures& f) { runPage(*cached, count, repeats, f); });
    print("1. the chat page alone, its messages at hand (a stand-in component)", page.first, page.second);
    printRepaints(page.first, page.second);
    registry.remove(plugins::kFirestore);
  }

  {
    FakeFirestoreService service(QStringLiteral("bench"));
    settings.host = service.address();
    registry.publish(plugins::kFirestore, makeFirestoreClient(settings));
    alternate(1, 5, [&](int count, int repeats, Figures& f) { runService(service, count, repeats, f); });
    const auto whole = alternate(runs, repeats, [&](int count, int repeats, Figures& f) { runService(service, count, repeats, f); });
    print("2. through Cloud Firestore over gRPC, from an in-process stand-in of the service (the client's own cost)",
          whole.first, whole.second);
    registry.remove(plugins::kFirestore);
  }
  if (serviceOnly) return finish();

  Emulators emulators;
  if (!emulators.unavailable().isEmpty()) {
    std::printf("\n3. through Cloud Firestore, against the emulator: not run (%s)\n", qPrintable(emulators.unavailable()));
    return finish();
  }
  settings.host = emulators.firestoreHost();
  const QString project = emulators.projectId();
  settings.projectId = [project] { return std::optional<QString>(project); };
  auto writer = makeFirestoreClient(settings);
  seed(*writer, 100);
  seed(*writer, 10000);
  registry.publish(plugins::kFirestore, makeFirestoreClient(settings));
  int next100 = 100, next10k = 10000;
  const int emulatorRuns = std::max(1, runs / 3);
  const int emulatorRepeats = 5;
  auto onEmulator = [&](int count, int repeats, Figures& f) {
    runEmulator(*writer, count, repeats, count == 100 ? next100 : next10k, f);
  };
  alternate(1, 1, onEmulator);
  const auto emulated = alternate(emulatorRuns, emulatorRepeats, onEmulator);
  print("3. through Cloud Firestore over gRPC, against the Cloud Firestore emulator (it sends the whole result "
        "again at every change)", emulated.first, emulated.second);
  return finish();
}
