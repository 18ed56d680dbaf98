/*
 * Opens a teacher chat from the JSON text of one environment variable. openIfAsked parses it and
 * waits for a route other than the splash one or for a two-second timer, whichever comes first. It
 * then calls open, which installs the instructor lookup and routes to the chat.
 */
#include "demo_chat.h"

#include "config/routes.h"
#include "features/chat/data/repo/instructor_ids.h"

#include <framework/router.h>

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>
#include <utility>

namespace DemoChat {

std::optional<Entry> parse(const QString& json) {
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  Entry entry;
  entry.courseId = object.value(QStringLiteral("courseId")).toInteger();
  entry.teacherId = object.value(QStringLiteral("teacherId")).toInteger();
  const qint64 userId = object.value(QStringLiteral("userId")).toInteger();
  // toInteger gives 0 for a missing key or a value that is not a whole number, so a userId written
  // as the text "57" fails here just as an absent one does. teacherName is not checked.
  if (entry.courseId <= 0 || entry.teacherId <= 0 || userId <= 0) return std::nullopt;
  entry.arguments = {{QStringLiteral("userId"), userId},
                     {QStringLiteral("courseId"), entry.courseId},
                     {QStringLiteral("teacherName"), object.value(QStringLiteral("teacherName")).toString()}};
  return entry;
}

void open(const Entry& entry) {
  // Installed before the route opens, so the lookup is in place when the page starts. It holds
  // copies of both ids because it outlives the entry.
  InstructorIds::setLookup(
      [course = entry.courseId, teacher = entry.teacherId](qint64 courseId) -> QCoro::Task<std::optional<InstructorIdAnswer>> {
        if (courseId != course) co_return std::nullopt;
        co_return InstructorIdAnswer{true, teacher, QStringLiteral("demo teacher")};
      });
  qDebug().noquote() << "demo: opening the teacher chat";
  framework::Router::instance().open(QString::fromLatin1(Routes::chatWithTeacher), entry.arguments);
}

void openIfAsked() {
  const QString value = qEnvironmentVariable("TAMREL_DEMO_CHAT");
  if (value.isEmpty()) return;
  const std::optional<Entry> entry = parse(value);
  if (!entry) {
    qWarning().noquote() << "TAMREL_DEMO_CHAT is not a demo chat; ignored";
    return;
  }
  auto& router = framework::Router::instance();
  auto opened = std::make_shared<bool>(false);
  // Both triggers can fire, for example when the route changes just before the two seconds are up;
  // the shared flag lets only the first open the chat.
  auto openOnce = [opened, entry = *entry] {
    if (!std::exchange(*opened, true)) open(entry);
  };
  // The handle is known only after connect returns, so the slot reaches it through a shared
  // pointer.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&router, &framework::Router::routeChanged, &router,
                                 [openOnce, connection](const QString& route) {
                                   if (route == QLatin1String(Routes::splash)) return;
                                   QObject::disconnect(*connection);
                                   // After the page that start-up opened has settled.
                                   QTimer::singleShot(0, openOnce);
                                 });
  QTimer::singleShot(2000, &router, [openOnce, connection] {
    QObject::disconnect(*connection);
    openOnce();
  });
}

}  // namespace DemoChat
