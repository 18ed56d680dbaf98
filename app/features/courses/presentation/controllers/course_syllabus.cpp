/*
 * Turns the units, chapters and videos of a course answer into display rows, and holds the
 * arithmetic for lengths, progress and ratings. buildSyllabus walks the answer once, filling rows
 * and totals together and giving each row the indexes of its video. videoAt follows those indexes
 * back, which works only on the answer the rows were built from. The functions keep no state
 * between calls, and missing or unreadable values become defaults, not errors.
 */
#include "course_syllabus.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A decimal integer (an optional sign, then digits), none when it does not parse or fit.
std::optional<qint64> decimal(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Digits of other scripts do not count, and neither does a sign; an empty text gives false.
bool allAsciiDigits(const QString& text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return !text.isEmpty();
}

// a * factor + b, none when a step overflows.
std::optional<qint64> addScaled(qint64 a, qint64 factor, qint64 b) {
  qint64 scaled = 0;
  qint64 sum = 0;
  if (__builtin_mul_overflow(a, factor, &scaled) || __builtin_add_overflow(scaled, b, &sum))
    return std::nullopt;
  return sum;
}

// Returns a reference, either into the optional or to one shared empty list, so nothing is copied.
// The optional passed in must outlive the result.
template <class T>
const QList<T>& listOrEmpty(const std::optional<QList<T>>& list) {
  static const QList<T> empty;
  return list ? *list : empty;
}

}  // namespace

int SyllabusModule::totalLessons() const {
  int total = 0;
  for (const ChapterItem& chapter : chapters) total += int(chapter.lessons.size());
  return total;
}

// Counts rows, not names, so two completed lessons that share a name count as two.
int SyllabusModule::completedLessonsCount() const {
  int done = 0;
  for (const ChapterItem& chapter : chapters)
    for (const SyllabusLesson& lesson : chapter.lessons) done += lesson.completed ? 1 : 0;
  return done;
}

// The indexes i, j and k count every entry of the answer, also those that give no row. If the
// first chapter has no videos, the first one listed keeps chapter index 1 and, without a name, the
// number 2 in its title. Numbering only the listed chapters would make videoAt return the wrong
// video.
Syllabus buildSyllabus(const QList<CourseContent>& units) {
  Syllabus syllabus;
  for (int i = 0; i < units.size(); ++i) {
    const CourseContent& unit = units[i];
    SyllabusModule module;
    const QString unitName = unit.unitName.value_or(QString()).trimmed();
    module.title = unitName.isEmpty() ? QStringLiteral("وحدة ") + QString::number(i + 1) : unitName;
    module.seconds = parseDurationToSeconds(unit.allDurationUnit ? QJsonValue(*unit.allDurationUnit)
                                                                 : QJsonValue(QJsonValue::Null));
    const QList<CourseChapter>& chapters = listOrEmpty(unit.courseChapter);
    for (int j = 0; j < chapters.size(); ++j) {
      const CourseChapter& chapter = chapters[j];
      ChapterItem item;
      const QString chapterName = chapter.chapterName.value_or(QString()).trimmed();
      item.title = chapterName.isEmpty() ? QStringLiteral("فصل ") + QString::number(j + 1) : chapterName;
      const QList<CourseVideos>& videos = listOrEmpty(chapter.courseVideos);
      for (int k = 0; k < videos.size(); ++k) {
        const CourseVideos& video = videos[k];
        SyllabusLesson lesson;
        lesson.name = video.videoName.value_or(QStringLiteral("فيديو")).trimmed();
        const qint64 duration = video.videoDuration.value_or(0);
        // A length of 125 seconds adds the separator and "2:05" to the name; with no length the
        // text is the name alone.
        lesson.text = duration <= 0 ? lesson.name : lesson.name + kLessonSeparator + formatSeconds(duration);
        lesson.completed = video.videoIsComplete.value_or(0) == 1;
        lesson.position = LessonPosition{i, j, k};
        if (lesson.completed) {
          // A set keeps a shared name once, so the count below can be larger than the set.
          syllabus.completedVideoNames.insert(lesson.name);
          ++syllabus.completedLessonCount;
        }
        ++syllabus.lessonCount;
        item.lessons.append(std::move(lesson));
      }
      // Left out only after its videos were walked; the index j moves on all the same, which keeps
      // later positions right.
      if (!item.lessons.isEmpty()) module.chapters.append(std::move(item));
    }
    syllabus.modules.append(std::move(module));
  }
  return syllabus;
}

// Each index is checked against its own list before it is used, so the default position of -1, or
// one from a longer answer, gives none.
std::optional<CourseVideos> videoAt(const CourseDetails::Payload& payload,
                                    const LessonPosition& position) {
  const QList<CourseContent>& units = listOrEmpty(payload.courseContent);
  if (position.unit < 0 || position.unit >= units.size()) return std::nullopt;
  const QList<CourseChapter>& chapters = listOrEmpty(units[position.unit].courseChapter);
  if (position.chapter < 0 || position.chapter >= chapters.size()) return std::nullopt;
  const QList<CourseVideos>& videos = listOrEmpty(chapters[position.chapter].courseVideos);
  if (position.video < 0 || position.video >= videos.size()) return std::nullopt;
  return videos[position.video];
}

qint64 parseDurationToSeconds(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return 0;
  if (value.isDouble()) {
    // A JSON integer that fits in 64 bits is the length itself (read exactly, all 64 bits).
    const double number = value.toDouble();
    if (std::trunc(number) == number) {
      if (number == 0) return 0;
      if (const qint64 exact = value.toInteger(0); exact != 0) return exact;
    }
  }
  QString text;
  if (value.isString()) {
    text = value.toString();
  } else if (value.isDouble()) {
    // Reached by fractions and by whole numbers too large for 64 bits. Their text, such as
    // "3600.5" or "1e+20", is neither all digits nor split by colons, so they end as 0.
    text = QString::number(value.toDouble(), 'g', 17);
  } else if (value.isBool()) {
    text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  }
  text = text.trimmed();
  // Arrays and objects also end here, since none of the branches above gave them a text.
  if (text.isEmpty()) return 0;
  if (allAsciiDigits(text)) return decimal(text).value_or(0);

  const QStringList parts = text.split(u':');
  if (parts.size() != 2 && parts.size() != 3) return 0;
  std::optional<qint64> seconds = 0;
  for (const QString& part : parts) {
    // Each part moves the earlier ones up by a factor of 60. "1:02:30" goes 1, then 1 * 60 + 2 =
    // 62, then 62 * 60 + 30 = 3750; "x:30" gives 30.
    seconds = addScaled(*seconds, 60, decimal(part.trimmed()).value_or(0));
    if (!seconds) return 0;
  }
  return *seconds;
}

// 3725 seconds split into 1 hour, 2 minutes and 5 seconds and give "1:02:05"; 125 give "2:05". The
// leading part is not padded.
QString formatSeconds(qint64 seconds) {
  if (seconds < 1) return QStringLiteral("0:00");
  const qint64 h = seconds / 3600;
  const qint64 m = (seconds % 3600) / 60;
  const qint64 s = seconds % 60;
  const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (h == 0) return QString::number(m) + u':' + twoDigits(s);
  return QString::number(h) + u':' + twoDigits(m) + u':' + twoDigits(s);
}

int progressPercent(qint64 done, qint64 total) {
  if (total <= 0) return 0;
  // In long double so that no count overflows; halves go away from zero.
  const long double ratio = static_cast<long double>(done) * 100.0L / static_cast<long double>(total);
  // 1 of 8 is 12.5 and gives 13. The clamp comes before the cast, so more done than total gives
  // 100 and a negative count 0.
  return static_cast<int>(std::clamp<long double>(std::round(ratio), 0.0L, 100.0L));
}

// The array runs from one star to five, because the weight is the index plus 1. Counts of 1, 0, 0,
// 1 and 2 give n = 4 and weighted = 1 + 4 + 10 = 15, so 3.75.
double averageOfRating(const CourseRating& rating) {
  const std::array<double, 5> counts{double(rating.oneStar.value_or(0)), double(rating.towStar.value_or(0)),
                                     double(rating.threeStar.value_or(0)), double(rating.fourStar.value_or(0)),
                                     double(rating.fiveStar.value_or(0))};
  double n = 0;
  double weighted = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    n += counts[i];
    weighted += double(i + 1) * counts[i];
  }
  return n != 0.0 ? weighted / n : 0.0;
}

QString averageRatingText(double average) {
  // Written as a negation so that NaN, for which every comparison is false, also gives "-".
  if (!(average > 0)) return QStringLiteral("-");
  // Rounds before formatting, so the half goes up as intended: 3.75 becomes 37.5, then 38, and is
  // shown as "3.8".
  return QString::number(std::round(average * 10.0) / 10.0, 'f', 1);
}
