// Seeds the demo conversation between the demo student (أحمد محمد, 57) and the teacher of the demo
// course 101 (the demo service's teacher 45) into the local Cloud Firestore emulator named by
// FIRESTORE_EMULATOR_HOST, as the teacher's side of the service would have left it: the student's
// record, the chat's record and a few messages from both sides. Then prints the line that opens
// it in the demo run:
//   TAMREL_DEMO_CHAT={"courseId":101,"teacherId":45,"teacherName":"...","userId":57}
// With --print-only it only prints that line (where no emulator runs, the chat then shows what
// happens without Firebase). It writes to an emulator only, never to a real project.

#include "features/chat/data/models/chat_id.h"
#include "features/chat/data/models/chat_message.h"
#include "student_api_data.h"

#include <firestore/firestore_client.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qint64 kStudentId = 57;
constexpr int kCourseId = 101;
const QString kStudentName = QStringLiteral("أحمد محمد");

// The demo course's teacher, as the demo service knows it.
const FakeCourse& demoCourse() {
  static const FakeCourse course = [] {
    StudentApiData data;
    seedDemoData(data);
    return *data.courseById(kCourseId);
  }();
  return course;
}

struct Line {
  bool fromStudent;
  int minutesAgo;
  QString text;
};

const Line kConversation[] = {
    {true, 180, QStringLiteral("مساء الخير أستاذ، عندي سؤال عن درس المعادلات التربيعية.")},
    {false, 172, QStringLiteral("أهلاً أحمد، تفضّل، ما سؤالك؟")},
    {true, 168, QStringLiteral("كيف أعرف متى أستخدم القانون العام بدلاً من التحليل؟")},
    {false, 160,
     QStringLiteral("إذا لم تستطع تحليل المعادلة بسهولة إلى عاملين فاستخدم القانون العام؛ فهو يصلح لكل "
                    "معادلة تربيعية.")},
    {false, 159, QStringLiteral("جرّب المثال الثالث في الفيديو ثم أخبرني بالنتيجة.")},
    {true, 12, QStringLiteral("شكراً أستاذ، سأجرّبه الآن.")},
};

QCoro::Task<> seed(std::shared_ptr<firestore::Firestore> database) {
  const QString student = QString::number(kStudentId);
  const QString teacher = QString::number(demoCourse().teacherId);
  const QString chatId = ChatIds::chatIdOf(student, teacher);
  const QDateTime now = QDateTime::currentDateTime();

  firestore::WriteBatch batch;
  batch.set(QStringLiteral("users/") + student,
            {{QStringLiteral("name"), kStudentName},
             {QStringLiteral("updatedAt"), firestore::Value::serverTimestamp()}},
            firestore::SetOptions{true});
  int number = 0;
  for (const Line& line : kConversation) {
    ChatMessage message;
    message.senderId = line.fromStudent ? student : teacher;
    message.receiverId = line.fromStudent ? teacher : student;
    message.message = line.text;
    message.timestamp = now.addSecs(-60 * line.minutesAgo);
    batch.set(QStringLiteral("chats/%1/messages/demo-%2").arg(chatId).arg(++number), message.toMap());
  }
  batch.set(QStringLiteral("chats/") + chatId,
            {{QStringLiteral("chatId"), chatId},
             {QStringLiteral("users"), firestore::ArrayValue{student, teacher}},
             {QStringLiteral("lastMessage"), std::end(kConversation)[-1].text},
             {QStringLiteral("lastTimestamp"), firestore::Value::serverTimestamp()},
             {QStringLiteral("teacherUid"), teacher},
             {QStringLiteral("teacherName"), demoCourse().teacher},
             {QStringLiteral("courseId"), kCourseId},
             {QStringLiteral("studentId"), student},
             {QStringLiteral("studentName"), kStudentName}},
            firestore::SetOptions{true});
  co_await database->commit(std::move(batch));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Seeds the demo teacher chat into the Firestore emulator."));
  parser.addHelpOption();
  const QCommandLineOption printOnly(QStringLiteral("print-only"),
                                     QStringLiteral("Only print the demo chat's line."));
  parser.addOption(printOnly);
  parser.process(app);

  const QByteArray line =
      "TAMREL_DEMO_CHAT=" + QJsonDocument(QJsonObject{{"userId", kStudentId},
                                                      {"courseId", kCourseId},
                                                      {"teacherName", demoCourse().teacher},
                                                      {"teacherId", demoCourse().teacherId}})
                                .toJson(QJsonDocument::Compact);
  if (parser.isSet(printOnly)) {
    std::printf("%s\n", line.constData());
    return 0;
  }

  const QString project = qEnvironmentVariable("TAMREL_FIREBASE_PROJECT_ID");
  if (qEnvironmentVariableIsEmpty("FIRESTORE_EMULATOR_HOST") || project.isEmpty()) {
    std::fprintf(stderr, "tamrel_demo_chat_seed: FIRESTORE_EMULATOR_HOST and TAMREL_FIREBASE_PROJECT_ID "
                         "must name the local emulator\n");
    return 2;
  }
  firestore::ClientSettings settings = firestore::ClientSettings::fromEnvironment();
  settings.projectId = [project] { return std::optional<QString>(project); };
  // The emulator's own administrator token: the seed is written past the database's rules.
  settings.idToken = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("owner"); };
  auto database = firestore::makeFirestoreClient(std::move(settings));

  int status = 1;
  [](std::shared_ptr<firestore::Firestore> database, int& status) -> QCoro::Task<> {
    try {
      co_await seed(database);
      status = 0;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tamrel_demo_chat_seed: %s\n", error.what());
    }
    QCoreApplication::quit();
  }(database, status);
  QTimer::singleShot(30000, &app, [] {
    std::fprintf(stderr, "tamrel_demo_chat_seed: the emulator did not answer in 30 s\n");
    QCoreApplication::quit();
  });
  app.exec();
  if (status == 0) std::printf("%s\n", line.constData());
  return status;
}
