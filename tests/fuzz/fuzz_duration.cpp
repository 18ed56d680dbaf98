// Reads any bytes as a unit's length the way the syllabus does, as a text and, where the bytes are
// JSON, as the value they hold; formats the result and checks the forms that have one answer.

#include "features/courses/presentation/controllers/course_syllabus.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = QString::fromUtf8(bytes);
  const qint64 seconds = parseDurationToSeconds(QJsonValue(text));
  static const QRegularExpression form(QStringLiteral("^(0:00|[1-9]\\d*:[0-5]\\d:[0-5]\\d|\\d+:[0-5]\\d)$"));
  if (!form.match(formatSeconds(seconds)).hasMatch()) std::abort();
  // Digits alone are their decimal value, or 0 when they do not fit.
  const QString trimmed = text.trimmed();
  bool digits = !trimmed.isEmpty();
  for (QChar c : trimmed) digits = digits && c >= u'0' && c <= u'9';
  if (digits) {
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (seconds != (ok ? value : 0)) std::abort();
  }
  const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]");
  if (document.isArray() && document.array().size() == 1) (void)formatSeconds(parseDurationToSeconds(document.array().at(0)));
  return 0;
}
