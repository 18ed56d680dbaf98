// The exam page against the local fake Student API: the exam's id from its route, the correct
// key of a question, the countdown on a clock the test moves, answering and submitting as a
// student does, the result dialog and review mode, a failed mark, locks while the mark is sent,
// reloads, a page left during each wait, and a page kept through resizes and a language change.

#include "test_support.h"

#include "../courses/page_host.h"
#include "../courses/student_api_answers.h"
#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "features/exam/presentation/bindings/exam_screen_binding.h"
#include "features/exam/presentation/controllers/exam_screen_controller.h"
#include "features/courses/data/repo/student_courses.h"
#include "features/exam/presentation/screens/exam_screen.h"
#include "features/exam/presentation/widgets/question_card_delegate.h"

#include <framework/list_view.h>
#include <framework/overlays.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

using framework::Registry;
using framework::Router;
using testing::answerOf;
const auto path = testing::studentPath;

QJsonObject question(const QString& text, const QString& correct) {
  return {{"QuestionText", text},         {"QuestionANswerOne", "أ"},     {"QuestionANswerTow", "ب"},
          {"QuestionANswerThree", "ج"},   {"QuestionANswerFour", "د"},    {"QuestionANswerCorrect", correct}};
}

// An exam of `count` questions whose correct answers are "1", "2", "3", "4", "1", ...
CannedResponse examOf(int count, const QString& duration = QStringLiteral("2"),
                      const QString& name = QStringLiteral("اختبار الخادم")) {
  QJsonArray questions;
  for (int i = 0; i < count; ++i)
    questions.append(question(QStringLiteral("سؤال %1").arg(i + 1), QString::number(i % 4 + 1)));
  return CannedResponse::envelope(true, "ok",
                                  QJsonObject{{"EXAM_NAME", name},
                                              {"TOTAL_QUESTION", count},
                                              {"EXAM_DURATION", duration},
                                              {"QuestionExam", questions}});
}

QuestionExam questionWith(const QString& correct, const QList<QString>& options = {"أ", "ب", "ج", "د"}) {
  QuestionExam q;
  q.questionANswerOne = options.value(0);
  q.questionANswerTow = options.value(1);
  q.questionANswerThree = options.value(2);
  q.questionANswerFour = options.value(3);
  q.questionANswerCorrect = correct;
  return q;
}

qint64 g_now = 0;

}  // namespace

class ExamPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(api_.start());
    qputenv("TAMREL_API_BASE_URL", api_.baseUrl().toUtf8());
    student_ = api_.data().addStudent("+962790000008", "pw", "طالب", false).id;
    ExamScreenController::setClock([] { return g_now; });
  }
  void init() {
    testing::resetApplicationState();
    folder_ = std::make_unique<QTemporaryDir>();
    testing::registerTestComponents(*folder_);
    host_ = std::make_unique<testing::PageHost>(
        std::vector<framework::Route>{framework::route<ExamScreen, ExamscreenBinding>(Routes::examScreen)},
        QStringList{"/testHost"});
    api_.hold(false);
    api_.releaseHeld();
    api_.clearRequests();
    api_.clearResponses();
    api_.installDefaultOperations();
    api_.setResponse("GET", path("GetQuestionExam"), examOf(4));
    api_.setResponse("POST", path("ExamLog"), CannedResponse::envelope(true, "تم حفظ نتيجتك بنجاح"));
    currentToken = api_.data().issueAccessToken(student_);
    g_now = 1'000'000;
    Router::instance().open("/testHost");
  }
  void cleanup() {
    api_.hold(false);
    api_.releaseHeld();
    host_.reset();
    testing::resetApplicationState();
  }

  // The correct key as the server writes it: a key, an option's text, a number word or a digit,
  // each only as a word of its own.
  void detectsTheCorrectKey_data() {
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("key");  // "none": no key
    const QStringList plain{"أ", "ب", "ج", "د"};
    QTest::newRow("3 with blanks") << " 3 " << plain << "3";
    QTest::newRow("empty") << "  " << plain << "none";
    QTest::newRow("option two's text") << "  BETA " << QStringList{"alpha", " beta", "c", "d"} << "2";
    QTest::newRow("Four") << "Four" << plain << "4";
    QTest::newRow("Four is an option's text") << "Four" << QStringList{"Four", "b", "c", "d"} << "1";
    QTest::newRow("two equal options: the lower key") << "x" << QStringList{"y", "x", "x", "z"} << "2";
    QTest::newRow("a sentence ending in 2") << "the right answer is 2" << plain << "2";
    QTest::newRow("answer 3") << "answer 3" << plain << "3";
    QTest::newRow("a letter that is no option") << "z" << plain << "none";
    QTest::newRow("someone") << "someone" << plain << "none";
    QTest::newRow("money") << "money" << plain << "none";
    QTest::newRow("network") << "network" << plain << "none";
    QTest::newRow("12") << "12" << plain << "none";
    QTest::newRow("option (4)") << "option (4)" << plain << "4";
    QTest::newRow("one of them") << "one of them" << plain << "1";
    QTest::newRow("5") << "5" << plain << "none";
  }
  void detectsTheCorrectKey() {
    QFETCH(QString, correct);
    QFETCH(QStringList, options);
    QFETCH(QString, key);
    const std::optional<QString> found = ExamScreenController::detectCorrectKey(questionWith(correct, options));
    QCOMPARE(found.value_or("none"), key);
  }

  // The exam's id and name from the arguments, else the query parameters.
  void resolvesTheExam_data() {
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("examId");
    QTest::newRow("a text") << QVariantMap{{"examId", "12"}} << "" << qint64(12);
    QTest::newRow("0, then the parameter") << QVariantMap{{"examId", 0}} << "?examId=7" << qint64(7);
    QTest::newRow("negative") << QVariantMap{{"examId", -3}} << "" << qint64(0);
    QTest::newRow("nothing") << QVariantMap{} << "" << qint64(0);
  }
  void resolvesTheExam() {
    QFETCH(QVariantMap, arguments);
    QFETCH(QString, query);
    QFETCH(qint64, examId);
    Router::instance().open(QString(Routes::examScreen) + query, arguments);
    auto* c = Registry::find<ExamScreenController>();
    QCOMPARE(c->examId(), examId);
    if (examId == 0) {
      QTRY_COMPARE(c->errorText.peek(), std::optional<QString>("معلومات الامتحان غير صحيحة (examId=0)."));
      // The request goes without a token: the exam is told by its id. Earlier rows' pages may
      // still have theirs on the way to the server.
      for (const RecordedRequest& request : api_.requestsTo(path("GetQuestionExam")))
        QCOMPARE_NE(request.query.queryItemValue("ExamId"), QString("0"));
      QCOMPARE(host_->find<QStackedWidget>("examBody")->currentWidget()->objectName(), QString("examErrorView"));
    }
  }

  // The header's title: the route's name, else the server's, else "الامتحان"; the summary card
  // always shows the server's.
  void titles() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}, {"examName", "من الدرس"}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    QCOMPARE(c->examTitle.peek(), QStringLiteral("من الدرس"));
    QCOMPARE(host_->find<QWidget>("chipName")->accessibleName(), QStringLiteral("اختبار الخادم"));
    // The router ignores a second push of a route still opening (until its first frame is out).
    QTRY_VERIFY(!Router::instance().isOpening(Routes::examScreen));
    Router::instance().back();
    api_.setResponse("GET", path("GetQuestionExam"),
                     CannedResponse::envelope(true, "", QJsonObject{{"QuestionExam", QJsonArray{question("q", "1")}}}));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    QCOMPARE(c->examTitle.peek(), QStringLiteral("الامتحان"));
    QCOMPARE(host_->find<QWidget>("chipQuestions")->accessibleName(), QStringLiteral("الأسئلة: 1"));
    QCOMPARE(host_->find<QWidget>("chipDuration")->accessibleName(), QStringLiteral("المدة: 0 دقيقة"));
    QCOMPARE(host_->find<QWidget>("chipTimer")->accessibleName(), QStringLiteral("بدون مؤقّت"));
  }

  // Durations: which start a countdown, and how it reads.
  void durations_data() {
    QTest::addColumn<QString>("duration");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30") << "30" << 1800 << "30:00";
    QTest::newRow("90") << "90" << 5400 << "90:00";
    QTest::newRow("125") << "125" << 7500 << "125:00";
    QTest::newRow("0") << "0" << 0 << "بدون مؤقّت";
    QTest::newRow("empty") << "" << 0 << "بدون مؤقّت";
    QTest::newRow("not a number") << "ten" << 0 << "بدون مؤقّت";
    QTest::newRow("negative") << "-5" << 0 << "بدون مؤقّت";
  }
  void durations() {
    QFETCH(QString, duration);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    api_.setResponse("GET", path("GetQuestionExam"), examOf(2, duration));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    QCOMPARE(c->remainingSeconds.peek(), seconds);
    QCOMPARE(host_->find<QWidget>("chipTimer")->accessibleName(), shown);
  }

  // The countdown on a monotonic clock: it starts once per page (a refresh gives no time back),
  // follows the clock however late the ticks come, reads 00:00 at its end, and stops when the
  // exam is submitted.
  void countdown() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    auto* chip = host_->find<QWidget>("chipTimer");
    QCOMPARE(chip->accessibleName(), QStringLiteral("02:00"));
    g_now += 1000;
    c->tick();
    QCOMPARE(chip->accessibleName(), QStringLiteral("01:59"));
    g_now += 30'500;  // a late tick still reads the clock
    c->tick();
    QCOMPARE(chip->accessibleName(), QStringLiteral("01:29"));
    testing::run(c->refreshExam());
    QCOMPARE(c->remainingSeconds.peek(), 89);
    g_now += 200'000;
    c->tick();
    QCOMPARE(chip->accessibleName(), QStringLiteral("00:00"));
    QVERIFY(!c->isCountingDown.peek());
    // At zero the exam stays open.
    for (int i = 0; i < 4; ++i) c->selectAnswer(i, "1");
    QVERIFY(c->canSubmit());
    QVERIFY(api_.requestsTo(path("ExamLog"), currentToken).isEmpty());
  }
  void countdownStopsWhenSubmitted() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    for (int i = 0; i < 4; ++i) c->selectAnswer(i, "1");
    testing::run(c->submitAnswers());
    QVERIFY(c->isSubmitted.peek());
    g_now += 10'000;
    c->tick();
    QCOMPARE(c->remainingSeconds.peek(), 120);
    QVERIFY(!c->isCountingDown.peek());
    QVERIFY(!static_cast<QObject*>(host_->find<QWidget>("chipTimer"))->property("dummy").isValid());
  }

  // A card is painted reading in its row's direction: a painter reads left to right unless told,
  // which puts the colon that ends "... هو:" at the right-hand end of an Arabic heading.
  void cardsReadInTheirDirection() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    auto* list = host_->find<framework::ListView>("questionList");
    const auto* delegate = static_cast<QuestionCardDelegate*>(list->itemDelegate());
    QImage image(list->viewport()->width(), 400, QImage::Format_ARGB32_Premultiplied);
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
      QPainter painter(&image);
      painter.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
      QStyleOptionViewItem option;
      option.rect = image.rect();
      option.direction = direction;
      delegate->paintRow(painter, c->questionRows.peek()[0], option);
      QCOMPARE(painter.layoutDirection(), direction);
    }
  }

  // A student answers by clicking options, submits, reads the result and reviews the answers.
  void answerSubmitAndReview() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}, {"examName", "اختبار"}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    auto* list = host_->find<framework::ListView>("questionList");
    auto* submit = host_->find<QAbstractButton>("examSubmit");
    QCOMPARE(submit->text(), QStringLiteral("إرسال الأجوبة"));
    // A press before every question has an answer asks for them.
    testing::click(submit);
    QTRY_VERIFY(host_->find<QWidget>("examInfoDialog"));
    QCOMPARE(host_->find<QLabel>("infoMessage")->text(), QStringLiteral("أجب عن جميع الأسئلة قبل الإرسال."));
    testing::click(host_->find<QAbstractButton>("infoClose"));
    QTRY_VERIFY(!framework::isDialogOpen());
    // Options 1, 2, 3 and 1: three right.
    const QStringList picks{"1", "2", "3", "1"};
    for (int i = 0; i < 4; ++i) {
      list->scrollToRow(i);
      QApplication::processEvents();
      const QRect card = list->visualRect(list->model()->index(i, 0));
      // The middle of the option tile with the chosen key, found as the student would aim.
      auto* delegate = static_cast<QuestionCardDelegate*>(list->itemDelegate());
      const QuestionRow& row = c->questionRows.peek()[std::size_t(i)];
      QPoint point;
      for (int y = card.top(); y < card.bottom() && point.isNull(); y += 2) {
        const QPoint candidate(card.center().x(), y);
        const std::optional<QString> key =
            delegate->optionAt(row, card, list->layoutDirection(), QPointF(candidate));
        if (key && *key == picks[i]) point = candidate + QPoint(0, 6);
      }
      QVERIFY2(!point.isNull(), qPrintable(QString::number(i)));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    }
    QCOMPARE(c->answers.peek().values(), picks);
    QTRY_COMPARE(submit->text(), QStringLiteral("إرسال الأجوبة"));
    QVERIFY(c->canSubmit());
    testing::click(submit);
    QTRY_VERIFY(host_->find<QWidget>("examResultDialog"));
    QCOMPARE(host_->find<QLabel>("resultScore")->text(), QStringLiteral("علامتك: 3 من 4"));
    QCOMPARE(host_->find<QLabel>("resultMessage")->text(), QStringLiteral("تم حفظ نتيجتك بنجاح"));
    const QJsonObject body = api_.requestsTo(path("ExamLog"), currentToken)[0].json().toObject();
    QCOMPARE(body, (QJsonObject{{"EXAM_ID", 5}, {"EXAM_MARK", 3}}));
    testing::click(host_->find<QAbstractButton>("resultClose"));
    QTRY_VERIFY(!framework::isDialogOpen());
    // Review mode: the banner, the verdicts, and answers that no longer change.
    QVERIFY(host_->find<QWidget>("reviewBanner")->isVisible());
    QCOMPARE(submit->text(), QStringLiteral("تم التسليم"));
    const auto& rows = c->questionRows.peek();
    QVERIFY(rows[0].submitted);
    QCOMPARE(rows[3].correct, std::optional<QString>("4"));
    QVERIFY(QuestionCardDelegate::isCorrect(rows[0]));
    QVERIFY(!QuestionCardDelegate::isCorrect(rows[3]));
    QCOMPARE(QuestionCardDelegate::keyToText(rows[3], rows[3].correct), QStringLiteral("د"));
    QCOMPARE(QuestionCardDelegate::headingOf(rows[3].index, rows[3]), QStringLiteral("س4: سؤال 4"));
    c->selectAnswer(3, "4");
    QCOMPARE(c->answers.peek().value(3), QStringLiteral("1"));
    // A press now says the page is in review mode; nothing more is sent.
    testing::click(submit);
    QTRY_VERIFY(host_->find<QWidget>("examInfoDialog"));
    QCOMPARE(host_->find<QLabel>("infoTitle")->text(), QStringLiteral("تم التسليم مسبقاً"));
    testing::run(c->submitAnswers());
    QCOMPARE(api_.requestsTo(path("ExamLog"), currentToken).size(), 1);
    // A refresh keeps review mode and the answers.
    framework::closeDialog();
    testing::run(c->refreshExam());
    QVERIFY(c->isSubmitted.peek());
    QCOMPARE(c->answers.peek().size(), 4);
  }

  // A refused mark: the error dialog, the answers kept, no review mode, and a second try.
  void failedMark() {
    api_.setResponse("POST", path("ExamLog"), answerOf(500, ""));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    for (int i = 0; i < 4; ++i) c->selectAnswer(i, "4");
    testing::run(c->submitAnswers());
    QTRY_VERIFY(host_->find<QWidget>("examInfoDialog"));
    QCOMPARE(host_->find<QLabel>("infoTitle")->text(), QStringLiteral("خطأ"));
    QCOMPARE(host_->find<QLabel>("infoMessage")->text(), QStringLiteral("حدث خطأ أثناء الاتصال (500)"));
    QVERIFY(!c->isSubmitted.peek());
    QCOMPARE(c->answers.peek().size(), 4);
    framework::closeDialog();
    api_.setResponse("POST", path("ExamLog"), CannedResponse::envelope(true, ""));
    testing::run(c->submitAnswers());
    QVERIFY(c->isSubmitted.peek());
    QCOMPARE(c->score.peek(), 1);
  }

  // While the mark is on its way: answers and refresh are locked and a second press does nothing,
  // so the review matches the mark that was sent.
  void lockedWhileSending() {
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    for (int i = 0; i < 4; ++i) c->selectAnswer(i, "1");
    api_.hold(true);
    auto* submit = host_->find<QAbstractButton>("examSubmit");
    testing::click(submit);
    QTRY_COMPARE(api_.heldCount(), 1);
    QCOMPARE(submit->text(), QStringLiteral("جارٍ الإرسال..."));
    testing::click(submit);
    c->selectAnswer(1, "2");
    testing::click(host_->find<QAbstractButton>("examRefresh"));
    QTest::qWait(50);
    QCOMPARE(api_.heldCount(), 1);
    QCOMPARE(c->answers.peek().value(1), QStringLiteral("1"));
    api_.hold(false);
    api_.releaseHeld();
    QTRY_VERIFY(c->isSubmitted.peek());
    QCOMPARE(api_.requestsTo(path("ExamLog"), currentToken).size(), 1);
    QCOMPARE(api_.requestsTo(path("GetQuestionExam")).size(), 1);
    QCOMPARE(c->score.peek(), 1);
  }

  // A reload with other questions clears the answers; with the same ones it keeps them and the
  // list keeps its place. No questions: the empty view, and submitting says so.
  void reloads() {
    api_.setResponse("GET", path("GetQuestionExam"), examOf(40));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    auto* list = host_->find<framework::ListView>("questionList");
    list->scrollToRow(20);
    QApplication::processEvents();
    const int offset = list->verticalScrollBar()->value();
    QVERIFY(offset > 0);
    c->selectAnswer(0, "2");
    testing::run(c->refreshExam());
    QCOMPARE(c->answers.peek().size(), 1);
    QCOMPARE(list->verticalScrollBar()->value(), offset);
    api_.setResponse("GET", path("GetQuestionExam"), examOf(3));
    testing::run(c->refreshExam());
    QVERIFY(c->answers.peek().isEmpty());
    for (int i = 0; i < 3; ++i) c->selectAnswer(i, "1");
    QVERIFY(c->isAllAnswered());
    api_.setResponse("GET", path("GetQuestionExam"), CannedResponse::envelope(true, "", QJsonObject{}));
    testing::run(c->refreshExam());
    QCOMPARE(host_->find<QStackedWidget>("examBody")->currentWidget()->objectName(), QString("examEmptyView"));
    testing::run(c->submitAnswers());
    QTRY_VERIFY(host_->find<QWidget>("examInfoDialog"));
    QCOMPARE(host_->find<QLabel>("infoMessage")->text(), QStringLiteral("لا توجد أسئلة لإرسالها."));
  }

  // A failed load shows the error view with the fixed text (never an exam from an error page);
  // its retry loads the exam.
  void failedLoad() {
    api_.setResponse("GET", path("GetQuestionExam"), answerOf(502, "<html>Bad gateway</html>"));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    auto* body = host_->find<QStackedWidget>("examBody");
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("examErrorView"));
    QCOMPARE(host_->find<QLabel>("examErrorText")->text(), StudentCourses::kQuestionsFailed);
    QVERIFY(!c->exam.peek());
    api_.setResponse("GET", path("GetQuestionExam"), examOf(2));
    testing::click(host_->find<QAbstractButton>("examRetry"));
    QTRY_COMPARE(body->currentWidget()->objectName(), QString("examView"));
  }

  // The student leaves while the questions load, or while the mark is sent: nothing is shown
  // afterwards.
  void leaveDuringEachWait_data() {
    QTest::addColumn<bool>("submitting");
    QTest::newRow("questions") << false;
    QTest::newRow("mark") << true;
  }
  void leaveDuringEachWait() {
    QFETCH(bool, submitting);
    if (submitting) {
      Router::instance().open(Routes::examScreen, {{"examId", 5}});
      auto* c = Registry::find<ExamScreenController>();
      QTRY_VERIFY(c->exam.peek().has_value());
      for (int i = 0; i < 4; ++i) c->selectAnswer(i, "1");
      api_.hold(true);
      testing::click(host_->find<QAbstractButton>("examSubmit"));
    } else {
      api_.hold(true);
      Router::instance().open(Routes::examScreen, {{"examId", 5}});
    }
    QTRY_COMPARE(api_.heldCount(), 1);
    testing::click(host_->find<QAbstractButton>("examBack"));
    QCOMPARE(Router::instance().currentRoute(), QString("/testHost"));
    api_.hold(false);
    api_.releaseHeld();
    QTest::qWait(100);
    QVERIFY(!framework::isDialogOpen());
    QCOMPARE(testing::barTexts(), QStringList());
  }

  // Resizes and a language change keep the page: the same list, its place, the answers and the
  // time left. A tick of the countdown repaints the chip and not the list.
  void keptThroughResizeAndLanguage() {
    api_.setResponse("GET", path("GetQuestionExam"), examOf(30));
    Router::instance().open(Routes::examScreen, {{"examId", 5}});
    auto* c = Registry::find<ExamScreenController>();
    QTRY_VERIFY(c->exam.peek().has_value());
    auto* list = host_->find<framework::ListView>("questionList");
    c->selectAnswer(0, "3");
    c->selectAnswer(7, "2");
    g_now += 5000;
    c->tick();
    list->scrollToRow(6);
    QApplication::processEvents();
    const int row = list->indexAt(QPoint(10, 10)).row();

    host_->window()->resize(1024, 640);
    framework::ScreenScaler::setSize(QSizeF(1024, 640));
    QApplication::processEvents();
    framework::Translations::setLocale(framework::LocaleId{"en", {}});
    QApplication::processEvents();
    QCOMPARE(host_->find<framework::ListView>("questionList"), list);
    QCOMPARE(list->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(c->answers.peek().value(7), QStringLiteral("2"));
    QCOMPARE(c->remainingSeconds.peek(), 115);
    QCOMPARE(list->indexAt(QPoint(10, 10)).row(), row);
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    host_->window()->resize(1280, 720);
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
    QApplication::processEvents();

    // One tick: the chip repaints, the list does not.
    int listPaints = 0;
    int chipPaints = 0;
    PaintCounter listCounter(list->viewport(), &listPaints);
    PaintCounter chipCounter(host_->find<QWidget>("chipTimer"), &chipPaints);
    QTest::qWait(50);
    listPaints = chipPaints = 0;
    g_now += 1000;
    c->tick();
    QTRY_VERIFY(chipPaints > 0);
    QTest::qWait(50);
    QCOMPARE(listPaints, 0);
  }

 private:
  class PaintCounter : public QObject {
   public:
    PaintCounter(QWidget* widget, int* count) : widget_(widget), count_(count) {
      widget->installEventFilter(this);
    }
    ~PaintCounter() override {
      if (widget_) widget_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*count_;
      return false;
    }

   private:
    QPointer<QWidget> widget_;
    int* count_;
  };

  FakeStudentApi api_;
  int student_ = 0;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<testing::PageHost> host_;
};

QTEST_MAIN(ExamPageTest)
#include "exam_page_test.moc"
