// The exam page with an exam of 200 questions, beside a bare QLabel, in one run:
//   bench_exam [RUNS]
// ours: the exam page ("/ExamScreen" with its controller) in a 1280 x 720 window, its questions
// served by the local fake Student API ("GetQuestionExam" on 127.0.0.1); "first paint" is the time
// from opening the page to the question list's first paint with the exam loaded (a paint the event
// loop makes of its own accord); "tick" is one second of the countdown (the controller's tick on
// its clock) until the timer chip has painted, and it counts what else painted meanwhile.
// reference: a bare QLabel showing the time in a window of the same size; "first paint" from
// showing the window to the label's first paint, "tick" from setText to the label's paint.
// The two sides alternate RUNS times; medians are printed with their min and max. Run it under a
// display (scripts/bench: Xvfb).

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "../support/app_window.h"
#include "core/utils/assets.h"
#include "features/exam/presentation/bindings/exam_screen_binding.h"
#include "features/exam/presentation/controllers/exam_screen_controller.h"
#include "features/exam/presentation/screens/exam_screen.h"

#include "fake_student_api.h"

#include <framework/app_root.h>
#include <framework/list_view.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kQuestions = 200;
qint64 g_now = 0;

class PaintCounter : public QObject {
 public:
  // Counts the widget's paints; with `counts`, only those it says yes to.
  explicit PaintCounter(QWidget* widget, std::function<bool()> counts = {})
      : widget_(widget), counts_(std::move(counts)) {
    widget->installEventFilter(this);
  }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int paints = 0;
  QRegion painted;  // what the counted paints covered, in the widget's coordinates
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && (!counts_ || counts_())) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<bool()> counts_;
};

void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until the counter has seen a paint more than `before`; a paint that does
// not come within 10 s ends the run (a figure of the time limit would mean nothing).
void waitForPaint(const PaintCounter& counter, int before, const char* what) {
  QElapsedTimer limit;
  limit.start();
  while (counter.paints == before) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (limit.elapsed() > 10000) {
      std::fprintf(stderr, "%s did not paint within 10 s\n", what);
      std::exit(1);
    }
  }
}

GetQuestionExamModel examOf200() {
  GetQuestionExamModel model;
  model.status = true;
  GetQuestionExamModel::Payload payload;
  payload.examName = QStringLiteral("امتحان تجريبي طويل");
  payload.totalQuestion = kQuestions;
  payload.examDuration = QStringLiteral("90");
  QList<QuestionExam> questions;
  for (int i = 0; i < kQuestions; ++i) {
    QuestionExam q;
    q.questionText = QStringLiteral("إذا كان مميز المعادلة التربيعية رقم %1 سالباً، فكم حلّاً حقيقياً لها؟").arg(i + 1);
    q.questionANswerOne = QStringLiteral("حلّان حقيقيان مختلفان");
    q.questionANswerTow = QStringLiteral("حلّ حقيقي واحد مكرر");
    q.questionANswerThree = QStringLiteral("لا يوجد حلول حقيقية");
    q.questionANswerFour = QStringLiteral("عدد لا نهائي من الحلول");
    q.questionANswerCorrect = QString::number(i % 4 + 1);
    questions.append(q);
  }
  payload.questionExam = questions;
  model.payload = payload;
  return model;
}

struct Sample {
  double firstPaint = 0;
  double tick = 0;
  int listPaints = 0;      // paints of the question list during the tick
  int pagePaints = 0;      // paints of the page itself (behind the chip, which is not opaque)
  double pageArea = 0;     // the page's painted area over the chip's area
};

Sample ours() {
  auto& router = framework::Router::instance();
  Sample sample;
  QElapsedTimer timer;
  timer.start();
  if (!router.open(Routes::examScreen, {{QStringLiteral("examId"), 1}})) std::exit(1);
  auto* c = framework::Registry::find<ExamScreenController>();
  QWidget* page = router.currentPage();
  auto* list = page->findChild<framework::ListView*>(QStringLiteral("questionList"));
  // The list's paints once the exam is in: its rows on screen.
  PaintCounter listPaints(list->viewport(), [c] { return c->questionRows.peek().size() == kQuestions; });
  waitForPaint(listPaints, 0, "the question list");
  sample.firstPaint = timer.nsecsElapsed() / 1e6;
  settle(300);

  QWidget* chip = page->findChild<QWidget*>(QStringLiteral("chipTimer"));
  PaintCounter chipPaints(chip);
  PaintCounter pagePaints(page);
  const int listBefore = listPaints.paints;
  g_now += 1000;
  timer.restart();
  c->tick();
  waitForPaint(chipPaints, 0, "the timer chip");
  sample.tick = timer.nsecsElapsed() / 1e6;
  settle(50);
  sample.listPaints = listPaints.paints - listBefore;
  sample.pagePaints = pagePaints.paints;
  auto area = [](const QRegion& region) {
    double sum = 0;
    for (const QRect& r : region) sum += double(r.width()) * r.height();
    return sum;
  };
  sample.pageArea = area(pagePaints.painted) / std::max(1.0, area(QRegion(chip->rect())));
  router.back();
  // A removed page is deleted later, which a loop without exec never reaches: do it now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle(100);
  return sample;
}

Sample reference() {
  Sample sample;
  QWidget window;
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("90:00"));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  PaintCounter paints(label);
  QElapsedTimer timer;
  timer.start();
  window.show();
  waitForPaint(paints, 0, "the reference label");
  sample.firstPaint = timer.nsecsElapsed() / 1e6;
  settle(300);
  const int before = paints.paints;
  timer.restart();
  label->setText(QStringLiteral("89:59"));
  waitForPaint(paints, before, "the reference label");
  sample.tick = timer.nsecsElapsed() / 1e6;
  return sample;
}

struct Stat {
  double median, min, max;
};

Stat statOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

void print(const char* what, const std::vector<double>& values) {
  const Stat s = statOf(values);
  std::printf("  %-26s %9.2f ms  (%.2f - %.2f)\n", what, s.median, s.min, s.max);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  if (qEnvironmentVariableIsEmpty("TAMREL_ASSETS_ROOT")) setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  loadBundledFonts();
  ExamScreenController::setClock([] { return g_now; });
  FakeStudentApi api;
  if (!api.start()) {
    std::fprintf(stderr, "no local port for the fake Student API\n");
    return 1;
  }
  const QByteArray exam = QJsonDocument(examOf200().toJson()).toJson(QJsonDocument::Compact);
  api.setResponse("GET", FakeStudentApi::pathOf(FakeStudentApi::Family::Student,
                                                QStringLiteral("GetQuestionExam")),
                  CannedResponse{200, exam});
  qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());

  QWidget window;
  bench::makeAppWindow(window);
  auto* base = new QWidget;
  framework::Router::instance().setPages(
      {framework::route<ExamScreen, ExamscreenBinding>(Routes::examScreen),
       framework::Route{QStringLiteral("/base"), [base] { return base; }, {}}});
  framework::Router::instance().open(QStringLiteral("/base"));
  window.show();
  settle(500);

  std::vector<double> ourFirst, ourTick, refFirst, refTick;
  int listPaints = 0, pagePaints = 0;
  double pageArea = 0;
  ours();  // warm-up: fonts, icons, caches, the connection
  reference();
  for (int r = 0; r < runs; ++r) {
    const Sample a = ours();
    ourFirst.push_back(a.firstPaint);
    ourTick.push_back(a.tick);
    listPaints += a.listPaints;
    pagePaints += a.pagePaints;
    pageArea = std::max(pageArea, a.pageArea);
    const Sample b = reference();
    refFirst.push_back(b.firstPaint);
    refTick.push_back(b.tick);
  }
  std::printf("exam page, %d questions served by the fake Student API on 127.0.0.1, %d runs "
              "(median, min - max)\n",
              kQuestions, runs);
  print("ours: first paint", ourFirst);
  print("ours: one countdown tick", ourTick);
  std::printf("  %-26s %9.2f\n", "ours: list paints per tick", double(listPaints) / runs);
  std::printf("  %-26s %9.2f  (largest area: %.2f x the chip's)\n", "ours: page paints per tick",
              double(pagePaints) / runs, pageArea);
  std::printf("reference: a bare QLabel in a window of the same size, updated once a second\n");
  print("reference: first paint", refFirst);
  print("reference: one tick", refTick);
  std::fflush(stdout);
  return 0;
}
