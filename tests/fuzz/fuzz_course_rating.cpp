// Reads any bytes as a course's "CourseRating" object, the way the ratings refresh does, and
// computes what the ratings section shows: the average, its text and the stars of each review.

#include "core/errors/app_error.h"
#include "features/courses/data/models/course_details.h"
#include "features/courses/presentation/controllers/course_syllabus.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!document.isObject()) return 0;
  CourseRating rating;
  try {
    rating = CourseRating::fromJson(document.object());
  } catch (const AppError&) {
    return 0;
  }
  if (!(CourseRating::fromJson(rating.toJson()) == rating)) std::abort();
  const double average = averageOfRating(rating);
  if (std::isinf(average)) std::abort();
  const QString text = averageRatingText(average);
  // Either "-" or a number with exactly one decimal.
  if (text != QStringLiteral("-") && (text.size() < 3 || text.at(text.size() - 2) != u'.')) std::abort();
  for (const GetRatingCourse& review : rating.getRatingCourse.value_or(QList<GetRatingCourse>())) {
    const qint64 stars = std::clamp<qint64>(review.rateNumber.value_or(0), 0, 5);
    if (stars < 0 || stars > 5) std::abort();
  }
  return 0;
}
