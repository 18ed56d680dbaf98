#pragma once

// The course page's syllabus: units, chapters and lesson rows built from a "GetCourseDetails"
// answer, the lesson counts for the progress display, the duration rules of the page (the unit
// lengths the service writes as text, the lesson lengths shown as H:MM:SS or M:SS) and the
// average of the ratings.
//
// Each lesson row keeps the position of its video in the answer that built it, so that a row
// opens its own video even when two lessons share a name, a lesson has no name or its name
// contains the separator of the display text. A row's completion mark is its own video's.

#include "features/courses/data/models/course_details.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Where a lesson's video stands in the answer: its unit, its chapter within the unit and its
// place within the chapter, each counted from 0 over every entry of the answer.
struct LessonPosition {
  int unit = -1;
  int chapter = -1;
  int video = -1;
  bool operator==(const LessonPosition&) const = default;
};

// One lesson row.
struct SyllabusLesson {
  QString text;       // the display text: the name, or the name, " • " and its length
  QString name;       // the lesson's name as listed (trimmed; "فيديو" when it has none)
  bool completed = false;  // its video's "VideoIsComplete" is 1
  LessonPosition position;
  bool operator==(const SyllabusLesson&) const = default;
};

// One chapter of a unit, with at least one lesson.
struct ChapterItem {
  QString title;
  QList<SyllabusLesson> lessons;
  bool operator==(const ChapterItem&) const = default;
};

// One unit.
struct SyllabusModule {
  QString title;
  QList<ChapterItem> chapters;
  qint64 seconds = 0;  // the unit's length

  // The lessons of all its chapters.
  int totalLessons() const;
  // Its completed lessons.
  int completedLessonsCount() const;
  bool operator==(const SyllabusModule&) const = default;
};

// What the page shows of a course's contents.
struct Syllabus {
  QList<SyllabusModule> modules;
  int lessonCount = 0;
  int completedLessonCount = 0;
  QSet<QString> completedVideoNames;  // the names of the completed lessons
};

// The separator between a lesson's name and its length in a display text.
inline const QString kLessonSeparator = QStringLiteral(" • ");

// The syllabus of a course's units, in the answer's order. A unit without a name is called
// "وحدة N", a chapter without one "فصل N" (N its position in the answer); a chapter without
// lessons is left out, a unit without chapters stays.
Syllabus buildSyllabus(const QList<CourseContent>& units);

// The video at `position` of `payload`, or none when the answer has no such video.
std::optional<CourseVideos> videoAt(const CourseDetails::Payload& payload,
                                    const LessonPosition& position);

// A length in seconds from the service's forms: a JSON integer; a text of digits; "M:SS" or
// "H:MM:SS" (each part trimmed, a part that is not a number counting as 0). Anything else, and a
// length that does not fit in 64 bits, gives 0.
qint64 parseDurationToSeconds(const QJsonValue& value);

// "M:SS" below an hour, "H:MM:SS" from an hour on; "0:00" below 1 second.
QString formatSeconds(qint64 seconds);

// The share of completed lessons as a whole percentage, rounded half away from zero; 0 when there
// are no lessons.
int progressPercent(qint64 done, qint64 total);

// The average number of stars over a rating's star counts, computed in floating point (counts
// near the 64-bit limit do not overflow); 0 when there are none.
double averageOfRating(const CourseRating& rating);

// The average with one decimal, halves rounded away from zero ("4.25" gives "4.3"); "-" when it
// is 0 or less.
QString averageRatingText(double average);
