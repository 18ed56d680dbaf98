#pragma once

// The demo run's way into a teacher chat (scripts/run --chat): TAMREL_DEMO_CHAT holds the chat
// route's arguments and the demo teacher's id as one JSON object, for example
//   {"userId": 57, "courseId": 1, "teacherName": "أ. محمود خالد", "teacherId": 45}
// Without it nothing happens. With it, the demo teacher answers for the demo course, and the chat
// opens over the first page that start-up shows.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace DemoChat {

struct Entry {
  QVariantMap arguments;  // userId, courseId, teacherName
  qint64 courseId = 0;
  qint64 teacherId = 0;
};

// The entry a JSON text describes; none for anything else.
std::optional<Entry> parse(const QString& json);

// Installs the entry's teacher for its course and opens the chat now.
void open(const Entry& entry);

// Reads TAMREL_DEMO_CHAT; when it holds an entry, installs its teacher and opens the chat once
// start-up has routed away from the splash screen (or has stayed there for two seconds).
void openIfAsked();

}  // namespace DemoChat
