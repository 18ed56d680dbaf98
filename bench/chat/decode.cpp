// What the Cloud Firestore client spends on one message document of a chat's first result, step
// by step, at 100 and at 10,000 messages: the wire message read from its bytes (on the stream's
// reading thread), the listen stream's answer taken in with its document decoded into our values,
// the result shown (ordered, with its changes) and the message read from the document (on the UI
// thread). No network and no window: the client's own code, as a profiler sees it (`perf record
// bench_chat_decode`).
//
// `bench_chat_decode [runs]`: medians, min-max, of the runs, in microseconds a document.

#include "live_query.h"
#include "wire.h"

#include "features/chat/data/models/chat_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

using namespace firestore;

namespace {

const QString kDatabase = QStringLiteral("projects/bench/databases/(default)");

// The serialised answers of a listen stream that sends a chat of `count` messages: the target
// added, every document, current, and the consistent point.
std::vector<std::string> answers(int count) {
  static const QStringList words = {"درس", "الامتحان", "سؤال", "المعادلة", "الفيديو", "جواب",
                                    "حسناً", "المعلّم", "الوحدة", "الفصل", "شكراً", "التمرين"};
  std::vector<std::string> wire;
  google::firestore::v1::ListenResponse added;
  added.mutable_target_change()->set_target_change_type(google::firestore::v1::TargetChange::ADD);
  added.mutable_target_change()->add_target_ids(1);
  wire.push_back(added.SerializeAsString());
  for (int i = 0; i < count; ++i) {
    QStringList text;
    for (int w = 0; w < 1 + (i * 37) % 30; ++w) text << words.at((i + w * 7) % words.size());
    const bool mine = i % 3 != 0;
    const MapValue data{{"senderId", mine ? "57" : "45"},
                        {"receiverId", mine ? "45" : "57"},
                        {"message", text.join(' ')},
                        {"timestamp", Timestamp{1700000000 + i, 0}}};
    google::firestore::v1::ListenResponse response;
    auto* document = response.mutable_document_change()->mutable_document();
    document->set_name(
        wire::documentName(kDatabase, QStringLiteral("chats/45_57/messages/m%1").arg(i, 7, 10, QChar('0')))
            .toStdString());
    wire::fieldsToProto(data, document->mutable_fields());
    document->mutable_update_time()->set_seconds(1700000000 + i);
    response.mutable_document_change()->add_target_ids(1);
    wire.push_back(response.SerializeAsString());
  }
  google::firestore::v1::ListenResponse current;
  current.mutable_target_change()->set_target_change_type(google::firestore::v1::TargetChange::CURRENT);
  current.mutable_target_change()->add_target_ids(1);
  current.mutable_target_change()->set_resume_token("token");
  wire.push_back(current.SerializeAsString());
  google::firestore::v1::ListenResponse consistent;
  consistent.mutable_target_change()->set_target_change_type(google::firestore::v1::TargetChange::NO_CHANGE);
  consistent.mutable_target_change()->mutable_read_time()->set_seconds(1800000000);
  wire.push_back(consistent.SerializeAsString());
  return wire;
}

struct Steps {
  std::vector<double> parse, takeIn, show, read, total;
};

// One first result of `count` messages, each step timed; microseconds a document.
void run(int count, Steps& steps) {
  const std::vector<std::string> wire = answers(count);
  QElapsedTimer timer;

  timer.start();
  std::vector<google::firestore::v1::ListenResponse> responses(wire.size());
  for (size_t i = 0; i < wire.size(); ++i) responses[i].ParseFromString(wire[i]);
  const double parse = timer.nsecsElapsed() / 1e3 / count;

  timer.restart();
  live::WatchTarget target(kDatabase, 1);
  for (const google::firestore::v1::ListenResponse& response : responses) target.apply(response);
  const double takeIn = timer.nsecsElapsed() / 1e3 / count;

  timer.restart();
  const Query query = Query{QStringLiteral("chats/45_57/messages")}.orderedBy(QStringLiteral("timestamp"),
                                                                               Direction::Descending);
  live::ShownResult shown(query);
  for (const QString& path : target.lastChanged()) shown.markChanged(path);
  const std::vector<DocumentChange> changes = shown.update(target.documents(), {});
  const double show = timer.nsecsElapsed() / 1e3 / count;

  timer.restart();
  std::vector<ChatMessage> messages;
  messages.reserve(changes.size());
  for (const DocumentChange& change : changes) messages.push_back(ChatMessage::fromMap(change.document.data));
  const double read = timer.nsecsElapsed() / 1e3 / count;
  if (messages.size() != static_cast<size_t>(count)) std::fprintf(stderr, "bench_chat_decode: lost documents\n");

  steps.parse.push_back(parse);
  steps.takeIn.push_back(takeIn);
  steps.show.push_back(show);
  steps.read.push_back(read);
  steps.total.push_back(takeIn + show + read);
}

// "median (min-max)".
std::string spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", values[values.size() / 2], values.front(), values.back());
  return text;
}

void print(const char* what, const std::vector<double>& small, const std::vector<double>& large) {
  std::printf("  %-56s%24s%24s\n", what, spread(small).c_str(), spread(large).c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  Steps small, large, warm;
  run(100, warm);
  run(10000, warm);
  for (int i = 0; i < runs; ++i) {
    run(100, small);
    run(10000, large);
  }
  std::printf("The Cloud Firestore client on a chat's first result, in process (us a document; medians, "
              "min-max, of %d runs)\n", runs);
  std::printf("  %-56s%24s%24s\n", "", "100 messages", "10,000 messages");
  print("the wire message read from its bytes (the reading thread)", small.parse, large.parse);
  print("the listen answers taken in, their documents decoded", small.takeIn, large.takeIn);
  print("the result shown: ordered, with its changes", small.show, large.show);
  print("each message read from its document", small.read, large.read);
  print("on the UI thread in all", small.total, large.total);
  return 0;
}
