// Courses and favourites: the signed-in student's courses, the favourite courses, marking and
// unmarking a favourite; and the demo run's course catalogue.

#include "fake_student_api.h"
#include "operations.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>

namespace {

// A course image held as a path on the service becomes an address on it.
QString imageAddress(const FakeStudentApi& api, const QString& image) {
  // Only a leading slash marks a path, so "/images/courses/101.png" gets the base URL in front,
  // while a full address or an empty string comes back unchanged.
  return image.startsWith(u'/') ? api.baseUrl() + image : image;
}

// Joins the student's enrolments with the catalogue, in enrolment order: progress comes from the
// enrolment and the other fields from the course. A student with no enrolments gets a successful
// reply with an empty array, not an error.
CannedResponse studentCourses(const FakeStudentApi& api, StudentApiData& data,
                              const FakeStudent& student) {
  QJsonArray payload;
  // value() yields an empty list for an unknown student id and, unlike operator[], adds no entry
  // to the data while reading.
  for (const FakeEnrolment& enrolment : data.enrolments.value(student.id)) {
    const FakeCourse* course = data.courseById(enrolment.courseId);
    // An enrolment whose course is not in the catalogue is left out, so the payload can be shorter
    // than the enrolment list.
    if (!course) continue;
    payload.append(QJsonObject{{QStringLiteral("CourseId"), course->id},
                               {QStringLiteral("CourseName"), course->name},
                               {QStringLiteral("CourseImage"), imageAddress(api, course->image)},
                               {QStringLiteral("CourseInstructorName"), course->teacher},
                               {QStringLiteral("CourseSubjectName"), course->subject},
                               {QStringLiteral("CoursePrice"), course->price},
                               {QStringLiteral("ProgressCourse"), enrolment.progress}});
  }
  return CannedResponse::envelope(true, QStringLiteral("تم بنجاح"), payload);
}

// Resolves the stored favourite ids against the catalogue, in the order they were added. The image
// is sent as null even when the course has one, and price and progress are absent, so a caller
// cannot treat these entries as full ones from studentCourses.
CannedResponse favouriteCourses(StudentApiData& data, const FakeStudent& student) {
  QJsonArray payload;
  for (const int id : data.favourites.value(student.id)) {
    const FakeCourse* course = data.courseById(id);
    if (!course) continue;
    payload.append(QJsonObject{{QStringLiteral("CourseId"), course->id},
                               {QStringLiteral("CourseName"), course->name},
                               {QStringLiteral("CourseImage"), QJsonValue::Null},
                               {QStringLiteral("CourseInstructorName"), course->teacher},
                               {QStringLiteral("CourseSubjectName"), course->subject}});
  }
  return CannedResponse::envelope(true, QStringLiteral("تم بنجاح"), payload);
}

// AddCourseFavourite spells its message key "resultMessage".
CannedResponse addFavouriteReply(int httpStatus, bool ok, const QString& message) {
  // The HTTP status and the body's "status" flag are set separately because they can disagree: a
  // repeated favourite is answered with 200 and false.
  return CannedResponse::json(
      QJsonObject{{QStringLiteral("status"), ok}, {QStringLiteral("resultMessage"), message}},
      httpStatus);
}

// Checks run from cheapest to most specific: the id's form (400), the course's existence (404),
// then a repeat (200 with false). The list changes only after all three have passed.
CannedResponse addFavourite(StudentApiData& data, const RecordedRequest& request,
                            const FakeStudent& student) {
  const QJsonValue id = request.json().toObject().value(QStringLiteral("CourseId"));
  // A missing key or an id sent as text fails isDouble(). toInt() gives 0 for a number that is not
  // whole, so 101.5 fails the comparison, and the last test stops zero and negative ids.
  if (!id.isDouble() || id.toDouble() != double(id.toInt()) || id.toInt() <= 0) {
    return addFavouriteReply(400, false, QStringLiteral("طلب غير صالح"));
  }
  if (!data.courseById(id.toInt())) {
    return addFavouriteReply(404, false, QStringLiteral("الدورة غير موجودة"));
  }
  // operator[] creates the list at a student's first favourite, and the reference lets the check
  // and the append work on the stored list rather than on a copy.
  QList<int>& favourites = data.favourites[student.id];
  // Refusing a repeat keeps each id at most once in the list, which is why removeFavourite can
  // take out a single match and be done.
  if (favourites.contains(id.toInt())) {
    return addFavouriteReply(200, false, QStringLiteral("الدورة موجودة في المفضلة مسبقاً"));
  }
  favourites.append(id.toInt());
  return addFavouriteReply(200, true, QStringLiteral("تمت إضافة الدورة إلى المفضلة"));
}

// Unlike addFavourite, this reads the id from the query string and replies with the usual envelope
// keys.
CannedResponse removeFavourite(StudentApiData& data, const RecordedRequest& request,
                               const FakeStudent& student) {
  bool ok = false;
  // A missing key reads as empty text, which toInt() reports as a failure through ok, just as it
  // does for letters or a number too large for int.
  const int id = request.query.queryItemValue(QStringLiteral("CourseId")).toInt(&ok);
  if (!ok || id <= 0) return CannedResponse::envelope(false, QStringLiteral("طلب غير صالح"), {}, 400);
  // removeOne() both removes and reports, so no separate look-up is needed. The catalogue is not
  // consulted: an id that exists as a course but is not a favourite also ends in 404.
  if (!data.favourites[student.id].removeOne(id)) {
    return CannedResponse::envelope(false, QStringLiteral("الدورة غير موجودة في المفضلة"), {}, 404);
  }
  return CannedResponse::envelope(true, QStringLiteral("تم حذف الدورة من المفضلة"));
}

}  // namespace

// The handlers hold references to api and data, so both must outlive every request served. Each
// handler runs inside forStudent, which supplies the student it works for.
void addCoursesOperations(FakeStudentApi& api, StudentApiData& data) {
  using Family = FakeStudentApi::Family;
  api.addOperation("GET", Family::Student, "GetStudentCourse",
                   FakeStudentApi::forStudent(data, [&api, &data](const RecordedRequest&,
                                                                  FakeStudent& s) {
                     return studentCourses(api, data, s);
                   }));
  api.addOperation("GET", Family::Student, "GetFavouriteCourse",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest&,
                                                            FakeStudent& s) {
                     return favouriteCourses(data, s);
                   }));
  api.addOperation("POST", Family::Student, "AddCourseFavourite",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r,
                                                            FakeStudent& s) {
                     return addFavourite(data, r, s);
                   }));
  api.addOperation("DELETE", Family::Student, "RemoveCourseFavourite",
                   FakeStudentApi::forStudent(data, [&data](const RecordedRequest& r,
                                                            FakeStudent& s) {
                     return removeFavourite(data, r, s);
                   }));
}

namespace {

// The demo service draws and serves each course's image under this path.
QString demoCourseImagePath(int courseId) {
  // The leading slash matters: it is what makes imageAddress put the service's base URL in front.
  return QStringLiteral("/images/courses/%1.png").arg(courseId);
}

}  // namespace

// Fills the catalogue first, because the enrolments of student 57 are made by walking it.
// Everything is appended, so it is meant for a data set with no courses yet; the ids and positions
// in the comments below count on that.
void seedDemoCourses(StudentApiData& data) {
  struct Subject {
    const char* name;
    const char* teacher;
  };
  // Twelve subjects of the Jordanian Tawjihi, each with its teacher.
  static const std::array<Subject, 12> subjects{{
      {"الرياضيات", "أ. خالد العمري"},
      {"الفيزياء", "أ. محمود الخطيب"},
      {"الكيمياء", "أ. رنا حدّاد"},
      {"الأحياء", "أ. سمر النجار"},
      {"اللغة العربية", "أ. يوسف الزعبي"},
      {"اللغة الإنجليزية", "أ. ليلى عبد الله"},
      {"التربية الإسلامية", "أ. عمر الشريف"},
      {"تاريخ الأردن", "أ. هالة المصري"},
      {"الجغرافيا", "أ. باسل القاسم"},
      {"علوم الأرض والبيئة", "أ. نادين سليمان"},
      {"الثقافة المالية", "أ. طارق يوسف"},
      {"الحاسوب", "أ. فادي منصور"},
  }};
  static const std::array<const char*, 3> parts{
      {"الفصل الأول", "الفصل الثاني", "مراجعة شاملة وحل أسئلة السنوات السابقة"}};

  // Twelve subjects with three parts each take the ids 101 to 136 in table order, so the second
  // subject's second part is 105. The favourites and enrolments below name ids directly, so
  // reordering or extending either table changes which courses they mean.
  int id = 101;
  for (const Subject& subject : subjects) {
    for (const char* part : parts) {
      const QString name = QString::fromUtf8(subject.name) + QStringLiteral(" – ") +
                           QString::fromUtf8(part);
      // The price varies by id but is the same on every run, between 15 and 45: for 101, 707 % 31
      // is 25, giving 40; for 102, 714 % 31 is 1, giving 16.
      data.courses.append(FakeCourse{id, name, QString::fromUtf8(subject.name),
                                     QString::fromUtf8(subject.teacher), demoCourseImagePath(id),
                                     15.0 + double((id * 7) % 31)});
      ++id;
    }
  }
  // Courses whose titles are written in Latin letters, as some teachers name them.
  data.courses.append(FakeCourse{id, QStringLiteral("English Grammar Essentials"),
                                 QStringLiteral("اللغة الإنجليزية"),
                                 QStringLiteral("أ. ليلى عبد الله"), demoCourseImagePath(id), 20});
  ++id;
  data.courses.append(FakeCourse{id, QStringLiteral("Physics Lab: تجارب عملية"),
                                 QStringLiteral("الفيزياء"), QStringLiteral("أ. محمود الخطيب"),
                                 demoCourseImagePath(id), 18});
  ++id;
  // Course 139 has neither subject nor teacher, so the replies also contain a course with those
  // two texts empty.
  data.courses.append(FakeCourse{id, QStringLiteral("مهارات الكتابة الإبداعية"), QString(),
                                 QString(), demoCourseImagePath(id), 12});

  // أحمد محمد (57) takes almost every course; his progress differs from course to course.
  QList<FakeEnrolment>& ahmad = data.enrolments[57];
  for (qsizetype i = 0; i < data.courses.size(); ++i) {
    // Skips positions 10, 21 and 32, the courses 111, 122 and 133, which leaves 36 of the 39
    // enrolled.
    if (i % 11 == 10) continue;
    // Gives a repeatable progress from 0 to 100: positions 0, 1, 2 and 3 get 0, 37, 74 and 10, and
    // position 30, course 131, reaches exactly 100.
    ahmad.append(FakeEnrolment{data.courses[i].id, int((i * 37) % 101)});
  }
  data.favourites[57] = {101, 104, 110, 118, 137};
  // سارة علي (58), a new student, has just joined her first courses.
  for (const int courseId : {101, 104, 107, 113, 137, 138}) {
    data.enrolments[58].append(FakeEnrolment{courseId, 0});
  }
}
