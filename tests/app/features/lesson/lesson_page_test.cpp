// The lesson page as the student uses it, against the local fake Student API: which lesson the
// route names, which player a video type opens, the comment's limits, attendance recorded once
// before the player opens, comments sent while the student types on, the exam list and its rows,
// and a page left while each request waits.

#include "test_support.h"

#include "../courses/page_host.h"
#include "../courses/student_api_answers.h"
#include "config/routes.h"
#include "core/services/local/session_service.h"
#include "core/services/local/shared_pref.h"
#include "features/lesson/presentation/bindings/video_screen_binding.h"
#include "features/lesson/presentation/controllers/video_screen_controller.h"
#include "features/lesson/presentation/screens/video_screen.h"
#include "features/lesson/presentation/widgets/lesson_views.h"

#include <framework/registry.h>
#include <framework/router.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

using framework::Registry;
using framework::Router;
using testing::answerOf;
using testing::barTexts;
const auto path = testing::studentPath;

QVariantMap lesson(const QString& type = QStringLiteral("HLS")) {
  return {{"courseId", 101}, {"videoGuid", "guid-1"}, {"videoType", type}, {"examVideoId", 10101},
          {"courseName", QStringLiteral("الرياضيات")}};
}

CannedResponse twoExams() {
  return CannedResponse::envelope(
      true, "ok",
      QJsonArray{QJsonObject{{"ExamId", 9001}, {"ExamName", "اختبار قصير"}, {"TotalQuestion", 5},
                             {"ExamDuration", "2"}},
                 QJsonObject{{"ExamId", 9002}, {"TotalQuestion", 4}}});
}

}  // namespace

class LessonPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000007", "pw", "طالب", false).id;
  }
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    host_ = std::make_unique<testing::PageHost>(
        std::vector<framework::Route>{
            framework::route<VideoScreen, VideoScreenBinding>(Routes::videoScreen)},
        QStringList{"/testHost", Routes::videoPlayerScreen, Routes::examScreen});
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    api_.setResponse("GET", path("Getexam"), twoExams());
    currentToken = api_.data().issueAccessToken(student_);
    currentStudentName = QStringLiteral("أحمد محمد");
    Router::instance().open("/testHost");
  }
  void cleanup() {
    api_.hold(false);
    api_.releaseHeld();
    host_.reset();
    testing::resetApplicationState();
  }

  // Each of the four keys from the arguments, else the route's parameters, else the default.
  void resolvesTheLesson_data() {
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");  // courseId|videoGuid|videoType|examVideoId

    QTest::newRow("nothing") << QVariantMap{} << "" << "0||x|0";
    QTest::newRow("arguments") << lesson() << "" << "101|guid-1|HLS|10101";
    QTest::newRow("numbers as text, blanks around")
        << QVariantMap{{"courseId", "12"}, {"videoGuid", "  g  "}, {"videoType", " y "}, {"examVideoId", "7"}}
        << "" << "12|g|y|7";
    QTest::newRow("12a and 0 fall through to the parameters")
        << QVariantMap{{"courseId", "12a"}, {"examVideoId", 0}, {"videoGuid", "   "}}
        << "?courseId=5&examVideoId=6&videoGuid=p&videoType=Y" << "5|p|Y|6";
    QTest::newRow("12a without a parameter") << QVariantMap{{"courseId", "12a"}} << "" << "0||x|0";
    QTest::newRow("a real number") << QVariantMap{{"courseId", 12.0}, {"examVideoId", 1.5}} << ""
                                   << "12||x|0";
    QTest::newRow("null values") << QVariantMap{{"courseId", QVariant()}, {"videoType", QVariant()}}
                                 << "?courseId=3" << "3||x|0";
  }
  void resolvesTheLesson() {
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    Router::instance().open(QString::fromLatin1(Routes::videoScreen) + query, arguments);
    auto* c = Registry::find<VideoScreenController>();
    QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                 .arg(c->courseId())
                 .arg(c->videoGuid(), c->videoType())
                 .arg(c->examVideoId()),
             expected);
  }

  // Without a usable lesson the exam pane says so, and no request is sent.
  void invalidLessonShowsItsIds() {
    Router::instance().open(Routes::videoScreen, {{"courseId", 101}});
    auto* c = Registry::find<VideoScreenController>();
    QCOMPARE(c->errorText.peek(),
             std::optional<QString>("معلومات الفيديو غير صحيحة. (courseId=101, examVideoId=0)"));
    QTest::qWait(50);
    // The request goes without a token: the lesson is told by its ids in the headers. The pages
    // of the rows before may still have theirs on the way to the server.
    for (const RecordedRequest& request : api_.requestsTo(path("Getexam")))
      QCOMPARE_NE(request.header("videoId"), QByteArray("0"));
  }

  void videoTypeRouting_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("youTube");
    QTest::newRow("y") << "y" << true;
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("y with blanks") << "  y \t" << true;
    QTest::newRow("HLS") << "HLS" << false;
    QTest::newRow("x") << "x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("youtube") << "youtube" << false;
  }
  void videoTypeRouting() {
    QFETCH(QString, type);
    QFETCH(bool, youTube);
    QCOMPARE(VideoScreenController::isYouTube(type), youTube);
  }

  // The controller's own count, in UTF-16 units: 500 go, 501 do not (the box never holds more,
  // so the controller is tried here without one).
  void commentLimits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("bar");
    QTest::newRow("500") << QString(500, u'ب') << true << "تم|تم إرسال تعليقك إلى المعلم";
    QTest::newRow("500 with blanks around") << "  " + QString(500, u'ب') + "\n" << true << "";
    QTest::newRow("501") << QString(501, u'ب') << false << "تنبيه|الحد الأقصى للتعليق 500 حرف.";
    QTest::newRow("250 emoji: 500 units") << QString(250, u'x').replace(u'x', QStringLiteral("😀")) << true << "";
    QTest::newRow("249 emoji and 3 letters: 501 units")
        << QString(249, u'x').replace(u'x', QStringLiteral("😀")) + "abc" << false
        << "تنبيه|الحد الأقصى للتعليق 500 حرف.";
    QTest::newRow("blanks") << QStringLiteral("   \n ") << false << "تنبيه|اكتب تعليقك أولاً.";
  }
  void commentLimits() {
    QFETCH(QString, text);
    QFETCH(bool, sent);
    QFETCH(QString, bar);
    auto* c = Registry::add(new VideoScreenController(RouteArguments(lesson(), {})));
    c->commentController->setText(text);
    testing::run(c->submitComment());
    QCOMPARE(api_.requestsTo(path("CreateCommint"), currentToken).size(), sent ? 1 : 0);
    if (!bar.isEmpty()) QCOMPARE(barTexts().value(0), bar);
  }

  // The box itself stops at 500 units: a paste that goes over keeps what fits, and an emoji is
  // never cut in half.
  void commentBoxStopsAtTheLimit() {
    Router::instance().open(Routes::videoScreen, lesson());
    auto* box = host_->find<QTextEdit>("commentBox");
    QVERIFY(box);
    box->setFocus();
    box->insertPlainText(QString(498, u'ا'));
    box->insertPlainText(QStringLiteral("😀😀"));
    QCOMPARE(box->toPlainText().size(), 500);
    QVERIFY(box->toPlainText().endsWith(QStringLiteral("😀")));
    box->insertPlainText(QStringLiteral("x"));
    QCOMPARE(box->toPlainText().size(), 500);
    QCOMPARE(Registry::find<VideoScreenController>()->commentController->text().size(), 500);
  }

  // Invalid lessons: the comment says which ids are wrong; the play control sends no attendance.
  void invalidLessonComment() {
    Router::instance().open(Routes::videoScreen, {});
    auto* c = Registry::find<VideoScreenController>();
    c->commentController->setText("hello");
    testing::run(c->submitComment());
    QCOMPARE(barTexts().value(0), QStringLiteral("تنبيه|معلومات الفيديو غير صحيحة. (courseId=0, videoGuid=\"\")"));
    testing::run(c->onPlayTap());
    QVERIFY(api_.requestsTo(path("Attendance"), currentToken).isEmpty());
    QCOMPARE(barTexts().value(1), QStringLiteral("تنبيه|لا يوجد رابط فيديو."));
  }

  // The play card is a 16:9 area with the play button on screen in its middle, over the page's
  // own background (the scroll area does not paint over it), at two window widths.
  void playCardOnScreen() {
    Router::instance().open(Routes::videoScreen, lesson());
    auto* area = host_->find<QWidget>("playArea");
    auto* play = host_->find<QAbstractButton>("playButton");
    const auto button = [area, play] { return QRect(play->mapTo(area, QPoint(0, 0)), play->size()); };
    for (const int width : {1280, 800}) {
      host_->window()->resize(width, 720);
      QTRY_VERIFY(area->width() > width / 2 && area->width() < width);
      QTRY_VERIFY(qAbs(area->height() - area->width() * 9 / 16) <= 1);
      QTRY_VERIFY(qAbs(button().center().y() - area->rect().center().y()) <= 2);
      QVERIFY(area->rect().contains(button()));
      QVERIFY(!play->visibleRegion().isEmpty());
    }
    QVERIFY(!host_->find<QWidget>("videoScreenContent")->autoFillBackground());
  }

  // Two quick presses on play: one attendance, then one player page, over the lesson page.
  void startTwiceQuickly() {
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    auto* play = host_->find<QAbstractButton>("playButton");
    QTRY_VERIFY(!c->isLoading.peek());
    api_.hold(true);
    testing::click(play);
    testing::click(play);
    QTRY_COMPARE(api_.heldCount(), 1);
    QVERIFY(!play->isEnabled());
    QVERIFY(c->isStarting.peek());
    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::videoPlayerScreen));
    QCOMPARE(api_.requestsTo(path("Attendance"), currentToken).size(), 1);
    QCOMPARE(Router::instance().depth(), 3);
    QCOMPARE(Router::instance().arguments().value("videoId"), QVariant("guid-1"));
    const QJsonObject body = api_.requestsTo(path("Attendance"), currentToken)[0].json().toObject();
    QCOMPARE(body.value("StudentName").toString(), QStringLiteral("أحمد محمد"));
    QCOMPARE(body.value("CourseName").toString(), QStringLiteral("الرياضيات"));
    QCOMPARE(barTexts().value(0), QStringLiteral("تم تسجيل الحضور|تم تسجيل حضورك لهذا الدرس"));
    // Back on the lesson page (once the player page is out: the router ignores a second push of a
    // route still opening), the next start opens the player without a second attendance.
    QTRY_VERIFY(!Router::instance().isOpening(Routes::videoPlayerScreen));
    Router::instance().back();
    testing::click(play);
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::videoPlayerScreen));
    QCOMPARE(api_.requestsTo(path("Attendance"), currentToken).size(), 1);
  }

  // A refused attendance ("status": false) leaves the lesson unmarked: the next start sends it
  // again. Without a signed-in name the stored one is used.
  void refusedAttendanceIsSentAgain() {
    currentStudentName.reset();
    testing::run(SharedPref::setString(QStringLiteral("full_name"), QStringLiteral("سارة")));
    api_.setResponse("POST", path("Attendance"), answerOf(200, R"({"status":false,"resultmessage":"مغلق"})"));
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    testing::run(c->onPlayTap());
    QVERIFY(!c->attendanceMarked());
    QCOMPARE(barTexts().value(0), QStringLiteral("فشل تسجيل الحضور|مغلق"));
    QTRY_VERIFY(!Router::instance().isOpening(Routes::videoPlayerScreen));
    const QJsonObject body = api_.requestsTo(path("Attendance"), currentToken)[0].json().toObject();
    QCOMPARE(body.value("StudentName").toString(), QStringLiteral("سارة"));
    Router::instance().back();
    testing::run(c->onPlayTap());
    QCOMPARE(api_.requestsTo(path("Attendance"), currentToken).size(), 2);
  }

  // A YouTube lesson while its player page is not there: the play card says so.
  void missingPlayerRoute() {
    Router::instance().open(Routes::videoScreen, lesson("Y"));
    auto* c = Registry::find<VideoScreenController>();
    testing::run(c->onPlayTap());
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::videoScreen));
    auto* note = host_->find<QLabel>("playNote");
    QVERIFY(note->isVisible());
    QVERIFY(!note->text().isEmpty());
  }

  // The student types on while a comment is sending: what was typed stays, the box is not
  // cleared, and a second send meanwhile does nothing.
  void commentWhileTypingMore() {
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    auto* box = host_->find<QTextEdit>("commentBox");
    auto* send = host_->find<QAbstractButton>("sendComment");
    QTRY_VERIFY(!c->isLoading.peek());
    box->setFocus();
    QTest::keyClicks(box, "first");
    api_.hold(true);
    testing::click(send);
    QTRY_COMPARE(api_.heldCount(), 1);
    QVERIFY(!send->isEnabled());
    testing::click(send);
    QTest::keyClicks(box, " and more");
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!c->isSending.peek());
    QCOMPARE(api_.requestsTo(path("CreateCommint"), currentToken).size(), 1);
    const QJsonObject body =
        api_.requestsTo(path("CreateCommint"), currentToken)[0].json().toObject();
    QCOMPARE(body.value("CommintText").toString(), QStringLiteral("first"));
    QCOMPARE(box->toPlainText(), QStringLiteral("first and more"));
    // Sent as it stands, the box is cleared.
    testing::click(send);
    QTRY_COMPARE(box->toPlainText(), QString());
    QCOMPARE(barTexts().value(1), QStringLiteral("تم|تم إرسال تعليقك إلى المعلم"));
  }

  // The exam pane: skeleton while loading, rows from the answer, a failed load with its retry.
  void examPane() {
    api_.setResponse("GET", path("Getexam"), answerOf(500, R"({"resultmessage":"عطل"})"));
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    auto* pane = host_->find<QStackedWidget>("examPane");
    testing::click(host_->find<QAbstractButton>("examsHeader"));
    QVERIFY(pane->isVisible());
    QTRY_COMPARE(pane->currentWidget()->objectName(), QString("errorBox"));
    QCOMPARE(pane->currentWidget()->findChild<QLabel*>("errorText")->text(), QStringLiteral("عطل"));
    api_.setResponse("GET", path("Getexam"), twoExams());
    api_.hold(true);
    testing::click(host_->find<QAbstractButton>("errorRetry"));
    QTRY_COMPARE(pane->currentWidget()->objectName(), QString("skeletonList"));
    QVERIFY(!host_->find<QAbstractButton>("examsRefresh")->isEnabled());
    api_.hold(false);
    api_.releaseHeld();
    QTRY_COMPARE(pane->currentWidget()->objectName(), QString("examList"));
    auto* list = host_->find<QAbstractItemView>("examList");
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("امتحان"));
    {
      // A row's name reads in the row's direction, whatever the painter was given.
      QImage image(400, 80, QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      QStyleOptionViewItem option;
      option.rect = image.rect();
      option.direction = Qt::RightToLeft;
      static_cast<ExamRowDelegate*>(list->itemDelegate())->paintRow(painter, c->exams.peek()[0], option);
      QCOMPARE(painter.layoutDirection(), Qt::RightToLeft);
    }
    QCOMPARE(c->exams.peek()[0].examDuration, std::optional<QString>("2"));
    // A double click on a row opens one exam page, with the exam's id and name.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(Router::instance().currentRoute(), QString(Routes::examScreen));
    QCOMPARE(Router::instance().depth(), 3);
    QCOMPARE(Router::instance().arguments().value("examId").toLongLong(), 9001);
    QCOMPARE(Router::instance().arguments().value("examName").toString(), QStringLiteral("اختبار قصير"));
  }

  // The student leaves the page while a request waits: nothing is shown afterwards, and the
  // player does not open.
  void leaveDuringEachWait_data() {
    QTest::addColumn<QString>("wait");
    QTest::newRow("attendance") << "attendance";
    QTest::newRow("comment") << "comment";
    QTest::newRow("exams") << "exams";
  }
  void leaveDuringEachWait() {
    QFETCH(QString, wait);
    api_.hold(true);
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    QTRY_COMPARE(api_.heldCount(), 1);  // the exam list
    if (wait == "attendance") {
      testing::click(host_->find<QAbstractButton>("playButton"));
      QTRY_COMPARE(api_.heldCount(), 2);
    } else if (wait == "comment") {
      c->commentController->setText("hello");
      testing::click(host_->find<QAbstractButton>("sendComment"));
      QTRY_COMPARE(api_.heldCount(), 2);
    }
    Router::instance().back();
    api_.hold(false);
    api_.releaseHeld();
    QTest::qWait(100);
    QCOMPARE(Router::instance().currentRoute(), QString("/testHost"));
    QCOMPARE(barTexts(), QStringList());
  }

  // The student opens an exam while attendance waits: the player does not open over it.
  void playerStaysShutWhenAnotherPageOpened() {
    Router::instance().open(Routes::videoScreen, lesson());
    auto* c = Registry::find<VideoScreenController>();
    QTRY_VERIFY(!c->isLoading.peek());
    api_.hold(true);
    testing::click(host_->find<QAbstractButton>("playButton"));
    QTRY_COMPARE(api_.heldCount(), 1);
    c->onExamTap(c->exams.peek()[0]);
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(!c->isStarting.peek());
    QTest::qWait(50);
    QCOMPARE(Router::instance().currentRoute(), QString(Routes::examScreen));
  }

 private:
  FakeStudentApi api_;
  int student_ = 0;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::PageHost> host_;
};

QTEST_MAIN(LessonPageTest)
#include "lesson_page_test.moc"
