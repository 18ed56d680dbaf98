// The course list pages, the favourites page and the FAQ page as the student sees them: which
// state the body shows (skeleton cards, error with retry, cards, empty text) and when the search
// box shows, the heart and the rest of a card, the clear button, removing a favourite, and the
// FAQ's answers opening and closing.

#include "test_support.h"

#include "core/utils/shown_text.h"

#include "page_host.h"

#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "fake_student_api.h"
#include "student_api_answers.h"
#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/controllers/faq_controller.h"
#include "features/courses/presentation/widgets/course_card.h"

#include <framework/registry.h>
#include <framework/router.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

using testing::answerOf;
const auto path = testing::studentPath;

using framework::Registry;
using framework::Router;

// Ids run from 1, so row r of the list holds course r + 1: the tests below rely on this when row 0
// is expected to act on course 1 and row 1 on course 2. A count of 0 gives a successful answer
// with an empty array, which is how the "nothing found" case is told apart from a failed load.
CannedResponse coursesAnswer(int count) {
  QJsonArray entries;
  for (int i = 1; i <= count; ++i) {
    entries.append(QJsonObject{{"CourseId", i},
                               {"CourseName", QStringLiteral("دورة %1").arg(i)},
                               {"CourseSubjectName", "رياضيات"},
                               {"CourseInstructorName", "أ. خالد"}});
  }
  return CannedResponse::envelope(true, "ok", entries);
}

// The point is in the widget's own coordinates. For a list, pass its viewport, since visualRect()
// answers in viewport coordinates.
void clickAt(QWidget* widget, QPointF point) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, point.toPoint());
}

}  // namespace

// The fake server and its student live for the whole run, while init() gives each test function,
// and each data row, a new window, folder and session token.
class CoursePagesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    // The server must be running before its address can be read, and the address must be in the
    // environment before a page sends a request.
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000003", "pw", "طالب", false).id;
  }
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    host_ = std::make_unique<testing::PageHost>(getPages(),
                                                QStringList{"/CourseDetailsScreen", "/testHost"});
    // A check that fails leaves its test function at once, so bodyFollowsTheLoad() can end with
    // answers still held. Holding is switched off here so the next test does not wait on them.
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    // Favourites start empty, so a heart clicked on the course list adds a favourite. The
    // favourites page test sets its own answer over this one.
    api_.setResponse("GET", path("GetFavouriteCourse"), CannedResponse::envelope(true, "", QJsonArray()));
    currentToken = api_.data().issueAccessToken(student_);
  }
  void cleanup() {
    // The window goes first, so no page is still alive when the state behind it is reset.
    host_.reset();
    testing::resetApplicationState();
  }

  void bodyFollowsTheLoad() {
    api_.setResponse("GET", path("GetStudentCourse"), coursesAnswer(3));
    // Holding must start before the page opens: the answer then cannot arrive early, and the
    // skeleton cards can be checked without waiting.
    api_.hold(true);
    Router::instance().open("/CoursesScreen");
    auto* body = host_->find<QStackedWidget>("courseListBody");
    auto* search = host_->find("courseSearch");
    QVERIFY(body && search);
    QCOMPARE(body->currentWidget()->objectName(), QString("skeletonCards"));
    QVERIFY(!search->isVisible());

    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseList"));
    QCOMPARE(host_->find<QAbstractItemView>("courseList")->model()->rowCount(), 3);
    QVERIFY(search->isVisible());

    // A failed load: the error and the retry button; the search box stays, since the courses
    // of the earlier load are still there.
    api_.setResponse("GET", path("GetStudentCourse"), CannedResponse::envelope(false, "x", {}, 500));
    // The body still shows the list here; the retry button only serves to start another load.
    testing::click(host_->find("courseListRetry"));
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseListError"));
    // The text comes from the status 500, not from the message "x" in the envelope.
    QCOMPARE(host_->find<QLabel>("courseListErrorText")->text(), QString("HTTP 500"));
    QVERIFY(search->isVisible());

    // A load that finds nothing: the empty text, no search box.
    api_.setResponse("GET", path("GetStudentCourse"), coursesAnswer(0));
    testing::click(host_->find("courseListRetry"));
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("courseListEmpty"));
    QCOMPARE(host_->find<QLabel>("courseListEmpty")->text(), QString("لا توجد دورات حالياً"));
    QVERIFY(!search->isVisible());
  }

  // The heart toggles the favourite and does not open the course; the rest of the card does.
  void heartAndCard() {
    api_.setResponse("GET", path("GetStudentCourse"), coursesAnswer(2));
    api_.setResponse("POST", path("AddCourseFavourite"), CannedResponse::json(QJsonObject{{"status", true}}));
    Router::instance().open("/CoursesScreen");
    auto* list = host_->find<QAbstractItemView>("courseList");
    QTRY_COMPARE(list->model()->rowCount(), 2);
    // The rows can be in the model before the list is on show, and the rectangles used for the
    // clicks need a list that has been laid out.
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(0, 0));
    clickAt(list->viewport(),
            course_card::heartRect(row, CourseCardKind::MyCourses, list->layoutDirection()).center());
    QTRY_COMPARE(api_.requestsTo(path("AddCourseFavourite"), currentToken).size(), 1);
    // Checked only after the request has arrived, so the click has been handled by then and did
    // not open the course.
    QCOMPARE(Router::instance().currentRoute(), QString("/CoursesScreen"));
    QTRY_VERIFY(Registry::find<CoursesScreenController>()->favouriteIds.peek().contains(1));

    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The middle of the second card lies outside its heart, so the click opens course 2, and the
    // route changes within the click itself.
    clickAt(list->viewport(), course_card::cardRect(second).center());
    QCOMPARE(Router::instance().currentRoute(), QString("/CourseDetailsScreen"));
    QCOMPARE(Router::instance().arguments().value("courseId").toLongLong(), 2);
  }

  void clearButton() {
    api_.setResponse("GET", path("GetStudentCourse"), coursesAnswer(2));
    Router::instance().open("/CoursesScreen");
    auto* field = host_->find<QLineEdit>("courseSearchField");
    auto* clear = host_->find("courseSearchClear");
    QTRY_VERIFY(field->isVisible());
    // Spaces alone do not bring up the clear button.
    QTest::keyClicks(field, "  ");
    QVERIFY(!clear->isVisible());
    field->insert("دو");  // typed text that the test key table cannot spell
    QTRY_VERIFY(clear->isVisible());
    // The query keeps the text as typed: the two leading spaces are not trimmed.
    QCOMPARE(Registry::find<CoursesScreenController>()->query.peek(), QString("  دو"));
    testing::click(clear);
    QTRY_VERIFY(!clear->isVisible());
    QCOMPARE(Registry::find<CoursesScreenController>()->query.peek(), QString());
    QCOMPARE(field->text(), QString());
  }

  void removingOnTheFavouritesPage() {
    api_.setResponse("GET", path("GetFavouriteCourse"), coursesAnswer(3));
    api_.setResponse("DELETE", path("RemoveCourseFavourite"), CannedResponse::envelope(true, "تم"));
    Router::instance().open("/favouriteCoursesScreen");
    auto* list = host_->find<QAbstractItemView>("courseList");
    QTRY_COMPARE(list->model()->rowCount(), 3);
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(1, 0));
    clickAt(list->viewport(),
            course_card::heartRect(row, CourseCardKind::Favourites, list->layoutDirection()).center());
    // Compared without waiting: the row leaves the list within the click, before the server's
    // answer is handled.
    QCOMPARE(list->model()->rowCount(), 2);
    QTRY_COMPARE(api_.requestsTo(path("RemoveCourseFavourite")).size(), 1);
    // Row 1 holds course 2, and its id travels in the query string of the DELETE request.
    QCOMPARE(api_.requestsTo(path("RemoveCourseFavourite")).first().query.queryItemValue("CourseId"),
             QString("2"));
  }

  // A card paints at most kMaxShownNameLength characters of each of its texts, without the
  // controls that would turn them around; what is not text stays.
  void cardTextsAreShownShort() {
    CourseCardData card;
    card.title = QString(1024 * 1024, u'ر');
    card.teacher = QString::fromUtf16(u"\u202Eأ. خالد");
    // The isolate pair U+2066 and U+2069 is expected to go, but the right-to-left mark U+200F
    // stays, as it does not reorder a span of text.
    card.subject = QString::fromUtf16(u"\u2066رياضيات\u2069\u200F");
    card.track = QString(600, u'x');
    card.isFavourite = true;
    const CourseCardData shown = course_card::shownCard(card);
    // The ellipsis comes on top of the limit, so a shortened text is kMaxShownNameLength + 1
    // characters long.
    QCOMPARE(shown.title, QString(kMaxShownNameLength, u'ر') + QChar(0x2026));
    QCOMPARE(shown.teacher, QString("أ. خالد"));
    QCOMPARE(shown.subject, QString::fromUtf16(u"رياضيات\u200F"));
    QCOMPARE(shown.track, QString(kMaxShownNameLength, u'x') + QChar(0x2026));
    QVERIFY(shown.isFavourite);
  }

  // With every answer open, each shows whole (its label as high as its text needs at its width)
  // at the usual window widths.
  void faqAnswersShowWhole_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1024") << 1024;
    QTest::newRow("1280") << 1280;
    QTest::newRow("1920") << 1920;
  }
  void faqAnswersShowWhole() {
    QFETCH(int, width);
    host_->window()->resize(width, 720);
    Router::instance().open("/testHost");
    Router::instance().open("/faq");
    const int count = Registry::find<FaqController>()->items.peek().size();
    // The count follows the controller's items, so added questions are covered too; faqAnswers()
    // needs at least three, as it uses tiles 0 to 2.
    QVERIFY(count >= 3);
    for (int i = 0; i < count; ++i) testing::click(host_->find(QStringLiteral("faqTile%1").arg(i)));
    const auto whole = [this, count] {
      for (int i = 0; i < count; ++i) {
        auto* answer =
            host_->find(QStringLiteral("faqTile%1").arg(i))->findChild<QLabel*>("faqAnswer");
        // Being visible is not enough: a label squeezed by its layout is visible too, so its
        // height is compared with what its text needs at the current width.
        if (!answer->isVisible() || answer->height() < answer->heightForWidth(answer->width()))
          return false;
      }
      return true;
    };
    QTRY_VERIFY(whole());
    host_->window()->resize(1280, 720);
  }

  void faqAnswers() {
    Router::instance().open("/testHost");
    Router::instance().open("/faq");
    // The tile is looked up on each call, not kept, because the page is left and opened again
    // further down.
    auto answerShown = [this](int index) {
      auto* tile = host_->find(QStringLiteral("faqTile%1").arg(index));
      return tile->findChild<QLabel*>("faqAnswer")->isVisible();
    };
    QVERIFY(!answerShown(0) && !answerShown(1) && !answerShown(2));
    testing::click(host_->find("faqTile0"));
    QTRY_VERIFY(answerShown(0));
    testing::click(host_->find("faqTile0"));
    QTRY_VERIFY(!answerShown(0));
    testing::click(host_->find("faqTile0"));
    // Opening a second answer must leave the first one open.
    testing::click(host_->find("faqTile2"));
    QTRY_VERIFY(answerShown(0) && answerShown(2));
    QVERIFY(!answerShown(1));

    // Leaving the page forgets what was open.
    testing::click(host_->find("faqBack"));
    // The back button returns to "/testHost" because that page was opened before the FAQ.
    QTRY_COMPARE(Router::instance().currentRoute(), QString("/testHost"));
    Router::instance().open("/faq");
    QTRY_VERIFY(host_->find("faqTile0"));
    QCOMPARE(Registry::find<FaqController>()->expandedIndexes.peek(), QSet<int>());
    QVERIFY(!answerShown(0) && !answerShown(2));
  }

 private:
  FakeStudentApi api_;
  int student_ = 0;
  // QTemporaryDir deletes its folder when destroyed, so it is kept here for as long as the
  // registered components may use it.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::PageHost> host_;
};

QTEST_MAIN(CoursePagesTest)
#include "course_pages_test.moc"
