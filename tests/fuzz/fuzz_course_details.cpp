// Reads any bytes as a "GetCourseDetails" answer, the way the course page does: the JSON object
// into CourseDetails (a type error is the only way it may fail), then the syllabus and its texts.
// Checks that the model's toJson mirror reads back to the same model and that every lesson row
// points at a video of the answer.

#include "core/errors/app_error.h"
#include "features/courses/data/models/course_details.h"
#include "features/courses/presentation/controllers/course_syllabus.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!document.isObject()) return 0;
  CourseDetails model;
  try {
    model = CourseDetails::fromJson(document.object());
  } catch (const AppError&) {
    return 0;  // a value of the wrong type: the request fails with the type error
  }
  if (!(CourseDetails::fromJson(model.toJson()) == model)) std::abort();
  if (!model.payload) return 0;
  const Syllabus syllabus = buildSyllabus(model.payload->courseContent.value_or(QList<CourseContent>()));
  int lessons = 0;
  int completed = 0;
  for (const SyllabusModule& module : syllabus.modules) {
    (void)formatSeconds(module.seconds);
    lessons += module.totalLessons();
    completed += module.completedLessonsCount();
    for (const ChapterItem& chapter : module.chapters) {
      if (chapter.lessons.isEmpty() || chapter.title.trimmed().isEmpty()) std::abort();
      for (const SyllabusLesson& lesson : chapter.lessons) {
        const std::optional<CourseVideos> video = videoAt(*model.payload, lesson.position);
        if (!video || lesson.completed != (video->videoIsComplete.value_or(0) == 1)) std::abort();
        if (!lesson.text.startsWith(lesson.name)) std::abort();
      }
    }
  }
  if (lessons != syllabus.lessonCount || completed != syllabus.completedLessonCount) std::abort();
  const int percent = progressPercent(syllabus.completedLessonCount, syllabus.lessonCount);
  if (percent < 0 || percent > 100) std::abort();
  return 0;
}
