// The course page's benchmarks, in one process: `bench_course_details [RUNS] [decode|paint
// [rounds]]` (both halves without the second argument; "rounds" lists every round) prints
//   decode: models <median> ms (<min>-<max>), bare QJsonDocument <median> ms (<min>-<max>), ratio
//   first paint: 2000 lessons <median> ms (<min>-<max>), 20 lessons <median> ms (<min>-<max>), ratio
// Decode: the same 5 MB "GetCourseDetails" answer, parsed by QJsonDocument alone, and parsed and
// read into CourseDetails (every unit, chapter and lesson model), the two alternating after one
// warm-up round of each.
// First paint: the course page opened on its route in a 1280 x 720 window against the local fake
// Student API answering "GetCourseDetails" with the course, timed from the route's opening until
// the syllabus list has painted with the course loaded (a paint the event loop makes of its own
// accord, counted on the list's viewport); courses of 2,000 and of 20 lessons alternate. The page
// asks "GetCourseDetails" twice (the course, then its ratings) and leaves its placeholders once
// both are read; the median moment of each step is printed under the figures. Run under a display.

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "core/utils/assets.h"
#include "features/courses/data/models/course_details.h"
#include "features/courses/presentation/bindings/course_details_binding.h"
#include "features/courses/presentation/controllers/course_details_screen_controller.h"
#include "features/courses/presentation/screens/course_details_screen.h"

#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include "fake_student_api.h"

#include "../support/app_window.h"
#include "../support/paints.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
  double median, min, max;
};

Figures figures(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A course of `units` units of `chapters` chapters of `lessons` lessons each.
QByteArray courseAnswer(int units, int chapters, int lessons) {
  QJsonArray content;
  int id = 1;
  for (int u = 0; u < units; ++u) {
    QJsonArray unitChapters;
    for (int c = 0; c < chapters; ++c) {
      QJsonArray videos;
      for (int l = 0; l < lessons; ++l, ++id) {
        videos.append(QJsonObject{
            {"VideoName", QStringLiteral("الدرس %1: شرح المفاهيم الأساسية وحل الأمثلة").arg(id)},
            {"VIdeoDuration", 240 + id % 1500},
            {"VideoIsComplete", id % 3 == 0 ? 1 : 0},
            {"VideoCdn", QStringLiteral("3f6c2a8e-5b1d-4e7a-9c0f-%1").arg(id, 12, 10, QLatin1Char('0'))},
            {"VIdeoType", id % 4 == 3 ? "Y" : "HLS"},
            {"VideoId", id}});
      }
      unitChapters.append(QJsonObject{{"CHapterName", QStringLiteral("الفصل %1").arg(c + 1)},
                                      {"CourseVideos", videos}});
    }
    content.append(QJsonObject{{"UnitName", QStringLiteral("الوحدة %1").arg(u + 1)},
                               {"CHapterNumber", u + 1},
                               {"AllDurationUnit", "1:02:03"},
                               {"CourseChapter", unitChapters}});
  }
  QJsonArray reviews;
  for (int r = 0; r < 20; ++r)
    reviews.append(QJsonObject{{"RateNumber", 1 + r % 5}, {"DateRate", "2025-03-01"},
                               {"TextRate", "شرح ممتاز وواضح، استفدت كثيراً من الأمثلة المحلولة."}});
  const QJsonObject payload{
      {"CourseName", "الرياضيات – الفصل الأول"},
      {"CourseSubject", "الرياضيات"},
      {"CourseDescription", "دورة شاملة"},
      {"CourseContent", content},
      {"CourseRating", QJsonObject{{"OneStar", 1}, {"TowStar", 2}, {"ThreeStar", 3}, {"FourStar", 4},
                                   {"FiveStar", 5}, {"GetRatingCourse", reviews}}},
      {"InstructorCourse", QJsonObject{{"InstructorName", "أ. خالد العمري"}}}};
  return QJsonDocument(QJsonObject{{"status", true}, {"resultmessage", "ok"}, {"payload", payload}})
      .toJson(QJsonDocument::Compact);
}

void decode(int runs) {
  // About 5 MB: 25 units of 10 chapters of 96 lessons.
  const QByteArray bytes = courseAnswer(25, 10, 96);
  std::vector<double> models, bare;
  // The first round of each side pays for the allocator's first growth; it is not counted.
  for (int r = -1; r < runs; ++r) {
    QElapsedTimer timer;
    timer.start();
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
    const double bareMs = timer.nsecsElapsed() / 1e6;
    if (!parsed.isObject()) std::abort();

    timer.restart();
    const CourseDetails model = CourseDetails::fromJson(QJsonDocument::fromJson(bytes).object());
    const double modelsMs = timer.nsecsElapsed() / 1e6;
    if (!model.payload || model.payload->courseContent->size() != 25) std::abort();
    if (r < 0) continue;
    bare.push_back(bareMs);
    models.push_back(modelsMs);
  }
  const Figures m = figures(models), b = figures(bare);
  std::printf("decode %.1f MB: models %.1f ms (%.1f-%.1f), bare QJsonDocument %.1f ms (%.1f-%.1f), "
              "ratio %.2f\n",
              bytes.size() / 1e6, m.median, m.min, m.max, b.median, b.min, b.max, m.median / b.median);
  std::fflush(stdout);
}

// Counts the paints of a page's syllabus list made while its controller is not loading: the
// paints of the loaded course.
class LoadedPaints : public bench::PaintCounter {
 public:
  explicit LoadedPaints(const CourseDetailsScreenController* controller) : controller_(controller) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !controller_->isLoading.peek()) ++paints;
    return false;
  }

 private:
  const CourseDetailsScreenController* controller_;
};

void firstPaint(int runs, bool showRounds) {
  FakeStudentApi api;
  if (!api.start()) {
    std::fprintf(stderr, "no local port for the fake Student API\n");
    std::abort();
  }
  qputenv("TAMREL_API_BASE_URL", api.baseUrl().toUtf8());
  const QByteArray large = courseAnswer(10, 10, 20);  // 2,000 lessons
  const QByteArray small = courseAnswer(2, 2, 5);     // 20 lessons
  const QByteArray* body = &large;
  QElapsedTimer timer;
  std::vector<double> asked;  // when each "GetCourseDetails" of the round reached the server
  api.addOperation("GET", FakeStudentApi::Family::Student, QStringLiteral("GetCourseDetails"),
                   [&body, &timer, &asked](const RecordedRequest&) {
                     asked.push_back(timer.nsecsElapsed() / 1e6);
                     CannedResponse response;
                     response.body = *body;
                     return response;
                   });

  QWidget window;
  loadBundledFonts();
  bench::makeAppWindow(window);
  framework::Router& router = framework::Router::instance();
  router.setPages(
      {framework::route<QWidget>(QStringLiteral("/testHost")),
       framework::route<CourseDetailsScreen, CourseDetailsBinding>(Routes::courseDetailsScreen)});
  window.show();
  router.open(QStringLiteral("/testHost"));
  settle(300);

  // The moments of each counted round, from the route's opening, per course size.
  struct Round {
    double detailsAsked = 0;   // the details request reached the server
    double detailsRead = 0;    // the course is read and its syllabus built (`details` set)
    double ratingsAsked = 0;   // the ratings refresh reached the server
    double loaded = 0;         // the ratings are read: the page leaves its placeholders
    double painted = 0;        // the syllabus list painted with the course: pixels on screen
  };
  std::vector<Round> rounds[2];
  // One warm-up round of each course (fonts, icons, the connection), then the counted rounds.
  for (int r = -2; r < 2 * runs; ++r) {
    const bool isLarge = r % 2 == 0;
    body = isLarge ? &large : &small;
    asked.clear();
    timer.start();
    if (!router.open(Routes::courseDetailsScreen, {{"courseId", 101}})) std::abort();
    auto* c = framework::Registry::find<CourseDetailsScreenController>();
    // The list of the page just opened: the pages closed before it are gone (see below).
    auto* list = router.currentPage()->findChild<QAbstractItemView*>(QStringLiteral("syllabusList"));
    if (!c || !list) std::abort();
    LoadedPaints paints(c);
    list->viewport()->installEventFilter(&paints);
    Round round;
    const framework::Subscription onDetails =
        c->details.listen([&](const auto&) { round.detailsRead = timer.nsecsElapsed() / 1e6; });
    const framework::Subscription onLoaded = c->isLoading.listen([&](bool loading) {
      if (!loading) round.loaded = timer.nsecsElapsed() / 1e6;
    });
    bench::waitForPaint(paints, 0, 60000);
    round.painted = timer.nsecsElapsed() / 1e6;
    if (paints.paints == 0 || asked.size() != 2) {
      std::fprintf(stderr, "the course page did not paint its course within 60 s\n");
      std::abort();
    }
    round.detailsAsked = asked[0];
    round.ratingsAsked = asked[1];
    if (r >= 0) {
      rounds[isLarge ? 0 : 1].push_back(round);
      if (showRounds)
        std::printf("  %4d lessons: asked %.1f, read %.1f, ratings asked %.1f, loaded %.1f, "
                    "painted %.1f ms\n",
                    isLarge ? 2000 : 20, round.detailsAsked, round.detailsRead, round.ratingsAsked,
                    round.loaded, round.painted);
    }
    list->viewport()->removeEventFilter(&paints);
    router.back();
    // A page removed from the router is deleted later; without an event loop of its own (exec)
    // that never happens here, so it is done now, and the next round finds only its own page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(100);
  }
  const auto phase = [](const std::vector<Round>& of, double Round::*moment) {
    std::vector<double> values;
    for (const Round& round : of) values.push_back(round.*moment);
    return figures(values);
  };
  const Figures l = phase(rounds[0], &Round::painted), s = phase(rounds[1], &Round::painted);
  std::printf("first paint (fake Student API on 127.0.0.1, 1280 x 720): 2000 lessons %.1f ms "
              "(%.1f-%.1f), 20 lessons %.1f ms (%.1f-%.1f), ratio %.2f\n",
              l.median, l.min, l.max, s.median, s.min, s.max, l.median / s.median);
  // Where the time goes: the median moment of each step, from the route's opening.
  for (int size = 0; size < 2; ++size) {
    std::printf("  %4d lessons, medians: details asked %.1f, course read %.1f, ratings asked %.1f, "
                "loaded %.1f, painted %.1f ms\n",
                size == 0 ? 2000 : 20, phase(rounds[size], &Round::detailsAsked).median,
                phase(rounds[size], &Round::detailsRead).median,
                phase(rounds[size], &Round::ratingsAsked).median,
                phase(rounds[size], &Round::loaded).median,
                phase(rounds[size], &Round::painted).median);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
  setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  const QByteArray half = argc > 2 ? QByteArray(argv[2]) : QByteArray();
  if (half.isEmpty() || half == "decode") decode(runs);
  if (half.isEmpty() || half == "paint") firstPaint(runs, argc > 3 && QByteArray(argv[3]) == "rounds");
  return 0;
}
