// The "My courses" and favourites controllers against the local fake Student API: loading (every
// status the service answers), the rows made from the answer, the hearts and the busy set, removing
// a favourite (overlapping removals included), the search, opening a course, and the prompt that
// sends the student to complete the profile.

#include "test_support.h"

#include "page_host.h"

#include "core/localization/app_translation.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "fake_student_api.h"
#include "student_api_answers.h"
#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/favourite_courses_controller.h"

#include <framework/app_root.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Drives two course-list controllers through a fake HTTP service and checks the state they expose.
// A test adds a controller to the registry, waits for the load that its creation starts, plants
// known rows, sets a canned answer and calls one controller method. It then compares the
// observable fields, the recorded requests, the notification bars or the router's route and
// arguments. Holding the fake service's answers makes the states between request and answer
// visible. One service instance serves the whole run, so its held requests, responses and log are
// reset before every test; the metatype declared here lets canned answers travel in data tables.
Q_DECLARE_METATYPE(CannedResponse)

namespace {

using testing::answerOf;
const auto path = testing::studentPath;

using Family = FakeStudentApi::Family;
using framework::Registry;
using framework::Router;
using Ids = QSet<qint64>;

// A default argument is a null string, so its key is left out of the object. An empty but non-null
// string would still be written as a key with an empty value.
QJsonObject entry(qint64 id, const QString& name, const QString& subject = {},
                  const QString& teacher = {}) {
  QJsonObject object{{"CourseId", id}, {"CourseName", name}};
  if (!subject.isNull()) object.insert("CourseSubjectName", subject);
  if (!teacher.isNull()) object.insert("CourseInstructorName", teacher);
  return object;
}

// Wraps the entries in a successful envelope; an empty array gives a success that carries no
// courses.
CannedResponse listOf(const QJsonArray& entries) {
  return CannedResponse::envelope(true, "ok", entries);
}

// Joins title and message as "title|message" in the order shown, so a single list comparison
// checks the number, order and full text of the bars.
QStringList bars() {
  QStringList shown;
  for (const auto& bar : testing::shownBars()) shown << bar.title + '|' + bar.message;
  return shown;
}

QStringList namesOf(const std::vector<CourseItemVM>& rows) {
  QStringList names;
  for (const auto& row : rows) names << row.name;
  return names;
}

// Keeps the row order, so comparing with a list also checks where a row came back, not just that
// it did.
QList<qint64> idsOf(const std::vector<FavCourseVM>& rows) {
  QList<qint64> ids;
  for (const auto& row : rows) ids << row.courseId;
  return ids;
}

}  // namespace

// Qt Test runs each private slot as a test, feeds it the rows of the slot with the same name plus
// _data, and calls init and cleanup around every row. Rows therefore share nothing except the
// service and the student made in initTestCase.
class CourseListsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests. The base address goes through an environment variable because the
  // service's address is known only after it has started.
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000001", "pw", "طالب", false).id;
  }

  // Builds a fresh application before every test and every data row. State is reset first, then
  // the storage folder, the components and the preferences are set up, and only then the window
  // that hosts the pages.
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    testing::run(SharedPref::init());
    // The host gets no real routes, only names. That is enough for the router to report which page
    // a controller opened and with which arguments.
    window_ = std::make_unique<testing::PageHost>(
        std::vector<framework::Route>{},
        QStringList{"/testHost", "/CourseDetailsScreen", "/UpdateMyFile"});
    Router::instance().open("/testHost");
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
    framework::NotificationBars::clear();
    // Holding is switched off before the release, so a test that failed halfway cannot leave
    // requests stuck or have new ones caught.
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    // Old answers are dropped before the defaults and the favourites answer are installed; in the
    // reverse order the clearing would take the favourites answer away again.
    api_.clearResponses();
    api_.installDefaultOperations();
    // With an empty favourites list the hearts start empty, which aHeartWithoutIdDoesNothing
    // relies on when it expects an empty set.
    api_.setResponse("GET", path("GetFavouriteCourse"), listOf({}));
    currentToken = api_.data().issueAccessToken(student_);
  }
  // The window is destroyed before the application state is reset, so the page host never outlives
  // the state it was built on.
  void cleanup() {
    window_.reset();
    testing::resetApplicationState();
  }

  // ---- My courses ---------------------------------------------------------------------------

  void rowsFromTheAnswer_data() {
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("image");
    QTest::newRow("all trimmed")
        << QJsonObject{{"CourseId", 4}, {"CourseName", " جبر "}, {"CourseSubjectName", " رياضيات "},
                       {"CourseInstructorName", " أ. خالد "}, {"CourseImage", " http://i/4.png "}}
        << qint64(4) << "جبر" << "رياضيات" << "أ. خالد" << "http://i/4.png";
    // The name is blank only after trimming, so the fallback must look at the trimmed text: two
    // spaces become empty and the subject "فيزياء" fills both fields.
    QTest::newRow("empty name takes the subject")
        << QJsonObject{{"CourseId", 5}, {"CourseName", "  "}, {"CourseSubjectName", "فيزياء"}}
        << qint64(5) << "فيزياء" << "فيزياء" << "" << "";
    QTest::newRow("no name, no subject: a dash")
        << QJsonObject{{"CourseId", 6}} << qint64(6) << "—" << "" << "" << "";
    // A missing id becomes 0, the value that toggleFavourite treats as no course.
    QTest::newRow("no id") << QJsonObject{{"CourseName", "x"}} << qint64(0) << "x" << "" << ""
                           << "";
  }
  void rowsFromTheAnswer() {
    QFETCH(QJsonObject, entry);
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QString, teacher);
    QFETCH(QString, image);
    const CourseItemVM item = CourseItemVM::fromPayload(StudentCoursesModel::Payload::fromJson(entry));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The fifth field is expected to be empty in every row, as none of the keys used
    // here fills it.
    QCOMPARE(item, (CourseItemVM{id, name, subject, teacher, QString(), image}));
  }

  void loadingTheCourses_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("shown");
    const QStringList before{"قديم"};
    const QStringList none;
    QTest::newRow("200 with courses")
        << listOf({entry(1, "أ"), entry(2, "ب")}) << QStringList{"أ", "ب"} << QString() << none;
    // The status flag is ignored for this list: two courses under a false status still show. The
    // favourites list differs, since there a false status is an error.
    QTest::newRow("200 status false still lists its courses")
        << CannedResponse::envelope(false, "x", QJsonArray{entry(1, "أ"), entry(2, "ب")})
        << QStringList{"أ", "ب"} << QString() << none;
    // An empty body, a 204 and a 404 all count as having no courses: the old row goes and no error
    // is set. The favourites controller treats the same answers as failures.
    QTest::newRow("200 empty body empties the list") << answerOf(200, "") << none << QString() << none;
    QTest::newRow("204 empties the list") << answerOf(204, "") << none << QString() << none;
    QTest::newRow("404 empties the list")
        << CannedResponse::envelope(false, "لا يوجد", {}, 404) << none << QString() << none;
    // A 500 sets the status as the error text and shows the server's message in a bar, whereas the
    // 403 below sets its error silently. Both leave the old row standing.
    QTest::newRow("500 keeps the list")
        << CannedResponse::envelope(false, "boom", {}, 500) << before << "HTTP 500"
        << QStringList{"تنبيه|boom"};
    QTest::newRow("403 keeps the list, no notification")
        << CannedResponse::envelope(false, "x", {}, 403) << before << "HTTP 403" << none;
    // One badly typed field fails the whole load rather than dropping the entry. The old row stays
    // and the reader's own message becomes the error text.
    QTest::newRow("a text CourseId fails the load")
        << answerOf(200, R"({"payload":[{"CourseId":"12"}]})") << before
        << R"(Type error: "CourseId" is a text, expected an integer)" << none;
  }
  void loadingTheCourses() {
    QFETCH(CannedResponse, answer);
    QFETCH(QStringList, names);
    QFETCH(QString, error);
    QFETCH(QStringList, shown);
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());  // the load that onInit started
    // Planted only after the first load has ended, which would otherwise overwrite it. This old
    // row tells a list that was kept from one that was emptied.
    controller->courses.reset({CourseItemVM{9, "قديم"}});
    api_.setResponse("GET", path("GetStudentCourse"), answer);
    framework::NotificationBars::clear();

    testing::run(controller->fetchCourses());
    QCOMPARE(namesOf(controller->courses.peek()), names);
    // A missing error and an empty error text compare as equal here; the table uses an empty
    // string for success.
    QCOMPARE(controller->errorText.peek().value_or(QString()), error);
    QCOMPARE(controller->isLoading.peek(), false);
    QCOMPARE(bars(), shown);
  }

  // The list is loading while its request runs: the loading flag set and the error cleared.
  void loadingFlagAndNoAnswer() {
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->errorText.set(QString("old"));
    api_.hold(true);
    // The task runs up to its first wait before spawn returns, so the next two checks see the flag
    // and the cleared error without the event loop turning.
    framework::spawn(controller->fetchCourses());
    QVERIFY(controller->isLoading.peek());
    QCOMPARE(controller->errorText.peek(), std::nullopt);
    QTRY_COMPARE(api_.heldCount(), 1);
    api_.releaseHeld();
    // Holding is still on, so the release lets the first request through and the next one is
    // caught: the count is 1 again because the load sends a second request after the first is
    // answered.
    QTRY_COMPARE(api_.heldCount(), 1);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!controller->isLoading.peek());

    // No answer at all: the transport's text.
    qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
    // Nothing is expected to listen on the port set above, so the connection is refused at once
    // and no HTTP status exists to report.
    testing::run(controller->fetchCourses());
    // Restored before the checks, because a failing QCOMPARE leaves the function at once and the
    // variable is set for the whole process; init does not set it again.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    QCOMPARE(controller->errorText.peek(), std::optional<QString>("Connection refused"));
    QVERIFY(!controller->isLoading.peek());
  }

  void favouriteIds_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<QStringList>("shown");
    const Ids before{7};
    // Of the ids 3, 0, missing and 4 only 3 and 4 remain, and the old 7 is gone: the set is
    // replaced, not merged.
    QTest::newRow("replaced by the answer, positive ids only")
        << listOf({entry(3, "a"), entry(0, "b"), QJsonObject{{"CourseName", "c"}}, entry(4, "d")})
        << Ids{3, 4} << QStringList();
    // A successful answer without a payload means no favourites, so 7 is dropped. The failures
    // below keep it, even the 500 that carries a payload.
    QTest::newRow("no payload empties them") << answerOf(200, R"({"status":true})") << Ids()
                                             << QStringList();
    // A failed answer leaves the hearts as they were.
    QTest::newRow("404 without payload") << CannedResponse::envelope(false, "nf", {}, 404)
                                         << before << QStringList{"تنبيه|nf"};
    QTest::newRow("500 with payload") << CannedResponse::envelope(false, "x", QJsonArray{entry(3, "a")}, 500)
                                      << before << QStringList{"تنبيه|x"};
    QTest::newRow("200 status false") << CannedResponse::envelope(false, "x", {}) << before
                                      << QStringList();
    QTest::newRow("not JSON") << answerOf(200, "<html>") << before << QStringList();
  }
  void favouriteIds() {
    QFETCH(CannedResponse, answer);
    QFETCH(Ids, ids);
    QFETCH(QStringList, shown);
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->favouriteIds.set({7});
    api_.setResponse("GET", path("GetFavouriteCourse"), answer);
    framework::NotificationBars::clear();
    testing::run(controller->fetchFavouriteIds());
    QCOMPARE(controller->favouriteIds.peek(), ids);
    QCOMPARE(bars(), shown);
  }

  // The heart flips at once, the course is busy while its request runs and a second tap does
  // nothing; the answer decides whether the flip stays.
  void togglingAHeart_data() {
    QTest::addColumn<bool>("wasFavourite");
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<bool>("isFavourite");
    QTest::addColumn<QString>("shown");
    QTest::newRow("add, server message") << false << answerOf(200, R"({"status":true,"resultMessage":"أضيفت"})")
                                         << true << "تم|أضيفت";
    // Without a server message the controller falls back to its own text, and it still counts the
    // addition as done.
    QTest::newRow("add, no message") << false << answerOf(200, R"({"status":true})") << true
                                     << "تم|تمت إضافة الدورة للمفضلة";
    QTest::newRow("add, 500 empty body") << false << answerOf(500, "") << false
                                         << "خطأ|حدث خطأ أثناء الاتصال (500)";
    // An empty 200 is a success for a removal, so the heart stays off. In the next row a 200 with
    // a false status is a refusal, and the heart comes back.
    QTest::newRow("remove, empty 200") << true << answerOf(200, "") << false
                                       << "المفضلة|تم حذف الدورة من المفضلة";
    QTest::newRow("remove, refused") << true << CannedResponse::envelope(false, "مرفوض", {}) << true
                                     << "خطأ|مرفوض";
  }
  void togglingAHeart() {
    QFETCH(bool, wasFavourite);
    QFETCH(CannedResponse, answer);
    QFETCH(bool, isFavourite);
    QFETCH(QString, shown);
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    const CourseItemVM item{12, "الكيمياء", "كيمياء", "أ. رنا"};
    // Course 3 is a bystander: it must survive both a kept flip and an undone one, which shows
    // that only course 12 is touched.
    controller->favouriteIds.set(wasFavourite ? Ids{12, 3} : Ids{3});
    api_.setResponse(wasFavourite ? "DELETE" : "POST",
                     path(wasFavourite ? "RemoveCourseFavourite" : "AddCourseFavourite"), answer);
    framework::NotificationBars::clear();
    api_.clearRequests();

    // Holding starts before the tap, so the flip and the busy mark can be checked while the answer
    // is certain not to have arrived.
    api_.hold(true);
    framework::spawn(controller->toggleFavourite(item));
    QCOMPARE(controller->favouriteIds.peek().contains(12), !wasFavourite);
    QCOMPARE(controller->favouriteBusyIds.peek(), Ids{12});
    framework::spawn(controller->toggleFavourite(item));  // while busy: nothing
    QTRY_COMPARE(api_.heldCount(), 1);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(controller->favouriteBusyIds.peek().isEmpty());

    // One request in all: the second tap sent none, and neither outcome triggers a reload of the
    // list.
    QCOMPARE(api_.requests().size(), 1);
    QCOMPARE(controller->favouriteIds.peek().contains(12), isFavourite);
    QVERIFY(controller->favouriteIds.peek().contains(3));
    QCOMPARE(bars(), QStringList{shown});
  }

  // Id 0 stands for a row without a course id. The tap must neither send a request nor put 0 into
  // the set.
  void aHeartWithoutIdDoesNothing() {
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    api_.clearRequests();
    testing::run(controller->toggleFavourite(CourseItemVM{0, "x"}));
    QCOMPARE(api_.requests().size(), 0);
    QCOMPARE(controller->favouriteIds.peek(), Ids());
  }

  void search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("index");  // -1: none
    QTest::addColumn<bool>("noMatchBar");
    // The query is trimmed and compared without regard to case, so this finds "Basic algebra" at
    // index 1.
    QTest::newRow("upper case with blanks") << "  ALGEBRA " << 1 << false;
    QTest::newRow("Arabic subject") << "الفيزياء" << 2 << false;
    QTest::newRow("teacher") << "رنا" << 3 << false;
    // Ids match by part of their digits: "12" is found inside 112, the row at index 4.
    QTest::newRow("digits of an id") << "12" << 4 << false;
    QTest::newRow("first match wins") << "ال" << 0 << false;
    QTest::newRow("no match") << "تاريخ" << -1 << true;
    // The -2 matches the value planted before the search, so this row proves that a blank query
    // leaves the mark alone instead of clearing it.
    QTest::newRow("blank does nothing") << "   " << -2 << false;
  }
  void search() {
    QFETCH(QString, query);
    QFETCH(int, index);
    QFETCH(bool, noMatchBar);
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->courses.reset({CourseItemVM{1, "العربية", "لغة عربية", "أ. يوسف"},
                             CourseItemVM{2, "Basic algebra", "رياضيات", "أ. خالد"},
                             CourseItemVM{3, "قوانين نيوتن", "الفيزياء", "أ. محمود"},
                             CourseItemVM{4, "التفاعلات", "كيمياء", "أ. رنا"},
                             CourseItemVM{112, "مراجعة", "علوم", "أ. سمر"}});
    controller->highlightedIndex.set(-2);  // marks "untouched"
    framework::NotificationBars::clear();

    QCOMPARE(controller->setQuery(query), query);
    QCOMPARE(controller->query.peek(), query);  // as typed
    controller->findAndScroll();
    const std::optional<int> expected =
        index == -2 ? std::optional<int>(-2) : index < 0 ? std::nullopt : std::optional<int>(index);
    QCOMPARE(controller->highlightedIndex.peek(), expected);
    QCOMPARE(bars(), noMatchBar ? QStringList{"بحث|لا توجد دورة مطابقة للبحث"} : QStringList());
    // A match scrolls to its index times 104, so index 4 gives 416. The check polls, because the
    // offset may arrive later than the mark.
    if (index >= 0) QTRY_COMPARE(controller->scrollController->offset(), index * 104);

    controller->clearQuery();
    QCOMPARE(controller->query.peek(), QString());
    QCOMPARE(controller->highlightedIndex.peek(), std::nullopt);
  }

  void openingACourse() {
    auto* controller = Registry::add(new CoursesScreenController);
    // No wait for the first load is needed, since everything passed on comes from the item itself.
    controller->openCourse(CourseItemVM{12, "الكيمياء", "كيمياء", "أ. رنا", "", "http://i/12.png"});
    QCOMPARE(Router::instance().currentRoute(), QString("/CourseDetailsScreen"));
    // Whole maps are compared, so a missing key fails as well: trackName has to be present even
    // when it is empty.
    const QVariantMap expected{{"courseName", "الكيمياء"}, {"trackName", ""},
                               {"teacherName", "أ. رنا"},  {"imageUrl", "http://i/12.png"},
                               {"subjectName", "كيمياء"},  {"courseId", qint64(12)}};
    QCOMPARE(Router::instance().arguments(), expected);
  }

  // ---- The complete-profile prompt -----------------------------------------------------------

  void completeProfilePrompt_data() {
    QTest::addColumn<std::optional<qint64>>("studentId");
    QTest::addColumn<QString>("stage");  // null: none stored
    QTest::addColumn<bool>("shown");
    using Id = std::optional<qint64>;
    QTest::newRow("profile") << Id(57) << "profile" << true;
    // The stored stage is trimmed and compared without regard to case before it counts as
    // "profile".
    QTest::newRow("mixed case with blanks") << Id(57) << "  ProFile \n" << true;
    QTest::newRow("done") << Id(57) << "done" << false;
    QTest::newRow("no stage") << Id(57) << QString() << false;
    QTest::newRow("no student") << Id() << "profile" << false;
    QTest::newRow("student 0") << Id(0) << "profile" << false;
  }
  void completeProfilePrompt() {
    QFETCH(std::optional<qint64>, studentId);
    QFETCH(QString, stage);
    QFETCH(bool, shown);
    // A null stage is not written at all, which gives the row without a stored stage. The stage
    // always belongs to student 57, also in rows where another student or none is current.
    if (!stage.isNull()) testing::run(SessionService::setStage(57, stage));
    // Puts a "profile" stage under id 0 too, so that the row for student 0 is turned down for its
    // id and not for want of a stage.
    testing::run(SharedPref::setString("onboarding_stage_0", "profile"));
    currentStudentId = studentId;
    // The prompt needs at least one course in the answer, so the rows differ only in student and
    // stage.
    api_.setResponse("GET", path("GetStudentCourse"), listOf({entry(1, "أ")}));

    auto* controller = Registry::add(new CoursesScreenController);
    // The load that gives courses waits 250 ms for the prompt and stays loading meanwhile.
    QTest::qWait(150);
    QVERIFY(!framework::isDialogOpen());
    // The loading flag falls only after the wait for the prompt, so from here the decision is
    // final and can be read without a further delay.
    QTRY_VERIFY(!controller->isLoading.peek());
    QCOMPARE(framework::isDialogOpen(), shown);
    QCOMPARE(controller->profilePromptShown.peek(), shown);
    if (!shown) return;

    // Once per controller: a second load brings no second prompt, a click beside it closes
    // nothing, and its button opens the profile page in its forced mode.
    auto* dialog = window_->find<QWidget>("completeProfileDialog");
    QVERIFY(dialog);
    // The point lies near the window's corner, outside the dialog, where a dismissible dialog
    // would close.
    QTest::mouseClick(window_->window(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(framework::isDialogOpen());
    testing::run(controller->fetchCourses());
    QCOMPARE(window_->window()->findChildren<QWidget*>("completeProfileDialog").size(), 1);
    testing::click(window_->find<QWidget>("completeProfileButton"));
    QTRY_VERIFY(!framework::isDialogOpen());
    QCOMPARE(Router::instance().currentRoute(), QString("/UpdateMyFile"));
    QCOMPARE(Router::instance().arguments(), (QVariantMap{{"force", true}}));
  }

  // A load without courses never brings the prompt.
  void noPromptWithoutCourses() {
    // Student and stage are set as in the case that does show the prompt, leaving the empty course
    // list as the only reason for its absence.
    testing::run(SessionService::setStage(57, "profile"));
    currentStudentId = 57;
    api_.setResponse("GET", path("GetStudentCourse"), listOf({}));
    auto* controller = Registry::add(new CoursesScreenController);
    QTRY_VERIFY(!controller->isLoading.peek());
    // Waits longer than the 250 ms delay of the prompt, so one that was merely late would still be
    // caught.
    QTest::qWait(300);
    QVERIFY(!framework::isDialogOpen());
    QVERIFY(!controller->profilePromptShown.peek());
  }

  // ---- Favourites --------------------------------------------------------------------------

  void loadingTheFavourites_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("shown");
    const QList<qint64> before{9};
    // Entries with id 0 or no id are dropped and the rest keep the answer's order, 5 before 2,
    // with no sorting.
    QTest::newRow("positive ids only, in order")
        << listOf({entry(5, "a"), entry(0, "b"), QJsonObject{{"CourseName", "c"}}, entry(2, "d")})
        << QList<qint64>{5, 2} << QString() << QStringList();
    QTest::newRow("no payload: empty")
        << answerOf(200, R"({"status":true})") << QList<qint64>() << QString() << QStringList();
    // A false status is a failure here even with a 200: its message becomes the error text, the
    // old row stays and no bar appears.
    QTest::newRow("status false: its message")
        << CannedResponse::envelope(false, "موقوف", {}) << before << "موقوف" << QStringList();
    QTest::newRow("404 with a message")
        << CannedResponse::envelope(false, "nf", {}, 404) << before << "nf" << QStringList{"تنبيه|nf"};
    // With no body there is no message to show, so the error text is that of the failed JSON read
    // and no bar appears.
    QTest::newRow("404 empty body: the failed read only")
        << answerOf(404, "") << before << "The answer is not valid JSON: illegal value"
        << QStringList();
    QTest::newRow("204 is a failure here")
        << answerOf(204, "") << before << "The answer is not valid JSON: illegal value"
        << QStringList();
  }
  void loadingTheFavourites() {
    QFETCH(CannedResponse, answer);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, error);
    QFETCH(QStringList, shown);
    auto* controller = Registry::add(new FavouriteCoursesController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->favourites.reset({FavCourseVM{9, "قديم"}});
    api_.setResponse("GET", path("GetFavouriteCourse"), answer);
    framework::NotificationBars::clear();
    testing::run(controller->fetchFavouriteCourses());
    QCOMPARE(idsOf(controller->favourites.peek()), ids);
    QCOMPARE(controller->errorText.peek().value_or(QString()), error);
    QVERIFY(!controller->isLoading.peek());
    QCOMPARE(bars(), shown);
  }

  void favouriteRows() {
    const FavCourseVM row = FavCourseVM::fromPayload(GetFavouriteCourseModel::Payload::fromJson(
        QJsonObject{{"CourseId", 3}, {"CourseName", " "}, {"CourseSubjectName", " كيمياء "},
                    {"CourseInstructorName", " أ. رنا "}, {"CourseImage", "http://i/3.png"}}));
    // A blank name stays empty, without the subject fallback of the other list, and the image
    // address in the entry is not carried over. Mind the field order: the teacher comes before the
    // subject here, while CourseItemVM has them the other way round.
    QCOMPARE(row, (FavCourseVM{3, "", "أ. رنا", "كيمياء", ""}));

    auto* controller = Registry::add(new FavouriteCoursesController);
    controller->openCourse(row);
    const QVariantMap expected{{"courseName", ""},     {"trackName", ""},
                               {"teacherName", "أ. رنا"}, {"imageUrl", ""},
                               {"subjectName", "كيمياء"}, {"courseId", qint64(3)}};
    QCOMPARE(Router::instance().arguments(), expected);
  }

  // A removal takes the row off at once; the service's answer decides whether it comes back.
  void removingAFavourite_data() {
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("removed") << answerOf(200, "") << QList<qint64>{1, 3}
                             << QStringList{"المفضلة|تم حذف الدورة من المفضلة"};
    // A refusal by 404 shows two bars with the same message under different titles. A heart
    // refused with a 200 and a false status shows only the second kind.
    QTest::newRow("refused: back in its place")
        << CannedResponse::envelope(false, "مرفوض", {}, 404) << QList<qint64>{1, 2, 3}
        << QStringList{"تنبيه|مرفوض", "خطأ|مرفوض"};
  }
  void removingAFavourite() {
    QFETCH(CannedResponse, answer);
    QFETCH(QList<qint64>, after);
    QFETCH(QStringList, shown);
    auto* controller = Registry::add(new FavouriteCoursesController);
    QTRY_VERIFY(!controller->isLoading.peek());
    // The middle row of three is the one removed, so a refused row that came back at either end
    // would be noticed.
    controller->favourites.reset({FavCourseVM{1, "a"}, FavCourseVM{2, "b"}, FavCourseVM{3, "c"}});
    api_.setResponse("DELETE", path("RemoveCourseFavourite"), answer);
    framework::NotificationBars::clear();
    api_.clearRequests();

    api_.hold(true);
    framework::spawn(controller->removeFromFavourite(FavCourseVM{2, "b"}));
    // Checked while the answer is held: the row is gone and the course is busy before the service
    // has said anything.
    QCOMPARE(idsOf(controller->favourites.peek()), (QList<qint64>{1, 3}));
    QVERIFY(controller->isFavLoading(2));
    framework::spawn(controller->removeFromFavourite(FavCourseVM{2, "b"}));  // busy: nothing
    QTRY_COMPARE(api_.heldCount(), 1);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!controller->isFavLoading(2));
    QCOMPARE(api_.requests().size(), 1);
    QCOMPARE(idsOf(controller->favourites.peek()), after);
    QCOMPARE(bars(), shown);
  }

  // Two removals overlap; the earlier one is refused after the later one went through: the
  // refused row comes back in its place, the removed one stays away.
  void overlappingRemovals() {
    auto* controller = Registry::add(new FavouriteCoursesController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->favourites.reset(
        {FavCourseVM{1, "a"}, FavCourseVM{2, "b"}, FavCourseVM{3, "c"}, FavCourseVM{4, "d"}});
    // The answer depends on the course in the query, not on arrival order, so the outcome is the
    // same whichever request reaches the service first.
    api_.setHandler("DELETE", path("RemoveCourseFavourite"), [](const RecordedRequest& request) {
      return request.query.queryItemValue("CourseId") == "2"
                 ? CannedResponse::envelope(false, "لا", {})
                 : answerOf(200, "");
    });
    api_.hold(true);
    framework::spawn(controller->removeFromFavourite(FavCourseVM{2, "b"}));
    framework::spawn(controller->removeFromFavourite(FavCourseVM{3, "c"}));
    QCOMPARE(idsOf(controller->favourites.peek()), (QList<qint64>{1, 4}));
    // Two held requests show that busy is kept per course: removing 2 does not block removing 3.
    QTRY_COMPARE(api_.heldCount(), 2);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(controller->busyIds.peek().isEmpty());
    // Course 2 returns between 1 and 4. Putting back the whole list as it was before its removal
    // would wrongly bring course 3 back as well.
    QCOMPARE(idsOf(controller->favourites.peek()), (QList<qint64>{1, 2, 4}));
  }

  void favouritesSearch() {
    auto* controller = Registry::add(new FavouriteCoursesController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->favourites.reset({FavCourseVM{7, "", "أ. رنا", "كيمياء"},
                                FavCourseVM{8, "Physics LAB", "أ. محمود", "فيزياء"}});
    framework::NotificationBars::clear();
    // The leading blank and the case are ignored, so this finds "Physics LAB" at index 1, and one
    // row of 104 is the expected offset.
    controller->setQuery(" lab");
    controller->findAndScroll();
    QCOMPARE(controller->highlightedIndex.peek(), std::optional<int>(1));
    QTRY_COMPARE(controller->scrollController->offset(), 104);
    controller->setQuery("كيمياء");
    controller->findAndScroll();
    QCOMPARE(controller->highlightedIndex.peek(), std::optional<int>(0));
    controller->setQuery("xyz");
    controller->findAndScroll();
    QCOMPARE(controller->highlightedIndex.peek(), std::nullopt);
    // Three searches leave a single bar: only the one without a match reports anything.
    QCOMPARE(bars(), QStringList{"بحث|لا توجد دورة مطابقة للبحث"});
  }

  // The marked row is the course the search found, whatever happens to the rows around it; it
  // goes with its course.
  void theMarkStaysWithItsCourse() {
    auto* controller = Registry::add(new FavouriteCoursesController);
    QTRY_VERIFY(!controller->isLoading.peek());
    controller->favourites.reset(
        {FavCourseVM{1, "a"}, FavCourseVM{2, "b"}, FavCourseVM{3, "lab"}, FavCourseVM{4, "d"}});
    controller->setQuery("lab");
    controller->findAndScroll();
    QCOMPARE(controller->highlightedIndex.peek(), std::optional<int>(2));
    // Taking off a row above moves the mark from 2 to 1, and the insertion that follows moves it
    // back to 2. The index is adjusted while the course stays the same.
    controller->favourites.remove(0);
    QCOMPARE(controller->highlightedIndex.peek(), std::optional<int>(1));
    controller->favourites.insert(0, FavCourseVM{9, "z"});
    QCOMPARE(controller->highlightedIndex.peek(), std::optional<int>(2));
    // Index 2 is now the marked course itself, so the mark goes with it instead of passing to the
    // row that takes its place.
    controller->favourites.remove(2);
    QCOMPARE(controller->highlightedIndex.peek(), std::nullopt);
    // The same course coming back does not regain the mark; only a new search would set one.
    controller->favourites.insert(0, FavCourseVM{3, "lab"});
    QCOMPARE(controller->highlightedIndex.peek(), std::nullopt);
  }

 private:
  // Started once and shared by all tests. Being declared first, it is destroyed last, after the
  // window and the folder.
  FakeStudentApi api_;
  int student_ = 0;
  // Replaced in init rather than removed in cleanup, so the folder stays on disk until the next
  // test begins.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::PageHost> window_;
};

// Creates the application object and runs the slots. The moc file is included below because a
// class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(CourseListsTest)
#include "course_lists_test.moc"
