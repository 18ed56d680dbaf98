#pragma once

// The answer of "GetCourseDetails": the envelope and one course with its teacher, its units,
// chapters and lesson videos, and its star counts and reviews.
//
// Every model is read from a decoded JSON object by fromJson. Fields are strict (a value of
// another JSON type fails the whole answer; absent or null gives none) unless their comment says
// "lenient" (asInt: never fails) or "any" (kept as it came). Keys not listed are ignored.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One review of a course.
class GetRatingCourse {
 public:
  std::optional<qint64> rateNumber;  // "RateNumber": a number, a real one truncated toward zero
  std::optional<QString> dateRate;   // "DateRate": the date as the server writes it
  std::optional<QString> textRate;   // "TextRate"

  static GetRatingCourse fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const GetRatingCourse&) const = default;
};

// A course's ratings: the number of ratings with each number of stars, and the reviews.
class CourseRating {
 public:
  std::optional<qint64> oneStar;    // "OneStar", lenient
  std::optional<qint64> towStar;    // "TowStar", lenient
  std::optional<qint64> threeStar;  // "ThreeStar", lenient
  std::optional<qint64> fourStar;   // "FourStar", lenient
  std::optional<qint64> fiveStar;   // "FiveStar", lenient
  std::optional<QList<GetRatingCourse>> getRatingCourse;  // "GetRatingCourse"

  static CourseRating fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const CourseRating&) const = default;
};

// One lesson video.
class CourseVideos {
 public:
  std::optional<QString> videoName;      // "VideoName"
  std::optional<qint64> videoDuration;   // "VIdeoDuration": the length in seconds
  std::optional<qint64> videoIsComplete; // "VideoIsComplete": 1 when the student completed it
  std::optional<QString> videoCdn;       // "VideoCdn": the HLS video's GUID or a YouTube address
  std::optional<QString> videoType;      // "VIdeoType": "HLS", "Y", ...
  std::optional<qint64> videoId;         // "VideoId": the lesson's id (its exams' video id)

  static CourseVideos fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const CourseVideos&) const = default;
};

// One chapter of a unit.
class CourseChapter {
 public:
  std::optional<QString> chapterName;               // "CHapterName"
  std::optional<QList<CourseVideos>> courseVideos;  // "CourseVideos", in order

  static CourseChapter fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const CourseChapter&) const = default;
};

// One unit of a course.
class CourseContent {
 public:
  std::optional<QString> unitName;                    // "UnitName"
  std::optional<qint64> chapterNumber;                // "CHapterNumber", lenient (not shown)
  std::optional<QString> allDurationUnit;             // "AllDurationUnit": the unit's length
  std::optional<QList<CourseChapter>> courseChapter;  // "CourseChapter", in order

  static CourseContent fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const CourseContent&) const = default;
};

// The course's teacher.
class InstructorCourse {
 public:
  std::optional<QString> instructorName;              // "InstructorName"
  std::optional<QString> instructorDescription;       // "InstructorDescription"
  std::optional<QString> instructorPicture;           // "InstructorPicture"
  std::optional<QString> instructorFacebookUrl;       // "InstructorFacebookUrl"
  std::optional<QString> instructorFacebookGroupUrl;  // "InstructorFacebookGroupUrl"
  std::optional<QString> instructorInstagramUrl;      // "InstructorInstagramUrl"
  std::optional<QString> instructorWhatsAppUrl;       // "InstructorWhatsAppUrl"

  static InstructorCourse fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const InstructorCourse&) const = default;
};

class CourseDetails {
 public:
  class Payload {
   public:
    std::optional<QString> courseName;                  // "CourseName"
    std::optional<QString> courseSubject;               // "CourseSubject"
    std::optional<QString> courseDescription;           // "CourseDescription"
    std::optional<CourseRating> courseRating;           // "CourseRating"
    std::optional<QList<CourseContent>> courseContent;  // "CourseContent": the units, in order
    QJsonValue progressCourse{QJsonValue::Undefined};   // "ProgressCourse": any (not read)
    std::optional<InstructorCourse> instructorCourse;   // "InstructorCourse"

    static Payload fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const Payload&) const = default;
  };

  std::optional<bool> status;            // "status"
  std::optional<QString> resultmessage;  // "resultmessage"
  std::optional<Payload> payload;        // "payload"

  static CourseDetails fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  bool operator==(const CourseDetails&) const = default;
};
