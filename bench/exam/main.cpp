// The exam page with an exam of 200 questions, beside a bare QLabel, in one run:
//   bench_exam [RUNS]
// ours: the exam page ("/ExamScreen" with its controller) in a 1280 x 720 window; "first paint"
// is the time from opening the page with the exam's answer in hand to the question list's first
// paint; "tick" is one second of the countdown (the controller's tick on its clock) until the
// timer chip has painted, and it counts what else painted meanwhile.
// reference: a bare QLabel showing the time in a window of the same size; "first paint" from
// showing the window to the label's first paint, "tick" from setText to the label's paint.
// The two sides alternate RUNS times; medians are printed with their min and max. Run it under a
// display (scripts/bench: Xvfb).

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "core/utils/assets.h"
#include "features/exam/presentation/bindings/exam_screen_binding.h"
#include "features/exam/presentation/controllers/exam_screen_controller.h"
#include "features/exam/presentation/screens/exam_screen.h"

#include <framework/app_root.h>
#include <framework/list_view.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kQuestions = 200;
qint64 g_now = 0;

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
};

void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until the counter has seen a paint more than `before` (at most 2 s).
void waitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer limit;
  limit.start();
  while (counter.paints == before && limit.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 1);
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
  int otherPaints = 0;
};

Sample ours(QWidget& window, const GetQuestionExamModel& model) {
  auto& router = framework::Router::instance();
  Sample sample;
  QElapsedTimer timer;
  timer.start();
  router.open(Routes::examScreen, {{QStringLiteral("examId"), 1}});
  auto* c = framework::Registry::find<ExamScreenController>();
  c->applyExam(model);
  auto* list = window.findChild<framework::ListView*>(QStringLiteral("questionList"));
  PaintCounter listPaints(list->viewport());
  waitForPaint(listPaints, 0);
  sample.firstPaint = timer.nsecsElapsed() / 1e6;
  settle(300);

  QWidget* chip = window.findChild<QWidget*>(QStringLiteral("chipTimer"));
  PaintCounter chipPaints(chip);
  PaintCounter pagePaints(router.currentPage());
  const int listBefore = listPaints.paints;
  const int pageBefore = pagePaints.paints;
  g_now += 1000;
  timer.restart();
  c->tick();
  waitForPaint(chipPaints, 0);
  sample.tick = timer.nsecsElapsed() / 1e6;
  settle(50);
  sample.otherPaints = (listPaints.paints - listBefore) + (pagePaints.paints - pageBefore);
  router.back();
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
  waitForPaint(paints, 0);
  sample.firstPaint = timer.nsecsElapsed() / 1e6;
  settle(300);
  const int before = paints.paints;
  timer.restart();
  label->setText(QStringLiteral("89:59"));
  waitForPaint(paints, before);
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
  // No service: the page's own load fails at once; the exam is handed to it as it came.
  qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");

  QWidget window;
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  framework::Translations::addTables(AppTranslations::keys());
  layout->addWidget(new framework::AppRoot(framework::AppConfig{"Tamrel", "GE_SS_Two"}));
  auto* base = new QWidget;
  framework::Router::instance().setPages(
      {framework::route<ExamScreen, ExamscreenBinding>(Routes::examScreen),
       framework::Route{QStringLiteral("/base"), [base] { return base; }, {}}});
  framework::Router::instance().open(QStringLiteral("/base"));
  window.show();
  settle(500);

  const GetQuestionExamModel model = examOf200();
  std::vector<double> ourFirst, ourTick, refFirst, refTick;
  int others = 0;
  ours(window, model);  // warm-up: fonts, icons, caches
  reference();
  for (int r = 0; r < runs; ++r) {
    const Sample a = ours(window, model);
    ourFirst.push_back(a.firstPaint);
    ourTick.push_back(a.tick);
    others += a.otherPaints;
    const Sample b = reference();
    refFirst.push_back(b.firstPaint);
    refTick.push_back(b.tick);
  }
  std::printf("exam page, %d questions, %d runs (median, min - max)\n", kQuestions, runs);
  print("ours: first paint", ourFirst);
  print("ours: one countdown tick", ourTick);
  std::printf("  %-26s %9d\n", "ours: other paints per tick", runs ? others / runs : 0);
  std::printf("reference: a bare QLabel in a window of the same size, updated once a second\n");
  print("reference: first paint", refFirst);
  print("reference: one tick", refTick);
  std::fflush(stdout);
  return 0;
}
