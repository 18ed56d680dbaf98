/*
 * Turns the course details answer from JSON into nested records and back. Reading starts at the
 * envelope and goes down through the payload to units, chapters and videos, with the teacher and
 * the ratings beside them; each level reads its own fields and leaves lists and nested records to
 * listAt and recordAt. Each toJson mirrors its fromJson and must use exactly the same keys. The
 * choice of reading helper decides whether a bad value is tolerated or fails the whole answer.
 */
#include "course_details.h"

#include "core/utils/json_cast.h"

#include <QJsonArray>

using json::boolAt;
using json::integerAt;
using json::lenientIntAt;
using json::listAt;
using json::putList;
using json::putRecord;
using json::recordAt;
using json::textAt;
using json::truncatedAt;
using json::valueOf;

GetRatingCourse GetRatingCourse::fromJson(const QJsonObject& json) {
  GetRatingCourse review;
  // Truncation loses the fraction: 4.7 is held as 4, and toJson then writes 4 rather than the
  // number received.
  review.rateNumber = truncatedAt(json, QStringLiteral("RateNumber"));
  review.dateRate = textAt(json, QStringLiteral("DateRate"));
  review.textRate = textAt(json, QStringLiteral("TextRate"));
  return review;
}

QJsonObject GetRatingCourse::toJson() const {
  return QJsonObject{{QStringLiteral("RateNumber"), valueOf(rateNumber)},
                     {QStringLiteral("DateRate"), valueOf(dateRate)},
                     {QStringLiteral("TextRate"), valueOf(textRate)}};
}

CourseRating CourseRating::fromJson(const QJsonObject& json) {
  CourseRating rating;
  // The star counts are lenient, so a malformed count does not cost the student the whole course
  // page. The reviews below are strict.
  rating.oneStar = lenientIntAt(json, QStringLiteral("OneStar"));
  // This spelling is the key in the JSON and is repeated in toJson; correcting it in one place
  // would lose the count without any error.
  rating.towStar = lenientIntAt(json, QStringLiteral("TowStar"));
  rating.threeStar = lenientIntAt(json, QStringLiteral("ThreeStar"));
  rating.fourStar = lenientIntAt(json, QStringLiteral("FourStar"));
  rating.fiveStar = lenientIntAt(json, QStringLiteral("FiveStar"));
  rating.getRatingCourse = listAt<GetRatingCourse>(json, QStringLiteral("GetRatingCourse"));
  return rating;
}

QJsonObject CourseRating::toJson() const {
  QJsonObject json{{QStringLiteral("OneStar"), valueOf(oneStar)},
                   {QStringLiteral("TowStar"), valueOf(towStar)},
                   {QStringLiteral("ThreeStar"), valueOf(threeStar)},
                   {QStringLiteral("FourStar"), valueOf(fourStar)},
                   {QStringLiteral("FiveStar"), valueOf(fiveStar)}};
  // The list is added to an object that already exists, which is why this record is built in a
  // variable while the flat ones are returned directly.
  putList(json, QStringLiteral("GetRatingCourse"), getRatingCourse);
  return json;
}

CourseVideos CourseVideos::fromJson(const QJsonObject& json) {
  CourseVideos video;
  video.videoName = textAt(json, QStringLiteral("VideoName"));
  video.videoDuration = integerAt(json, QStringLiteral("VIdeoDuration"));
  video.videoIsComplete = integerAt(json, QStringLiteral("VideoIsComplete"));
  video.videoCdn = textAt(json, QStringLiteral("VideoCdn"));
  video.videoType = textAt(json, QStringLiteral("VIdeoType"));
  video.videoId = integerAt(json, QStringLiteral("VideoId"));
  return video;
}

QJsonObject CourseVideos::toJson() const {
  return QJsonObject{{QStringLiteral("VideoName"), valueOf(videoName)},
                     {QStringLiteral("VIdeoDuration"), valueOf(videoDuration)},
                     {QStringLiteral("VideoIsComplete"), valueOf(videoIsComplete)},
                     {QStringLiteral("VideoCdn"), valueOf(videoCdn)},
                     {QStringLiteral("VIdeoType"), valueOf(videoType)},
                     {QStringLiteral("VideoId"), valueOf(videoId)}};
}

CourseChapter CourseChapter::fromJson(const QJsonObject& json) {
  CourseChapter chapter;
  // The second letter is a capital here and in the unit's "CHapterNumber"; both must stay as they
  // are in reading and writing.
  chapter.chapterName = textAt(json, QStringLiteral("CHapterName"));
  chapter.courseVideos = listAt<CourseVideos>(json, QStringLiteral("CourseVideos"));
  return chapter;
}

QJsonObject CourseChapter::toJson() const {
  QJsonObject json{{QStringLiteral("CHapterName"), valueOf(chapterName)}};
  putList(json, QStringLiteral("CourseVideos"), courseVideos);
  return json;
}

CourseContent CourseContent::fromJson(const QJsonObject& json) {
  CourseContent unit;
  unit.unitName = textAt(json, QStringLiteral("UnitName"));
  // The one lenient field of a unit: an odd value here is tolerated, while one in the name or the
  // duration fails the answer.
  unit.chapterNumber = lenientIntAt(json, QStringLiteral("CHapterNumber"));
  unit.allDurationUnit = textAt(json, QStringLiteral("AllDurationUnit"));
  unit.courseChapter = listAt<CourseChapter>(json, QStringLiteral("CourseChapter"));
  return unit;
}

QJsonObject CourseContent::toJson() const {
  QJsonObject json{{QStringLiteral("UnitName"), valueOf(unitName)},
                   {QStringLiteral("CHapterNumber"), valueOf(chapterNumber)},
                   {QStringLiteral("AllDurationUnit"), valueOf(allDurationUnit)}};
  putList(json, QStringLiteral("CourseChapter"), courseChapter);
  return json;
}

InstructorCourse InstructorCourse::fromJson(const QJsonObject& json) {
  // Every field is a strict text, so a teacher without some of the links is read normally with
  // none in their place, but a number in any of them fails the whole answer.
  InstructorCourse teacher;
  teacher.instructorName = textAt(json, QStringLiteral("InstructorName"));
  teacher.instructorDescription = textAt(json, QStringLiteral("InstructorDescription"));
  teacher.instructorPicture = textAt(json, QStringLiteral("InstructorPicture"));
  teacher.instructorFacebookUrl = textAt(json, QStringLiteral("InstructorFacebookUrl"));
  teacher.instructorFacebookGroupUrl = textAt(json, QStringLiteral("InstructorFacebookGroupUrl"));
  teacher.instructorInstagramUrl = textAt(json, QStringLiteral("InstructorInstagramUrl"));
  teacher.instructorWhatsAppUrl = textAt(json, QStringLiteral("InstructorWhatsAppUrl"));
  return teacher;
}

QJsonObject InstructorCourse::toJson() const {
  return QJsonObject{
      {QStringLiteral("InstructorName"), valueOf(instructorName)},
      {QStringLiteral("InstructorDescription"), valueOf(instructorDescription)},
      {QStringLiteral("InstructorPicture"), valueOf(instructorPicture)},
      {QStringLiteral("InstructorFacebookUrl"), valueOf(instructorFacebookUrl)},
      {QStringLiteral("InstructorFacebookGroupUrl"), valueOf(instructorFacebookGroupUrl)},
      {QStringLiteral("InstructorInstagramUrl"), valueOf(instructorInstagramUrl)},
      {QStringLiteral("InstructorWhatsAppUrl"), valueOf(instructorWhatsAppUrl)}};
}

CourseDetails::Payload CourseDetails::Payload::fromJson(const QJsonObject& json) {
  Payload course;
  course.courseName = textAt(json, QStringLiteral("CourseName"));
  course.courseSubject = textAt(json, QStringLiteral("CourseSubject"));
  course.courseDescription = textAt(json, QStringLiteral("CourseDescription"));
  // The ratings and the teacher are single objects, the units a list; an absent or null one gives
  // none, so readers must test each before use.
  course.courseRating = recordAt<CourseRating>(json, QStringLiteral("CourseRating"));
  course.courseContent = listAt<CourseContent>(json, QStringLiteral("CourseContent"));
  // Kept as raw JSON, so no type of value can fail here. QJsonObject::value gives Undefined for a
  // missing key and Null for an explicit null, and the two stay distinct.
  course.progressCourse = json.value(QStringLiteral("ProgressCourse"));
  course.instructorCourse = recordAt<InstructorCourse>(json, QStringLiteral("InstructorCourse"));
  return course;
}

QJsonObject CourseDetails::Payload::toJson() const {
  QJsonObject json{{QStringLiteral("CourseName"), valueOf(courseName)},
                   {QStringLiteral("CourseSubject"), valueOf(courseSubject)},
                   {QStringLiteral("CourseDescription"), valueOf(courseDescription)}};
  putRecord(json, QStringLiteral("CourseRating"), courseRating);
  putList(json, QStringLiteral("CourseContent"), courseContent);
  // Only a key that was missing is left out; a null that was received is written back as null.
  if (!progressCourse.isUndefined()) json.insert(QStringLiteral("ProgressCourse"), progressCourse);
  putRecord(json, QStringLiteral("InstructorCourse"), instructorCourse);
  return json;
}

CourseDetails CourseDetails::fromJson(const QJsonObject& json) {
  CourseDetails model;
  // The status is not consulted before the payload is read, so a malformed payload fails the
  // answer even when the status is false.
  model.status = boolAt(json, QStringLiteral("status"));
  model.resultmessage = textAt(json, QStringLiteral("resultmessage"));
  model.payload = recordAt<Payload>(json, QStringLiteral("payload"));
  return model;
}

QJsonObject CourseDetails::toJson() const {
  // Only the known fields are written, so keys that fromJson ignored do not come back.
  QJsonObject json{{QStringLiteral("status"), valueOf(status)},
                   {QStringLiteral("resultmessage"), valueOf(resultmessage)}};
  putRecord(json, QStringLiteral("payload"), payload);
  return json;
}
