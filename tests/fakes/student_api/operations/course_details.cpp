// A course's details: its units, chapters and lesson videos with the student's completed ones,
// its teacher and its ratings ("GetCourseDetails"), a student's rating ("CreateRate") and the
// course teacher's id ("GetInstructorId"); and the demo catalogue's course contents.

#include "fake_student_api.h"
#include "operations.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <array>

namespace {

// Only a missing name becomes null. An empty or blank name is still sent as a string, so the two
// cases stay distinct for the client.
QJsonValue textOrNull(const std::optional<QString>& text) {
  return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The course id of a query key, or 0 when it is missing or not a positive integer.
int courseIdIn(const RecordedRequest& request, const QString& key) {
  // Text that is not wholly a number, such as "12abc", leaves ok false and gives 0, which callers
  // can use as "no id" because accepted ids are positive.
  bool ok = false;
  const int id = request.query.queryItemValue(key).toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// Adds the listed reviews to the course's base star counts. With stars {1, 0, 2, 0, 3} and a
// single five-star review, "FiveStar" becomes 4. The counts are worked out on a copy for each
// reply; adding to course.stars itself would count the same reviews again on the next request.
QJsonObject ratingOf(const FakeCourse& course) {
  std::array<int, 5> stars = course.stars;
  QJsonArray reviews;
  for (const FakeReview& review : course.reviews) {
    // A rating of n is counted at index n - 1. A value outside 1 to 5 would index past the array,
    // so it is left out of the counts, though the review is still listed.
    if (review.stars >= 1 && review.stars <= 5) ++stars[std::size_t(review.stars - 1)];
    reviews.append(QJsonObject{{QStringLiteral("RateNumber"), review.stars},
                               {QStringLiteral("DateRate"), review.date},
                               {QStringLiteral("TextRate"), review.text}});
  }
  return QJsonObject{{QStringLiteral("OneStar"), stars[0]},
                     {QStringLiteral("TowStar"), stars[1]},
                     {QStringLiteral("ThreeStar"), stars[2]},
                     {QStringLiteral("FourStar"), stars[3]},
                     {QStringLiteral("FiveStar"), stars[4]},
                     {QStringLiteral("GetRatingCourse"), reviews}};
}

// Works from the inside out: each array is filled before it goes into its parent object, because
// Qt's JSON types hold values and later appends to videos or chapters would not reach the copy
// already inserted.
QJsonArray contentOf(const FakeCourse& course, const QSet<int>& completed) {
  QJsonArray units;
  for (const FakeUnit& unit : course.units) {
    QJsonArray chapters;
    for (const FakeChapter& chapter : unit.chapters) {
      QJsonArray videos;
      for (const FakeLesson& lesson : chapter.lessons) {
        // "VideoIsComplete" is the number 1 or 0, not a JSON boolean, and depends on whether the
        // student's completed set holds this videoId.
        videos.append(QJsonObject{{QStringLiteral("VideoName"), textOrNull(lesson.name)},
                                  {QStringLiteral("VIdeoDuration"), lesson.seconds},
                                  {QStringLiteral("VideoIsComplete"),
                                   completed.contains(lesson.videoId) ? 1 : 0},
                                  {QStringLiteral("VideoCdn"), lesson.cdn},
                                  {QStringLiteral("VIdeoType"), lesson.type},
                                  {QStringLiteral("VideoId"), lesson.videoId}});
      }
      chapters.append(QJsonObject{{QStringLiteral("CHapterName"), textOrNull(chapter.name)},
                                  {QStringLiteral("CourseVideos"), videos}});
    }
    // "CHapterNumber" is how many chapters the unit has, sent as a string such as "2", and not the
    // position of a chapter. Chapters without videos count too.
    units.append(QJsonObject{{QStringLiteral("UnitName"), textOrNull(unit.name)},
                             {QStringLiteral("CHapterNumber"), QString::number(chapters.size())},
                             {QStringLiteral("AllDurationUnit"), unit.duration},
                             {QStringLiteral("CourseChapter"), chapters}});
  }
  return units;
}

// Gives 0 both for a student who is not enrolled and for one enrolled without progress. Reading
// with value() yields an empty list for an unknown student and adds no entry to the enrolments.
int progressOf(const StudentApiData& data, int studentId, int courseId) {
  for (const FakeEnrolment& enrolment : data.enrolments.value(studentId))
    if (enrolment.courseId == courseId) return enrolment.progress;
  return 0;
}

// An unusable id gets 400 and an unknown course 404. Enrolment is not required: a student outside
// the course gets the same content with progress 0.
CannedResponse courseDetails(StudentApiData& data, const RecordedRequest& request,
                             const FakeStudent& student) {
  const int id = courseIdIn(request, QStringLiteral("CourseId"));
  if (id == 0) return CannedResponse::envelope(false, QStringLiteral("رقم الدورة غير صالح"), {}, 400);
  const FakeCourse* course = data.courseById(id);
  if (!course) return CannedResponse::envelope(false, QStringLiteral("الدورة غير موجودة"), {}, 404);

  QJsonObject payload{
      {QStringLiteral("CourseName"), course->name},
      {QStringLiteral("CourseSubject"), course->subject},
      {QStringLiteral("CourseDescription"), course->description},
      {QStringLiteral("CourseContent"), contentOf(*course, data.completedLessons.value(student.id))},
      {QStringLiteral("ProgressCourse"), progressOf(data, student.id, id)}};
  // An unrated course has no "CourseRating" key at all, rather than one full of zeros. createRate
  // sets the flag, so the key appears from the first rating on.
  if (course->rated) payload.insert(QStringLiteral("CourseRating"), ratingOf(*course));
  // A course without a teacher likewise omits "InstructorCourse". When the object is there, its
  // picture and link fields are null for each teacher.
  if (!course->teacher.isEmpty()) {
    payload.insert(QStringLiteral("InstructorCourse"),
                   QJsonObject{{QStringLiteral("InstructorName"), course->teacher},
                               {QStringLiteral("InstructorDescription"),
                                QStringLiteral("معلم ") + course->subject + QStringLiteral(" لطلبة التوجيهي")},
                               {QStringLiteral("InstructorPicture"), QJsonValue::Null},
                               {QStringLiteral("InstructorFacebookUrl"), QJsonValue::Null},
                               {QStringLiteral("InstructorFacebookGroupUrl"), QJsonValue::Null},
                               {QStringLiteral("InstructorInstagramUrl"), QJsonValue::Null},
                               {QStringLiteral("InstructorWhatsAppUrl"), QJsonValue::Null}});
  }
  return CannedResponse::envelope(true, QStringLiteral("تم بنجاح"), payload);
}

// A student's rating replaces the one the student gave before.
CannedResponse createRate(StudentApiData& data, const RecordedRequest& request,
                          const FakeStudent& student) {
  // A body that is not an object turns into an empty one here. Its fields are then undefined and
  // fail the type checks below, which gives the 400 reply.
  const QJsonObject body = request.json().toObject();
  const QJsonValue courseId = body.value(QStringLiteral("CourseId"));
  const QJsonValue stars = body.value(QStringLiteral("Rateing"));
  const QJsonValue text = body.value(QStringLiteral("RateText"));
  // JSON numbers are read as doubles, and toInt() falls back to 0 for a fraction. So 4.5 compares
  // with 0 and is refused, 4.0 passes, and the string "4" fails isDouble().
  const auto isWhole = [](const QJsonValue& value) {
    return value.isDouble() && value.toDouble() == double(value.toInt());
  };
  // The range of the stars is left to the next check, which has its own message: 6 is reported as
  // out of range, but 4.5 as an invalid request. An empty review text is accepted.
  if (!isWhole(courseId) || courseId.toInt() <= 0 || !isWhole(stars) || !text.isString()) {
    return CannedResponse::envelope(false, QStringLiteral("طلب غير صالح"), {}, 400);
  }
  if (stars.toInt() < 1 || stars.toInt() > 5) {
    return CannedResponse::envelope(false, QStringLiteral("التقييم يجب أن يكون من 1 إلى 5"), {}, 400);
  }
  FakeCourse* course = data.courseById(courseId.toInt());
  if (!course) return CannedResponse::envelope(false, QStringLiteral("الدورة غير موجودة"), {}, 404);
  // Removing before adding keeps at most one review per student. No star count needs correcting,
  // since ratingOf counts from this list: changing a 2 to a 5 moves one rating by itself. Seeded
  // reviews carry student id 0, so they stay when a student with another id rates. The new review
  // goes first in the list.
  course->reviews.removeIf([&student](const FakeReview& review) { return review.studentId == student.id; });
  course->reviews.prepend(FakeReview{student.id, stars.toInt(),
                                     QDate::currentDate().toString(Qt::ISODate), text.toString()});
  // Needed for a course that was unrated until now; otherwise courseDetails would go on leaving
  // out the review just stored.
  course->rated = true;
  return CannedResponse::envelope(true, QStringLiteral("تم إضافة تقييمك للدورة"));
}

// The id is asked for under either query key.
CannedResponse instructorId(StudentApiData& data, const RecordedRequest& request) {
  // "GetInstructorId" wins when it holds a positive integer. "courseId" is read only when the
  // first key is missing or unusable.
  int id = courseIdIn(request, QStringLiteral("GetInstructorId"));
  if (id == 0) id = courseIdIn(request, QStringLiteral("courseId"));
  if (id == 0) return CannedResponse::envelope(false, QStringLiteral("رقم الدورة غير صالح"), {}, 400);
  const FakeCourse* course = data.courseById(id);
  if (!course) return CannedResponse::envelope(false, QStringLiteral("الدورة غير موجودة"), {}, 404);
  // The course exists here, so this is not a 404: the reply has status false and a null payload.
  // On success the payload is the bare number, not an object.
  if (course->teacherId <= 0)
    return CannedResponse::envelope(false, QStringLiteral("لا يوجد معلم لهذه الدورة"), QJsonValue::Null);
  return CannedResponse::envelope(true, QStringLiteral("تم بنجاح"), course->teacherId);
}

}  // namespace

// Each handler is wrapped by forStudent, which hands it the student along with the request. The
// lambdas keep a reference to data, so data has to outlive them.
void addCourseDetailsOperations(FakeStudentApi& api, StudentApiData& data) {
  using Family = FakeStudentApi::Family;
  api.addOperation("GET", Family::Student, "GetCourseDetails",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent& s) {
                     return courseDetails(data, r, s);
                   }));
  api.addOperation("POST", Family::Student, "CreateRate",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent& s) {
                     return createRate(data, r, s);
                   }));
  api.addOperation("GET", Family::Student, "GetInstructorId",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r, FakeStudent&) {
                     // The teacher's id does not depend on who asks, so the student is ignored.
                     return instructorId(data, r);
                   }));
}

namespace {

// Six topics of each subject of the catalogue, in the order they are taught.
struct SubjectTopics {
  const char* subject;
  std::array<const char*, 6> topics;
};

// The order matters beyond lookup: seedDemoCourseDetails derives teacher ids from an entry's
// position, and topicsOf falls back to index 4. Moving or inserting a subject changes both.
const std::array<SubjectTopics, 12> kTopics{{
    {"الرياضيات", {"المعادلات التربيعية", "التفاضل", "التكامل", "المتتاليات والمتسلسلات", "المصفوفات", "الإحصاء والاحتمالات"}},
    {"الفيزياء", {"الزخم الخطي والتصادمات", "الحركة الدورانية", "التيار الكهربائي", "المجال المغناطيسي", "الحث الكهرمغناطيسي", "الفيزياء الحديثة"}},
    {"الكيمياء", {"سرعة التفاعل الكيميائي", "الاتزان الكيميائي", "الحموض والقواعد", "الكيمياء الكهربائية", "الكيمياء العضوية", "الكيمياء النووية"}},
    {"الأحياء", {"الوراثة", "الجهاز العصبي", "الهرمونات", "التكاثر في الإنسان", "المناعة", "التقانة الحيوية"}},
    {"اللغة العربية", {"النحو", "البلاغة", "العروض", "الأدب الجاهلي", "المطالعة", "الكتابة الإبداعية"}},
    {"اللغة الإنجليزية", {"Tenses", "Reading Comprehension", "Vocabulary", "Writing Skills", "Literature", "Listening"}},
    {"التربية الإسلامية", {"علوم القرآن", "الحديث الشريف", "العقيدة", "الفقه", "السيرة النبوية", "النظم الإسلامية"}},
    {"تاريخ الأردن", {"تأسيس الإمارة", "الاستقلال", "بناء الدولة", "الأردن والقضية الفلسطينية", "التنمية الاقتصادية", "الأردن الحديث"}},
    {"الجغرافيا", {"الخرائط", "المناخ", "السكان", "الموارد الطبيعية", "الجغرافيا الاقتصادية", "البيئة"}},
    {"علوم الأرض والبيئة", {"الصخور والمعادن", "الزلازل والبراكين", "المياه الجوفية", "الغلاف الجوي", "التلوث البيئي", "الموارد المائية في الأردن"}},
    {"الثقافة المالية", {"الادخار", "الميزانية الشخصية", "البنوك", "الاستثمار", "الضرائب", "ريادة الأعمال"}},
    {"الحاسوب", {"الخوارزميات", "البرمجة بلغة بايثون", "قواعد البيانات", "الشبكات", "أمن المعلومات", "الذكاء الاصطناعي"}},
}};

// YouTube lessons, given in the forms teachers paste them.
const std::array<const char*, 4> kYouTubeLessons{{
    "https://www.youtube.com/watch?v=aqz-KE-bpKQ",
    "https://youtu.be/eRsGyueVLvQ",
    "R6MlUcmOul8",
    "https://www.youtube.com/embed/aqz-KE-bpKQ",
}};

struct SampleReview {
  int stars;
  const char* text;
};

// seedDemoCourseDetails picks entries modulo 8, so that number must change with the size of this
// array. The text made only of spaces gives a rating whose review is blank.
const std::array<SampleReview, 8> kSampleReviews{{
    {5, "شرح ممتاز وواضح، استفدت كثيراً من الأمثلة المحلولة."},
    {4, "الدورة مفيدة جداً، لكن أتمنى زيادة عدد التمارين."},
    {5, "أفضل معلم درست عنده، شكراً على المجهود."},
    {3, "المحتوى جيد لكن بعض الفيديوهات طويلة."},
    {5, "   "},
    {4, "ساعدتني الدورة على فهم الوحدة قبل الامتحان."},
    {2, "الصوت غير واضح في بعض الدروس."},
    {5, "مراجعة شاملة ومنظمة، أنصح بها."},
}};

// Without hours, they are folded into the minutes: 3725 seconds is "1:02:05" with hours and
// "62:05" without. Only the parts after the first are padded to two digits.
QString durationText(int seconds, bool withHours) {
  const int h = seconds / 3600;
  const int m = (seconds % 3600) / 60;
  const int s = seconds % 60;
  if (withHours)
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(h * 60 + m).arg(s, 2, 10, QLatin1Char('0'));
}

// Builds one course's contents; numbers its lessons from courseId * 100 + 1.
class ContentBuilder {
 public:
  // Only a reference to the course is kept, so the course must outlive the builder.
  explicit ContentBuilder(const FakeCourse& course) : course_(course) {}

  // Calls must go from the outside in: unit, then chapter, then lessons. chapter() and lesson()
  // add to the last unit and chapter through last(), which is invalid on an empty list.
  void unit(std::optional<QString> name) { units_.append(FakeUnit{std::move(name), {}, {}}); }
  void chapter(std::optional<QString> name) {
    units_.last().chapters.append(FakeChapter{std::move(name), {}});
  }
  // Takes plain strings only; a lesson without a name has to go through lesson(std::nullopt).
  void lessons(std::initializer_list<QString> names) {
    for (const QString& name : names) lesson(name);
  }
  void lesson(std::optional<QString> name) {
    // The count runs on through the whole course and does not restart with a unit or chapter, so
    // inserting a lesson shifts the ids, lengths and types of those after it.
    const int number = ++count_;
    FakeLesson lesson;
    // The first lesson of course 101 is 10101. Ids stay distinct between courses as long as none
    // has more than 100 lessons.
    lesson.videoId = course_.id * 100 + number;
    lesson.name = std::move(name);
    // A length from 240 to 1739 seconds that varies between lessons but is the same on every run.
    // For 10101, 979797 % 1500 is 297, which gives 537 seconds.
    lesson.seconds = 240 + (lesson.videoId * 97) % 1500;
    // Lessons 3, 7, 11 and so on of a course are YouTube ones; the rest are HLS.
    if (number % 4 == 3) {
      lesson.type = QStringLiteral("Y");
      lesson.cdn = QString::fromLatin1(kYouTubeLessons[std::size_t(lesson.videoId % 4)]);
    } else {
      lesson.type = QStringLiteral("HLS");
      // One fixed lesson gets the shared demo video id. The others get a name-based UUID, which is
      // the same for the same videoId on every run, unlike a random one.
      lesson.cdn = lesson.videoId == kFirstDemoLesson
                       ? QString::fromLatin1(kDemoLessonVideoId)
                       : QUuid::createUuidV5(kLessonNamespace, QString::number(lesson.videoId))
                             .toString(QUuid::WithoutBraces);
    }
    units_.last().chapters.last().lessons.append(lesson);
  }

  // The units, each with its length written as the service writes it: "H:MM:SS", "MM:SS" or a
  // number of seconds.
  QList<FakeUnit> take() {
    // Runs once all lessons are in, because a unit's length is the sum of its lessons. Units take
    // the three forms in turn: 2000 seconds would be "0:33:20" in the first unit, "33:20" in the
    // second and "2000" in the third.
    for (qsizetype i = 0; i < units_.size(); ++i) {
      int seconds = 0;
      for (const FakeChapter& chapter : units_[i].chapters)
        for (const FakeLesson& lesson : chapter.lessons) seconds += lesson.seconds;
      units_[i].duration = i % 3 == 0   ? durationText(seconds, true)
                           : i % 3 == 1 ? durationText(seconds, false)
                                        : QString::number(seconds);
    }
    return units_;
  }

 private:
  // Lesson 1 of course 101 under the numbering in lesson(); it must follow if that formula or the
  // course's id changes.
  static constexpr int kFirstDemoLesson = 10101;
  // Part of the input to each generated lesson id, so another value here changes them all.
  inline static const QUuid kLessonNamespace{QStringLiteral("8d3f5a8c-2c1e-4b7a-9f64-1f0c3e6b2d90")};
  const FakeCourse& course_;
  QList<FakeUnit> units_;
  int count_ = 0;
};

QString str(const char* text) { return QString::fromUtf8(text); }

// The three kinds of course of each subject: its first term, its second term and a review course.
QList<FakeUnit> contentsOf(const FakeCourse& course, const std::array<const char*, 6>& topics,
                           int kind) {
  ContentBuilder b(course);
  const QString solved = QStringLiteral("أمثلة محلولة");
  // The first term covers topics 0 to 2, the second term topics 3 and 4, and the review course all
  // six. They come to 14, 10 and 15 lessons, which matters because progress is turned into a
  // number of completed lessons.
  switch (kind) {
    case 0:
      b.unit(QStringLiteral("الوحدة الأولى: ") + str(topics[0]));
      b.chapter(QStringLiteral("مدخل إلى ") + str(topics[0]));
      b.lessons({QStringLiteral("مقدمة الوحدة"), QStringLiteral("المفاهيم الأساسية"), solved});
      b.chapter(QStringLiteral("تطبيقات على ") + str(topics[0]));
      b.lessons({QStringLiteral("شرح التطبيقات"), solved, QStringLiteral("حل أسئلة الكتاب")});
      b.unit(QStringLiteral("الوحدة الثانية: ") + str(topics[1]));
      b.chapter(str(topics[1]));
      b.lessons({QStringLiteral("مقدمة"), QStringLiteral("الشرح المفصّل"), solved,
                 QStringLiteral("تمارين إضافية")});
      b.chapter(QStringLiteral("  "));  // a blank name: shown by its number
      b.lessons({QStringLiteral("ملخص الوحدة")});
      // The missing name reaches the client as a null "UnitName", unlike the blank chapter name
      // above, which is sent as it is.
      b.unit(std::nullopt);  // a unit the teacher left unnamed
      b.chapter(QStringLiteral("مراجعة ") + str(topics[2]));
      b.lessons({QStringLiteral("مراجعة • الجزء الأول"), QStringLiteral("مراجعة • الجزء الثاني")});
      b.lesson(std::nullopt);  // a lesson without a name
      break;
    case 1:
      // The unit names count on from the first-term course, which is why this one starts at the
      // third.
      b.unit(QStringLiteral("الوحدة الثالثة: ") + str(topics[3]));
      b.chapter(QStringLiteral("مدخل إلى ") + str(topics[3]));
      b.lessons({QStringLiteral("مقدمة الوحدة"), QStringLiteral("المفاهيم الأساسية"), solved});
      // The next chapter() call leaves this one empty, so it is sent with an empty "CourseVideos"
      // array and still counts in "CHapterNumber".
      b.chapter(QStringLiteral("أوراق عمل"));  // no videos yet
      b.chapter(QStringLiteral("تطبيقات على ") + str(topics[3]));
      b.lessons({QStringLiteral("شرح التطبيقات"), solved});
      b.unit(QStringLiteral("الوحدة الرابعة: ") + str(topics[4]));
      b.chapter(str(topics[4]));
      b.lessons({QStringLiteral("مقدمة"), QStringLiteral("الشرح المفصّل"), solved});
      b.chapter(QStringLiteral("تمارين ") + str(topics[4]));
      b.lessons({QStringLiteral("تمارين إضافية"), QStringLiteral("حل أسئلة الكتاب")});
      break;
    // Kind 2 lands here. Each term becomes one unit with a chapter per topic, the first with
    // topics 0 to 2 and the second with 3 to 5, followed by a unit of practice exams.
    default:
      b.unit(QStringLiteral("مراجعة الفصل الأول"));
      for (int t = 0; t < 3; ++t) {
        b.chapter(str(topics[t]));
        b.lessons({QStringLiteral("ملخص ") + str(topics[t]), QStringLiteral("حل أسئلة سنوات سابقة")});
      }
      b.unit(QStringLiteral("مراجعة الفصل الثاني"));
      for (int t = 3; t < 6; ++t) {
        b.chapter(str(topics[t]));
        b.lessons({QStringLiteral("ملخص ") + str(topics[t]), QStringLiteral("حل أسئلة سنوات سابقة")});
      }
      b.unit(QStringLiteral("نماذج امتحانات"));
      b.chapter(QStringLiteral("امتحانات تجريبية"));
      b.lessons({QStringLiteral("النموذج الأول"), QStringLiteral("النموذج الثاني"),
                 QStringLiteral("النموذج الثالث")});
      break;
  }
  return b.take();
}

// Has to return a reference into kTopics and not a copy, as the caller subtracts pointers to find
// the entry's index.
const SubjectTopics& topicsOf(const QString& subject) {
  for (const SubjectTopics& entry : kTopics)
    if (str(entry.subject) == subject) return entry;
  return kTopics[4];  // a course without a subject reads like the Arabic ones
}

}  // namespace

// Needs the courses and enrolments to be in place already. The first pass builds the units, and
// the second reads them to mark lessons complete, so the passes cannot be swapped. Run it once:
// reviews are appended, so a second run would double them.
void seedDemoCourseDetails(StudentApiData& data) {
  for (FakeCourse& course : data.courses) {
    const SubjectTopics& topics = topicsOf(course.subject);
    // The mathematics teacher is the teacher of the demo conversation.
    const int subjectIndex = int(&topics - kTopics.data());
    // The first subject's teacher gets 45 and the other subjects 62 to 72, one id per subject, so
    // courses of the same subject share a teacher id. A course without a teacher name keeps the id
    // it had.
    if (!course.teacher.isEmpty()) course.teacherId = subjectIndex == 0 ? 45 : 61 + subjectIndex;
    course.description = QStringLiteral("دورة ") + course.name +
                         QStringLiteral(": شرح مفصّل وأمثلة محلولة وتمارين لطلبة التوجيهي.");
    // The first term, the second term and the review course of a subject follow each other in
    // the catalogue; the courses after them are first-term courses.
    const int kind = course.id <= 136 ? (course.id - 101) % 3 : 0;
    course.units = contentsOf(course, topics.topics, kind);

    // Every tenth course has no ratings yet.
    course.rated = course.id % 10 != 9;
    // Courses such as 109 and 119 stop here with their description and units set, but no star
    // counts or reviews added.
    if (!course.rated) continue;
    // Base counts worked out from the id, so they repeat on every run: course 101 gets {1, 2, 3,
    // 10, 17}. ratingOf adds the reviews below on top of these.
    course.stars = {course.id % 2, course.id % 3, (course.id * 3) % 5, (course.id * 5) % 11,
                    (course.id * 7) % 23};
    // Gives 1 to 4 reviews; course 101 gets 2.
    const int reviews = 1 + course.id % 4;
    for (int r = 0; r < reviews; ++r) {
      // Steps of 3 through 8 entries do not repeat within four picks, so no course shows the same
      // sample twice. Course 101 takes entries 5 and 0.
      const SampleReview& sample = kSampleReviews[std::size_t((course.id + r * 3) % 8)];
      // Student id 0 marks no particular student. The day stays within 1 to 28, so the date is
      // valid in any month, February included: the first review of course 101 is dated 2025-06-08.
      course.reviews.append(FakeReview{0, sample.stars,
                                       QDate(2025, 1 + (course.id + r) % 12, 1 + (course.id * 7 + r) % 28)
                                           .toString(Qt::ISODate),
                                       str(sample.text)});
    }
  }

  // The demo students have completed the first lessons of each course, as far as their progress.
  for (auto it = data.enrolments.cbegin(); it != data.enrolments.cend(); ++it) {
    for (const FakeEnrolment& enrolment : it.value()) {
      const FakeCourse* course = data.courseById(enrolment.courseId);
      // An enrolment in a course that is not in the catalogue is passed over.
      if (!course) continue;
      // Flattened in teaching order, so the completed lessons are the earliest ones across units
      // and chapters.
      QList<int> lessons;
      for (const FakeUnit& unit : course->units)
        for (const FakeChapter& chapter : unit.chapters)
          for (const FakeLesson& lesson : chapter.lessons) lessons.append(lesson.videoId);
      // Multiplies before dividing, since progress / 100 would be 0 for anything below 100. The
      // result rounds down: 30 percent of 14 lessons is 420 / 100, so 4 are complete.
      const qsizetype done = lessons.size() * enrolment.progress / 100;
      // The student's set is created by the first insertion. If nothing is complete, no entry is
      // made here, and courseDetails, reading with value(), then sees an empty set.
      for (qsizetype i = 0; i < done; ++i) data.completedLessons[it.key()].insert(lessons[i]);
    }
  }
}
