// The course page: the syllabus built from an answer (numbering, display texts, completion marks
// and counts), the duration, progress and average rules, the course id from the route, sending a
// rating, opening a lesson and the chat; and the page as the student sees it: loading, error and
// retry, units and chapters that open, the right lesson among two of one name, the add-review
// sheet with its busy state, a failed send that keeps the sheet, and the page kept through resizes
// and a change of language.

#include "test_support.h"

#include "page_host.h"
#include "student_api_answers.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "fake_student_api.h"
#include "features/courses/presentation/controllers/course_details_screen_controller.h"
#include "features/courses/presentation/screens/course_details_screen.h"
#include "features/courses/presentation/screens/course_ratings_section.h"
#include "features/courses/presentation/widgets/syllabus_view.h"

#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// QTest keeps table cells by meta type, so both types must be known to it before addColumn and
// QFETCH can carry them in the tables below.
Q_DECLARE_METATYPE(CannedResponse)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

using framework::Registry;
using framework::Router;
using testing::answerOf;
// One short name for the helper that turns an operation name into its path. The canned answers and
// the recorded requests are both looked up through it, so the two sides agree on the path.
const auto path = testing::studentPath;

// One video as the server sends it. Passing QJsonValue::Undefined for the name or the id leaves
// that key out altogether, which is how the lesson without a name or id is made.
QJsonObject video(const QJsonValue& name, int seconds, int complete, const QString& cdn,
                  const QString& type, const QJsonValue& id) {
  // The odd capitals in the keys belong to the answer's format. The syllabus checks read durations
  // and completion back through them, so tidying the spelling here would lose those values.
  QJsonObject v{{"VIdeoDuration", seconds}, {"VideoIsComplete", complete}, {"VideoCdn", cdn},
                {"VIdeoType", type}};
  if (!name.isUndefined()) v.insert("VideoName", name);
  if (!id.isUndefined()) v.insert("VideoId", id);
  return v;
}

// A course with every odd case of a syllabus: two lessons named alike in one chapter (the first
// completed), a lesson without a name or id, a name with the display separator in it, a chapter
// without lessons, blank and missing names, a unit without chapters.
QJsonObject courseUnits() {
  // Several tests count on these numbers: five lessons (three and one in the first unit, one in
  // the second), of which two have VideoIsComplete equal to 1. That gives the 2 of 5 and the 40%
  // on the page, so adding or completing a video here changes those expectations too.
  return QJsonObject{
      {"CourseContent",
       QJsonArray{
           QJsonObject{{"UnitName", "الوحدة الأولى"},
                       {"AllDurationUnit", "1:02:03"},
                       {"CourseChapter",
                        QJsonArray{
                            QJsonObject{{"CHapterName", "الفصل الأول"},
                                        {"CourseVideos",
                                         QJsonArray{video("مقدمة", 90, 1, "guid-a", "HLS", 11),
                                                    video("مقدمة", 0, 0, "guid-b", "  ", 12),
                                                    video(QJsonValue::Undefined, 30, 0, "guid-c", "Y",
                                                          QJsonValue::Undefined)}}},
                            QJsonObject{{"CHapterName", "أوراق عمل"}, {"CourseVideos", QJsonArray()}},
                            QJsonObject{{"CHapterName", "  "},
                                        {"CourseVideos",
                                         QJsonArray{video("مراجعة • الجزء الأول", 600, 2, "guid-d",
                                                          "HLS", 14)}}}}}},
           QJsonObject{{"AllDurationUnit", "90"},
                       {"CourseChapter",
                        QJsonArray{QJsonObject{
                            {"CHapterName", "تمارين"},
                            {"CourseVideos", QJsonArray{video(" تمرين ", 3600, 1, "guid-e", "HLS", 15)}}}}}},
           QJsonObject{{"UnitName", "   "}, {"CourseChapter", QJsonArray()}}}}};
}

// The counts go in from one star to five stars, so stars[0] is the number of one-star ratings. The
// reviews are a separate list and need not agree with the counts.
QJsonObject ratingOf(std::array<int, 5> stars, const QJsonArray& reviews) {
  return QJsonObject{{"OneStar", stars[0]}, {"TowStar", stars[1]}, {"ThreeStar", stars[2]},
                     {"FourStar", stars[3]}, {"FiveStar", stars[4]}, {"GetRatingCourse", reviews}};
}

// The second review has a rate above five and a blank text. It still counts: the page's list is
// expected to have two rows.
QJsonArray twoReviews() {
  return QJsonArray{QJsonObject{{"RateNumber", 5}, {"DateRate", "2025-03-01"}, {"TextRate", "شرح ممتاز"}},
                    QJsonObject{{"RateNumber", 7}, {"DateRate", "2025-04-02"}, {"TextRate", "   "}}};
}

// Without a rating the CourseRating key is missing, not empty, which stands for a course that has
// no ratings at all.
CannedResponse courseAnswer(const std::optional<QJsonObject>& rating) {
  QJsonObject payload = courseUnits();
  payload.insert("CourseName", "الرياضيات – الفصل الأول");
  payload.insert("CourseSubject", "الرياضيات");
  payload.insert("InstructorCourse", QJsonObject{{"InstructorName", "أ. خالد العمري"}});
  if (rating) payload.insert("CourseRating", *rating);
  return CannedResponse::envelope(true, "ok", payload);
}

// One rating of four stars and two of five: (4 + 5 + 5) / 3 = 14/3, shown as 4.7, with two reviews
// in the list.
CannedResponse ratedCourse() { return courseAnswer(ratingOf({0, 0, 0, 1, 2}, twoReviews())); }

CourseDetails::Payload payloadOf(const QJsonObject& json) { return CourseDetails::Payload::fromJson(json); }

// The rows of the syllabus list that show now, as "kind:text".
QStringList shownRows(SyllabusView* view) {
  QStringList shown;
  // Index i is used both for the view's row data and for the list widget, so the two must keep the
  // same order. Rows of closed units and chapters stay in the data and are only hidden in the
  // list, which is why the hidden flag is asked.
  const auto& rows = view->rows().peek();
  for (int i = 0; i < int(rows.size()); ++i) {
    if (view->list()->isRowHidden(i)) continue;
    const SyllabusRow& row = rows[std::size_t(i)];
    if (row.kind == SyllabusRow::Kind::UnitHeader) shown << "unit:" + row.text;
    if (row.kind == SyllabusRow::Kind::ChapterHeader) shown << "chapter:" + row.text;
    if (row.kind == SyllabusRow::Kind::Lesson) shown << "lesson:" + row.text;
  }
  return shown;
}

// Clicks the `occurrence`-th row whose display text is `text`.
void clickRow(QAbstractItemView* list, const QString& text, int occurrence = 0) {
  // Hidden rows are not skipped here, and a hidden row has no area to click. Open the unit and the
  // chapter before clicking something inside them.
  auto* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, 0).data().toString() != text) continue;
    // Counts down over the matches: with occurrence 1 the first match sees 1, is passed over and
    // leaves 0, and the second match is clicked.
    if (occurrence-- > 0) continue;
    // visualRect answers in the viewport's coordinates, so the click has to go to the viewport and
    // not to the list itself.
    const QRect rect = list->visualRect(model->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    return;
  }
  QFAIL(qPrintable("no row " + text));
}

// A click on a widget once it is shown and laid out.
void press(QWidget* widget) {
  // A failed check returns from this helper alone. The running test is marked as failed, but its
  // next line still runs.
  QVERIFY(widget);
  // A widget just created or revealed may have no size until the event loop has run its layout, so
  // this waits instead of checking once. It does not ask whether the widget is enabled, so a
  // disabled button can be pressed too.
  QTRY_VERIFY(widget->isVisible() && !widget->rect().isEmpty());
  testing::click(widget);
}

// Opens the ratings section and waits until its body is laid out.
void openRatings(testing::PageHost& host) {
  // The add button lies in the body that the header opens. Once it has a size, the body is laid
  // out and later presses land where they should.
  press(host.find("ratingsHeader"));
  QWidget* add = host.find("addReviewButton");
  QTRY_VERIFY(add->isVisible() && !add->rect().isEmpty());
}

}  // namespace

// One fake server serves the whole run, while the pages, the stored files and the application
// state are made anew for each test and each table row. The first tests check plain rules or a
// controller alone; those under "the page" drive real widgets through the host.
class CourseDetailsPageTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once. The server starts first because its address goes into the environment, and that has
  // to be set before init() registers the components that send requests.
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000022", "pw", "طالب", false).id;
  }
  // Runs before each table row as well as each test. State is reset before the new folder and
  // components are set up, and the host comes last because the pages it opens use those
  // components.
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    // Besides the app's own pages the host is given three route names. Tests land on the first two
    // when a lesson or the chat opens, and use "/testHost" when they need a route without the
    // course page.
    host_ = std::make_unique<testing::PageHost>(
        getPages(), QStringList{"/VideoScreen", "/chatWithTeacher", "/testHost"});
    // The server outlives a test, so one that stopped halfway may have left it holding requests.
    // Holding is switched off before the held ones are released, then old requests and answers are
    // dropped so that exact request counts hold.
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    // The tests look requests up by this token, which is issued anew each time, so a check sees
    // what was sent in its own test.
    currentToken = api_.data().issueAccessToken(student_);
    // A fixed id, not the one in student_. The chat test replaces it with the value from its
    // table.
    currentStudentId = 7;
  }
  // The host goes first, so that its pages are gone before the state they use is reset.
  void cleanup() {
    host_.reset();
    testing::resetApplicationState();
  }

  // ---- the rules, as tables ----

  void durations_data() {
    // Numbers and plain digits are seconds, two parts are minutes and seconds, three are hours,
    // minutes and seconds. "1:02:03" is 3600 + 120 + 3 = 3723. Whatever cannot be read this way
    // gives 0, not an error.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("none") << QJsonValue(QJsonValue::Null) << qint64(0);
    QTest::newRow("integer") << QJsonValue(90) << qint64(90);
    QTest::newRow("digits") << QJsonValue(" 90 ") << qint64(90);
    QTest::newRow("m:ss") << QJsonValue("1:30") << qint64(90);
    QTest::newRow("h:mm:ss") << QJsonValue("1:02:03") << qint64(3723);
    QTest::newRow("blank parts") << QJsonValue(" 1 : 02 : 03 ") << qint64(3723);
    // A part that is not a number counts as 0 and the others still count, so "x:30" is 0 * 60 +
    // 30. This differs from a wrong number of parts, which makes the whole value 0.
    QTest::newRow("a part not a number") << QJsonValue("x:30") << qint64(30);
    QTest::newRow("four parts") << QJsonValue("1:2:3:4") << qint64(0);
    QTest::newRow("a fraction") << QJsonValue("1.5") << qint64(0);
    QTest::newRow("a real number") << QJsonValue(1.5) << qint64(0);
    QTest::newRow("blank") << QJsonValue("  ") << qint64(0);
    QTest::newRow("digits past 64 bits") << QJsonValue("99999999999999999999") << qint64(0);
    // The minutes fit into 64 bits by themselves, but not once multiplied by 60, so the result has
    // to be checked and not only the parts.
    QTest::newRow("minutes that overflow") << QJsonValue("9223372036854775807:59") << qint64(0);
    // Times 3600 this is far past 64 bits, and arithmetic that wraps round would leave -2400. The
    // row makes sure that the overflow is noticed and gives 0.
    QTest::newRow("hours that overflow") << QJsonValue("3074457345618258602:0:0") << qint64(0);
    QTest::newRow("1e300") << QJsonValue(1e300) << qint64(0);
    // A double cannot hold this value and would round it up to 2^63, out of range. The row passes
    // only if the integer is read as an integer.
    QTest::newRow("the largest integer") << QJsonValue(qint64(9223372036854775807))
                                         << qint64(9223372036854775807);
    // The exact upper edge: 2562047788015215 * 3600 = 9223372036854774000, and 30 * 60 + 7 = 1807
    // more reaches the largest qint64. A check that is too strict by one would fail here.
    QTest::newRow("the largest hours") << QJsonValue("2562047788015215:30:07")
                                       << qint64(9223372036854775807);
  }
  void durations() {
    QFETCH(QJsonValue, value);
    QFETCH(qint64, seconds);
    QCOMPARE(parseDurationToSeconds(value), seconds);
  }

  void formats_data() {
    // Hours appear from 3600 seconds on, and only then do the minutes get two digits: 754 is
    // "12:34" and 3723 is "1:02:03". The leading part is not padded, and negative values show as
    // zero.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("below 1") << qint64(-5) << "0:00";
    QTest::newRow("0") << qint64(0) << "0:00";
    QTest::newRow("59") << qint64(59) << "0:59";
    QTest::newRow("90") << qint64(90) << "1:30";
    QTest::newRow("754") << qint64(754) << "12:34";
    QTest::newRow("3600") << qint64(3600) << "1:00:00";
    QTest::newRow("3723") << qint64(3723) << "1:02:03";
    QTest::newRow("36000") << qint64(36000) << "10:00:00";
  }
  void formats() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatSeconds(seconds), text);
  }

  void progress_data() {
    // Percentages are rounded to the nearest whole number with halves going up: 1/8 is 12.5 and
    // gives 13. So 199 of 200, or 99.5, already shows 100 with one lesson left. A total of 0 gives
    // 0 instead of a division by zero.
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("0/0") << 0 << 0 << 0;
    QTest::newRow("1/3") << 1 << 3 << 33;
    QTest::newRow("2/3") << 2 << 3 << 67;
    QTest::newRow("1/8") << 1 << 8 << 13;
    QTest::newRow("199/200") << 199 << 200 << 100;
    QTest::newRow("3/3") << 3 << 3 << 100;
  }
  void progress() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(progressPercent(done, total), percent);
  }

  // The average from the star counts, and its text with one decimal, halves away from zero.
  void averages_data() {
    // The number of reviews comes from the review list, not from the star counts: the first row
    // has no stars but two reviews, so the average is "-" and the count is 2.
    QTest::addColumn<QJsonObject>("rating");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reviews");
    QTest::newRow("none") << ratingOf({0, 0, 0, 0, 0}, twoReviews()) << "-" << 2;
    QTest::newRow("4.5") << ratingOf({0, 0, 0, 1, 1}, {}) << "4.5" << 0;
    QTest::newRow("14/3") << ratingOf({0, 0, 0, 1, 2}, {}) << "4.7" << 0;
    // (3 * 4 + 5) / 4 is exactly 4.25, and 5 / 4 in the next row is exactly 1.25. Rounding halves
    // to the even digit would give 4.2 and 1.2, so these two rows tell the rules apart.
    QTest::newRow("4.25 goes up") << ratingOf({0, 0, 0, 3, 1}, {}) << "4.3" << 0;
    QTest::newRow("1.25 goes up") << ratingOf({3, 1, 0, 0, 0}, {}) << "1.3" << 0;
    // Counts may come as text. Both the number of ratings, twice the limit, and the sum of stars,
    // six times the limit, pass 64 bits, yet the average must still be (1 + 5) / 2 = 3.0.
    QTest::newRow("counts near the 64-bit limit")
        << QJsonObject{{"OneStar", "9223372036854775807"}, {"FiveStar", "9223372036854775807"}}
        << "3.0" << 0;
    // 1e300 does not fit a count, so it is taken as none. Only the single five-star rating is
    // left, which gives 5.0.
    QTest::newRow("numbers that do not fit give none")
        << QJsonObject{{"OneStar", 1e300}, {"FiveStar", 1}} << "5.0" << 0;
  }
  void averages() {
    QFETCH(QJsonObject, rating);
    QFETCH(QString, text);
    QFETCH(int, reviews);
    QJsonObject payload{{"CourseRating", rating}};
    api_.setResponse("GET", path("GetCourseDetails"), CannedResponse::envelope(true, "", payload));
    // The controller is tested without its page. It is added on a neutral route and gets its
    // course id by hand, so nothing else loads the course meanwhile.
    Router::instance().open("/testHost");
    auto* c = Registry::add(new CourseDetailsScreenController);
    c->courseId = 5;
    // Runs the request to its end before going on, so the values read below are those of the
    // answer.
    testing::run(c->refreshRatings());
    QCOMPARE(averageRatingText(c->averageRating.peek()), text);
    QCOMPARE(c->reviewCount.peek(), reviews);
  }

  void syllabus() {
    // Goes from the parsed answer straight to the rows' data, without server or widgets. If the
    // content were missing, an empty list would be built from instead.
    const Syllabus s =
        buildSyllabus(payloadOf(courseUnits()).courseContent.value_or(QList<CourseContent>()));
    QCOMPARE(s.modules.size(), 3);
    QCOMPARE(s.modules[0].title, QString("الوحدة الأولى"));
    // A missing name and a blank one are treated alike: the title becomes the word for unit with
    // its place in the answer, counted from 1.
    QCOMPARE(s.modules[1].title, QString("وحدة 2"));
    QCOMPARE(s.modules[2].title, QString("وحدة 3"));
    QCOMPARE(s.modules[0].seconds, qint64(3723));
    // Here the unit's own AllDurationUnit is read, "90" as seconds. It is not summed from the
    // lessons: this unit's one video lasts 3600 seconds.
    QCOMPARE(s.modules[1].seconds, qint64(90));
    QCOMPARE(s.modules[2].seconds, qint64(0));
    // The chapter without lessons is left out; the next keeps its own number.
    QCOMPARE(s.modules[0].chapters.size(), 2);
    QCOMPARE(s.modules[0].chapters[1].title, QString("فصل 3"));
    QStringList texts;
    for (const SyllabusLesson& lesson : s.modules[0].chapters[0].lessons) texts << lesson.text;
    // The text is the name, the separator and the duration. A duration of 0 adds neither separator
    // nor time, and a missing name becomes the word for video. The two lessons of one name
    // therefore show different texts here.
    QCOMPARE(texts, QStringList({"مقدمة • 1:30", "مقدمة", "فيديو • 0:30"}));
    QCOMPARE(s.modules[0].chapters[1].lessons[0].text, QString("مراجعة • الجزء الأول • 10:00"));
    // The name comes with blanks around it, and the text is built from the trimmed name.
    QCOMPARE(s.modules[1].chapters[0].lessons[0].text, QString("تمرين • 1:00:00"));
    // Completion is each video's own: of the two alike, only the first; 2 is not 1.
    QCOMPARE(s.modules[0].chapters[0].lessons[0].completed, true);
    QCOMPARE(s.modules[0].chapters[0].lessons[1].completed, false);
    QCOMPARE(s.modules[0].chapters[1].lessons[0].completed, false);
    // 3 + 1 + 1 lessons. The empty chapter and the empty unit add nothing.
    QCOMPARE(s.lessonCount, 5);
    QCOMPARE(s.completedLessonCount, 2);
    // A set of names cannot tell two lessons of one name apart: this one is in it although only
    // the first of them is completed. Marks on rows must therefore come from each lesson's own
    // flag.
    QCOMPARE(s.completedVideoNames, QSet<QString>({"مقدمة", "تمرين"}));
    QCOMPARE(s.modules[0].totalLessons(), 4);
    QCOMPARE(s.modules[0].completedLessonsCount(), 1);
    QCOMPARE(s.modules[2].totalLessons(), 0);
    // The position counts places in the answer, not in the shortened list: this is chapters[1] of
    // the syllabus but chapter 2 of the answer, because the empty one was left out. Using the
    // list's index instead would point to the wrong chapter.
    QCOMPARE(s.modules[0].chapters[1].lessons[0].position, (LessonPosition{0, 2, 0}));
  }

  void courseIdFromTheRoute_data() {
    // The argument wins when it is a positive number, as a number or as text. Otherwise the query
    // of the route is tried, and 0 means that no usable id was found.
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("route");
    QTest::addColumn<qint64>("id");
    QTest::newRow("integer") << QVariant(12) << "/testHost" << qint64(12);
    QTest::newRow("text") << QVariant("12") << "/testHost" << qint64(12);
    QTest::newRow("0, then the query") << QVariant(0) << "/testHost?courseId=7" << qint64(7);
    QTest::newRow("none, then the query") << QVariant() << "/testHost?courseId=7" << qint64(7);
    QTest::newRow("nothing usable") << QVariant("x") << "/testHost?courseId=-3" << qint64(0);
  }
  void courseIdFromTheRoute() {
    QFETCH(QVariant, argument);
    QFETCH(QString, route);
    QFETCH(qint64, id);
    QVariantMap arguments;
    // An invalid QVariant stands for no argument at all, so the key is left out instead of being
    // sent with an empty value.
    if (argument.isValid()) arguments.insert("courseId", argument);
    Router::instance().open(route, arguments);
    QCOMPARE(CourseDetailsScreenController::resolveCourseId(), id);
  }

  // What each answer to a rating does: the bars, the result and whether the ratings refresh.
  void ratings_data() {
    // "answer" replies to sending the rating and "refresh" to the reload of the course after it.
    // "sent" is the result of submitRating, "lastBar" is title and message joined by "|",
    // "requests" counts the ratings that reached the server, and "reviews" is what is shown at the
    // end.
    QTest::addColumn<qint64>("courseId");
    QTest::addColumn<int>("stars");
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<CannedResponse>("refresh");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("lastBar");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("reviews");
    // A 200 with an empty body is a success with the default message. The rows below also accept a
    // body without a status; only an explicit false status turns a 200 into a failure.
    const CannedResponse ok = answerOf(200, "");
    // One review is shown before; a refresh that fails keeps it.
    QTest::newRow("0 stars") << qint64(5) << 0 << ok << ratedCourse() << false
                             << "تنبيه|اختر عدد النجوم من 1 إلى 5." << 0 << 1;
    QTest::newRow("6 stars") << qint64(5) << 6 << ok << ratedCourse() << false
                             << "تنبيه|اختر عدد النجوم من 1 إلى 5." << 0 << 1;
    // Like the wrong star counts, a missing course id is caught before anything is sent: no
    // request, and the review shown before stays.
    QTest::newRow("no course") << qint64(0) << 4 << ok << ratedCourse() << false
                               << "تنبيه|لا يمكن تقييم هذه الدورة" << 0 << 1;
    QTest::newRow("empty 200") << qint64(5) << 4 << ok << ratedCourse() << true
                               << "تم|تم إرسال تقييمك بنجاح." << 1 << 2;
    QTest::newRow("200 with a message") << qint64(5) << 4
                                        << CannedResponse::json(QJsonObject{{"resultmessage", "شكراً"}})
                                        << ratedCourse() << true << "تم|شكراً" << 1 << 2;
    QTest::newRow("200, status false")
        << qint64(5) << 4 << CannedResponse::envelope(false, "مرفوض") << ratedCourse() << false
        << "خطأ|مرفوض" << 1 << 1;
    QTest::newRow("403") << qint64(5) << 4 << answerOf(403, "") << ratedCourse() << false
                         << "خطأ|حدث خطأ" << 1 << 1;
    QTest::newRow("503 with a message")
        << qint64(5) << 4 << CannedResponse::envelope(false, "الخدمة مشغولة", {}, 503)
        << ratedCourse() << false << "خطأ|الخدمة مشغولة" << 1 << 1;
    // The rating itself was accepted, so a failed reload changes neither the result nor the
    // message. The student just goes on seeing the old review.
    QTest::newRow("sent, the refresh fails")
        << qint64(5) << 4 << ok << answerOf(503, "<html>") << true << "تم|تم إرسال تقييمك بنجاح."
        << 1 << 1;
    QTest::newRow("sent, the refresh says refused")
        << qint64(5) << 4 << ok << CannedResponse::envelope(false, "x", QJsonObject{}) << true
        << "تم|تم إرسال تقييمك بنجاح." << 1 << 1;
    // A reload that succeeds without ratings is a real answer and empties the list, unlike the
    // failed reloads above, which keep it.
    QTest::newRow("sent, the course has no ratings")
        << qint64(5) << 4 << ok << courseAnswer(std::nullopt) << true
        << "تم|تم إرسال تقييمك بنجاح." << 1 << 0;
  }
  void ratings() {
    QFETCH(qint64, courseId);
    QFETCH(int, stars);
    QFETCH(CannedResponse, answer);
    QFETCH(CannedResponse, refresh);
    QFETCH(bool, sent);
    QFETCH(QString, lastBar);
    QFETCH(int, requests);
    QFETCH(int, reviews);
    Router::instance().open("/testHost");
    auto* c = Registry::add(new CourseDetailsScreenController);
    c->courseId = courseId;
    c->reviews.reset({GetRatingCourse{5, "2025-01-01", "قبل"}});  // what is shown before
    api_.setResponse("POST", path("CreateRate"), answer);
    api_.setResponse("GET", path("GetCourseDetails"), refresh);
    QCOMPARE(testing::run(c->submitRating(stars, "  رأيي  ")), sent);
    QCOMPARE(testing::barTexts().last(), lastBar);
    QCOMPARE(api_.requestsTo(path("CreateRate"), currentToken).size(), requests);
    QCOMPARE(int(c->reviews.peek().size()), reviews);
    // The busy flag must be down after every outcome in the table, refused or failed ones
    // included. If it stayed up, the page would still count as sending.
    QCOMPARE(c->isSubmittingRating.peek(), false);
  }

  // ---- the page ----

  void loadingThenTheCourse() {
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    // Holding the answers keeps the page in its loading state for as long as the checks need.
    // Otherwise the course could arrive before the placeholders are seen.
    api_.hold(true);
    // The name given with the route is deliberately different from the one in the answer; the
    // check below shows that the answer's name is displayed.
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}, {"courseName", "x"}});
    auto* body = host_->find<QStackedWidget>("courseDetailsBody");
    QVERIFY(body);
    QCOMPARE(body->currentWidget()->objectName(), QString("courseLoadingScroll"));
    auto* loading = host_->find<CourseLoadingPlaceholders>("courseLoading");
    QTRY_VERIFY(loading->isShimmering());

    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseContent"));
    // The switch to the content does not prove that everything has finished, so the test also
    // waits until no request is held and the controller has stopped loading.
    QTRY_VERIFY(api_.heldCount() == 0 && !Registry::find<CourseDetailsScreenController>()->isLoading.peek());
    QVERIFY(!loading->isShimmering());  // a page not shown runs no animation
    const auto requests = api_.requestsTo(path("GetCourseDetails"), currentToken);
    QCOMPARE(requests.last().query.queryItemValue("CourseId"), QString("101"));
    QCOMPARE(host_->find<QLabel>("courseName")->text(), QString("الرياضيات – الفصل الأول"));
    // With plain text, a name from the server that contains markup is shown as written and not
    // rendered.
    QCOMPARE(host_->find<QLabel>("courseName")->textFormat(), Qt::PlainText);
    QCOMPARE(host_->find<QLabel>("courseSubject")->text(), QString("الرياضيات"));
    QCOMPARE(host_->find<QLabel>("teacherName")->text(), QString("أ. خالد العمري"));
    // Two of five lessons are completed: 2 / 5 = 40%.
    QCOMPARE(host_->find<QLabel>("progressPercent")->text(), QString("40%"));
    QCOMPARE(host_->find<QLabel>("progressCount")->text(), QString("2 من 5 درس"));
    QCOMPARE(host_->find<QLabel>("ratingsAverage")->text(), QString("4.7"));
    QCOMPARE(host_->find("courseDetailsScreen")->layoutDirection(), Qt::RightToLeft);
    auto* syllabus = host_->find<SyllabusView>("syllabus");
    // All units start closed, so neither chapters nor lessons show yet.
    QCOMPARE(shownRows(syllabus), QStringList({"unit:الوحدة الأولى", "unit:وحدة 2", "unit:وحدة 3"}));
  }

  void errorAndRetry_data() {
    // The server's own message is shown when there is one. Without one, or when the body cannot be
    // read, a general word stands in. The status code alone does not decide: a 200 that is not
    // JSON or says false is an error too.
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("403") << CannedResponse::envelope(false, "ممنوع", {}, 403) << "ممنوع";
    QTest::newRow("500 without a message") << answerOf(500, "{}") << "خطأ";
    QTest::newRow("503, not JSON") << answerOf(503, "<html>busy</html>") << "خطأ";
    QTest::newRow("200, not JSON") << answerOf(200, "<html>") << "خطأ";
    QTest::newRow("200, status false") << CannedResponse::envelope(false, "لا يوجد") << "لا يوجد";
  }
  void errorAndRetry() {
    QFETCH(CannedResponse, answer);
    QFETCH(QString, text);
    api_.setResponse("GET", path("GetCourseDetails"), answer);
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* body = host_->find<QStackedWidget>("courseDetailsBody");
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseError"));
    QCOMPARE(host_->find<QLabel>("courseErrorText")->text(), text);
    // The good answer is set before the retry is pressed, since the press sends the request at
    // once.
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    press(host_->find("courseRetry"));
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseContent"));
  }

  void unitsAndChaptersOpen() {
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* syllabus = host_->find<SyllabusView>("syllabus");
    QTRY_COMPARE(syllabus->rows().size() > 0, true);
    auto* list = syllabus->list();
    // The height with just the three units showing, kept to check that closing brings the list
    // back to exactly this size.
    const int collapsed = list->height();
    clickRow(list, "الوحدة الأولى");
    // Opening shows the rows at once, so a plain compare is enough. Closing runs a fade first,
    // which is why the checks after it have to wait.
    QCOMPARE(shownRows(syllabus), QStringList({"unit:الوحدة الأولى", "chapter:الفصل الأول",
                                               "chapter:فصل 3", "unit:وحدة 2", "unit:وحدة 3"}));
    QVERIFY(list->height() > collapsed);
    clickRow(list, "الفصل الأول");
    // Row 0 is the unit and row 1 the chapter, so the chapter's three lessons are rows 2 to 4.
    QCOMPARE(shownRows(syllabus).mid(2, 3),
             QStringList({"lesson:مقدمة • 1:30", "lesson:مقدمة", "lesson:فيديو • 0:30"}));
    // Closing the unit hides its rows once the fade has run; the chapter stays open inside.
    clickRow(list, "الوحدة الأولى");
    QTRY_COMPARE(shownRows(syllabus), QStringList({"unit:الوحدة الأولى", "unit:وحدة 2", "unit:وحدة 3"}));
    QTRY_COMPARE(list->height(), collapsed);
    // Closing a unit does not forget which of its chapters were open, although none of their rows
    // show.
    QVERIFY(syllabus->isChapterExpanded(0, 0));
    // The unit without chapters opens to nothing.
    clickRow(list, "وحدة 3");
    QCOMPARE(shownRows(syllabus).size(), 3);
  }

  void eachRowOpensItsOwnLesson_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QVariant>("examVideoId");
    QTest::addColumn<QString>("type");
    QTest::newRow("the first of two alike") << "مقدمة • 1:30" << 0 << "guid-a" << QVariant(11) << "HLS";
    // This lesson has no duration, so its text is the bare name and differs from the first one's.
    // Its video type is blank in the answer, and the lesson page gets "HLS" in its place; the next
    // row shows that a given type is passed on.
    QTest::newRow("the second of two alike") << "مقدمة" << 0 << "guid-b" << QVariant(12) << "HLS";
    QTest::newRow("no name, no id") << "فيديو • 0:30" << 0 << "guid-c" << QVariant() << "Y";
  }
  void eachRowOpensItsOwnLesson() {
    QFETCH(QString, text);
    QFETCH(int, occurrence);
    QFETCH(QString, guid);
    QFETCH(QVariant, examVideoId);
    QFETCH(QString, type);
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* syllabus = host_->find<SyllabusView>("syllabus");
    QTRY_COMPARE(syllabus->rows().size() > 0, true);
    // The order matters: the chapter's row can be clicked only once its unit is open, and the
    // lesson's only once its chapter is.
    clickRow(syllabus->list(), "الوحدة الأولى");
    clickRow(syllabus->list(), "الفصل الأول");
    clickRow(syllabus->list(), text, occurrence);
    QCOMPARE(Router::instance().currentRoute(), QString("/VideoScreen"));
    const QVariantMap arguments = Router::instance().arguments();
    QCOMPARE(arguments.value("courseId").toLongLong(), 101);
    QCOMPARE(arguments.value("videoGuid").toString(), guid);
    // An invalid QVariant would read as 0, so validity is compared first. A lesson without an id
    // must come without a usable id, not with the id 0.
    QCOMPARE(arguments.value("examVideoId").isValid(), examVideoId.isValid());
    if (examVideoId.isValid()) QCOMPARE(arguments.value("examVideoId").toLongLong(), examVideoId.toLongLong());
    QCOMPARE(arguments.value("videoType").toString(), type);
    // The lesson page records attendance under the course's own name.
    QCOMPARE(arguments.value("courseName").toString(), QString("الرياضيات – الفصل الأول"));
  }

  // A name holding the separator opens its own lesson; without a course id nothing opens.
  void lessonEdgeCases() {
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* c = Registry::find<CourseDetailsScreenController>();
    QTRY_VERIFY(!c->isLoading.peek());
    // A copy, so it can be used after leaving the page and coming back, and as the basis for the
    // altered lesson below.
    const SyllabusLesson separated = c->modules.peek()[0].chapters[1].lessons[0];
    c->openLesson(separated);
    QCOMPARE(Router::instance().arguments().value("videoGuid").toString(), QString("guid-d"));
    // Back on the course page, so that the last check of this test can show that none of the
    // refused attempts moved to another route.
    Router::instance().back();
    c->courseId = 0;
    c->openLesson(separated);
    QCOMPARE(testing::barTexts().last(), QString("تنبيه|لا يمكن فتح الفيديو: courseId أو الاسم مفقود."));
    c->courseId = 101;
    SyllabusLesson stale = separated;
    // The answer has three units, so place 9 does not exist. This is the case of a lesson that no
    // longer matches the loaded course: a message instead of a lookup past the end.
    stale.position = {9, 0, 0};
    c->openLesson(stale);
    QCOMPARE(testing::barTexts().last(), QString("تنبيه|تعذّر العثور على هذا الفيديو."));
    CourseVideos noGuid;
    // A video without a usable VideoCdn has nothing to play, and blanks count as missing.
    noGuid.videoCdn = "  ";
    c->openVideoFrom(noGuid);
    QCOMPARE(testing::barTexts().last(), QString("تنبيه|لا يمكن فتح الفيديو: بيانات ناقصة."));
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::courseDetailsScreen));
  }

  void chatButton_data() {
    // The current id comes before the stored ones, and stored values that are no positive number,
    // such as "x" or "0", are passed over. The name works differently: a blank student_name is not
    // passed over for full_name but gives the default word. An expected userId of 0 marks the row
    // where no chat opens.
    QTest::addColumn<std::optional<qint64>>("current");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<QString>("studentName");
    QTest::newRow("current id, stored name") << std::optional<qint64>(7)
                                             << QVariantMap{{"student_name", " سارة "}} << qint64(7) << "سارة";
    QTest::newRow("studentId only") << std::optional<qint64>()
                                    << QVariantMap{{"studentId", "31"}} << qint64(31) << "طالب";
    QTest::newRow("blank name stops the search")
        << std::optional<qint64>() << QVariantMap{{"user_id", "x"}, {"studentId", "31"},
                                                  {"student_name", "  "}, {"full_name", "أحمد"}}
        << qint64(31) << "طالب";
    QTest::newRow("no id") << std::optional<qint64>() << QVariantMap{{"user_id", "0"}} << qint64(0) << "";
  }
  void chatButton() {
    QFETCH(std::optional<qint64>, current);
    QFETCH(QVariantMap, stored);
    QFETCH(qint64, userId);
    QFETCH(QString, studentName);
    // The stored values and the current id have to be in place before the button is pressed, as
    // the press looks them up.
    testing::run(SharedPref::init());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      testing::run(SharedPref::setString(it.key(), it.value().toString()));
    currentStudentId = current;
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    // The teacher's name handed to the chat comes from the course's answer, so the course must be
    // loaded before the press.
    QTRY_VERIFY(!Registry::find<CourseDetailsScreenController>()->isLoading.peek());
    press(host_->find("chatWithTeacherButton"));
    if (userId == 0) {
      QCOMPARE(Router::instance().currentRoute(), QString(Routes::courseDetailsScreen));
      QCOMPARE(testing::barTexts().last(), QString("تنبيه|UserId غير متوفر."));
      return;
    }
    QCOMPARE(Router::instance().currentRoute(), QString("/chatWithTeacher"));
    const QVariantMap arguments = Router::instance().arguments();
    QCOMPARE(arguments.value("userId").toLongLong(), userId);
    QCOMPARE(arguments.value("courseId").toLongLong(), 101);
    QCOMPARE(arguments.value("teacherName").toString(), QString("أ. خالد العمري"));
    QCOMPARE(arguments.value("studentName").toString(), studentName);
  }

  void ratingsSectionAndSheet() {
    api_.setResponse("GET", path("GetCourseDetails"), courseAnswer(std::nullopt));
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* c = Registry::find<CourseDetailsScreenController>();
    QTRY_VERIFY(!c->isLoading.peek());
    // A course without ratings.
    QCOMPARE(host_->find<QLabel>("ratingsAverage")->text(), QString("-"));
    auto* body = host_->find("ratingsBody");
    QVERIFY(!body->isVisible());
    openRatings(*host_);
    QVERIFY(body->isVisible());
    QVERIFY(host_->find("noReviews")->isVisible());
    QVERIFY(!host_->find("reviewList")->isVisible());

    press(host_->find("addReviewButton"));
    QTRY_VERIFY(host_->find("addReviewSheet"));
    // Send without stars: a bar, the sheet stays, nothing is sent.
    press(host_->find("reviewSend"));
    QCOMPARE(testing::barTexts().last(), QString("تنبيه|اختر عدد النجوم أولاً."));
    QVERIFY(framework::isBottomSheetOpen());

    // The later choice replaces the earlier one, even when it is lower: the request below must
    // carry 1, not 3.
    press(host_->find("reviewStar3"));
    press(host_->find("reviewStar1"));
    host_->find<QPlainTextEdit>("reviewText")->setPlainText("  مفيدة جداً  ");
    api_.setResponse("POST", path("CreateRate"), answerOf(200, ""));
    // The course had no ratings until now. The new answer is set before sending because the reload
    // follows the send by itself, and its two reviews and 4.7 show that it took place.
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    api_.hold(true);
    press(host_->find("reviewSend"));
    // Only the rating is waiting at the server; the reload is not sent until the rating has been
    // answered. While it waits, the sheet must be locked.
    QTRY_COMPARE(api_.heldCount(), 1);
    QVERIFY(c->isSubmittingRating.peek());
    QVERIFY(!host_->find("reviewSend")->isEnabled());
    QVERIFY(!host_->find("reviewCancel")->isEnabled());
    QVERIFY(!host_->find("reviewStar2")->isEnabled());
    QVERIFY(host_->find<QPlainTextEdit>("reviewText")->isReadOnly());
    QVERIFY(host_->find("reviewSending")->isVisible());
    press(host_->find("reviewSend"));  // busy: a second press does nothing
    // Holding ends before the release, so that the reload that follows the released answer is not
    // caught in turn.
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!framework::isBottomSheetOpen());
    QTRY_VERIFY(!c->isSubmittingRating.peek());
    const auto sent = api_.requestsTo(path("CreateRate"), currentToken);
    // Exactly one request although send was pressed twice while this rating was on its way.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(sent.first().body).object(),
             (QJsonObject{{"CourseId", 101}, {"Rateing", 1}, {"RateText", "مفيدة جداً"}}));
    // The sheet closes and the list fills at different moments, so the list is waited for
    // separately.
    QTRY_VERIFY(host_->find("reviewList")->isVisible());
    QCOMPARE(host_->find<QAbstractItemView>("reviewList")->model()->rowCount(), 2);
    QCOMPARE(host_->find<QLabel>("ratingsAverage")->text(), QString("4.7"));
  }

  void aFailedSendKeepsTheSheet() {
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* c = Registry::find<CourseDetailsScreenController>();
    QTRY_VERIFY(!c->isLoading.peek());
    openRatings(*host_);
    press(host_->find("addReviewButton"));
    QTRY_VERIFY(host_->find("addReviewSheet"));
    press(host_->find("reviewStar4"));
    host_->find<QPlainTextEdit>("reviewText")->setPlainText("نص الطالب");
    api_.setResponse("POST", path("CreateRate"), CannedResponse::envelope(false, "تعذّر الحفظ", {}, 500));
    press(host_->find("reviewSend"));
    // Waiting for the flag to fall makes sure that the answer has been handled before the sheet,
    // its text and its stars are compared.
    QTRY_VERIFY(!c->isSubmittingRating.peek());
    QTRY_COMPARE(testing::barTexts().last(), QString("خطأ|تعذّر الحفظ"));
    QVERIFY(framework::isBottomSheetOpen());
    QCOMPARE(host_->find<QPlainTextEdit>("reviewText")->toPlainText(), QString("نص الطالب"));
    QCOMPARE(host_->find<AddReviewSheet>("addReviewSheet")->chosenStars(), 4);
    QVERIFY(host_->find("reviewSend")->isEnabled());

    // Dismissed while a send runs: the answer finds no sheet to touch.
    api_.setResponse("POST", path("CreateRate"), answerOf(200, ""));
    api_.hold(true);
    press(host_->find("reviewSend"));
    QTRY_COMPARE(api_.heldCount(), 1);
    // The send belongs to the controller and not to the sheet. Closing the sheet destroys its
    // widgets, but the request goes on and its result is still reported in a bar.
    framework::closeBottomSheet();
    QTRY_VERIFY(!host_->find("addReviewSheet"));
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!c->isSubmittingRating.peek());
    QCOMPARE(testing::barTexts().last(), QString("تم|تم إرسال تقييمك بنجاح."));
  }

  // Resizes and a change of language update the page in place: the same widgets, the open unit
  // and chapter, the open ratings section.
  void keptThroughResizesAndLanguage() {
    api_.setResponse("GET", path("GetCourseDetails"), ratedCourse());
    Router::instance().open(Routes::courseDetailsScreen, {{"courseId", 101}});
    auto* syllabus = host_->find<SyllabusView>("syllabus");
    QTRY_COMPARE(syllabus->rows().size() > 0, true);
    clickRow(syllabus->list(), "الوحدة الأولى");
    clickRow(syllabus->list(), "الفصل الأول");
    openRatings(*host_);
    // The rows and the height before any change; the rest of the test compares against these two.
    const QStringList open = shownRows(syllabus);
    auto* list = syllabus->list();
    auto* page = host_->find("courseDetailsScreen");
    const int wide = list->height();

    // Both the window and the scaler get the new size. The list's height is derived from the
    // design size, so it must change as well.
    host_->window()->resize(800, 600);
    framework::ScreenScaler::setSize(QSizeF(800, 600));
    QTRY_VERIFY(list->height() != wide);  // design heights follow the view's size
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QTRY_COMPARE(page->layoutDirection(), Qt::LeftToRight);
    // The same pointers prove that the widgets were kept and not built again. A rebuilt page could
    // look alike and still lose the student's place.
    QCOMPARE(host_->find<SyllabusView>("syllabus"), syllabus);
    QCOMPARE(syllabus->list(), list);
    QCOMPARE(shownRows(syllabus), open);
    QVERIFY(host_->find<RatingSectionReal>("ratingSection")->isExpanded());
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    host_->window()->resize(1280, 720);
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
    // Back at the first size the height must be exactly the old one, so scaling there and back may
    // not add up rounding errors.
    QTRY_COMPARE(list->height(), wide);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(shownRows(syllabus), open);
  }

 private:
  // Shared by all tests, so init() has to clear what an earlier test left in it.
  FakeStudentApi api_;
  int student_ = 0;
  // Holds the files of the registered components for one test. Members are destroyed in reverse
  // order, so host_ below goes before the folder.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::PageHost> host_;
};

// Supplies main() with the application object that widgets need. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CourseDetailsPageTest)
#include "course_details_page_test.moc"
