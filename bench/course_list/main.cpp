// One side of the course list benchmark, in a process of its own so that its resident memory is
// its own: `bench_course_list ours|reference COURSES [REPEATS]` prints one line
//   RESULT <side> <courses> <Enter ms median> <min> <max> <resident KiB> [<glide ms> <frame ms>]
// Both sides do the same work: with a query in the search field, Enter finds the first matching
// course, marks it and scrolls it into view, timed until the event loop has painted the list. "ours"
// is the "My courses" page (CoursesScreen over CoursesScreenController) with COURSES courses in a
// 1280 x 720 window; its scroll then glides to the match in 420 ms, which is timed on its own (the
// last paint of the glide, and its longest frame) and added to its line. "reference" is a
// QListView of the same titles in a window of the same size, whose Enter filters a
// QSortFilterProxyModel over them for the first match, selects it and scrolls to it. Run under a
// display.

#include "config/routes.h"
#include "paints.h"
#include "core/localization/app_translation.h"
#include "../support/app_window.h"
#include "core/utils/assets.h"
#include "features/courses/presentation/bindings/courses_binding.h"
#include "features/courses/presentation/controllers/courses_screen_controller.h"
#include "features/courses/presentation/screens/courses_screen.h"

#include <framework/app_root.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/translations.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QVariantAnimation>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QStringList kSubjects{"الرياضيات", "الفيزياء", "الكيمياء", "الأحياء", "اللغة العربية",
                            "اللغة الإنجليزية", "التربية الإسلامية", "تاريخ الأردن", "الجغرافيا",
                            "علوم الأرض", "الثقافة المالية", "الحاسوب"};
const QStringList kTeachers{"أ. خالد العمري", "أ. محمود الخطيب", "أ. رنا حدّاد", "أ. سمر النجار"};

QString titleOf(int i) { return kSubjects[i % kSubjects.size()] + " – الوحدة " + QString::number(i); }

// Sends the keystroke of one character (any script) to the field.
void type(QWidget* field, const QString& text, int key = Qt::Key_unknown) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
  QApplication::sendEvent(field, &release);
}

void settle(int ms = 50) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `extra`: figures of the side's own after the common ones (ours: the glide's).
void report(const char* side, int courses, std::vector<double> ms, const QString& extra = {}) {
  std::sort(ms.begin(), ms.end());
  std::printf("RESULT %s %d %.3f %.3f %.3f %ld%s\n", side, courses, ms[ms.size() / 2], ms.front(),
              ms.back(), residentKiB(), qPrintable(extra));
}

// The query of a repeat: a title somewhere in the list.
QString queryOf(int repeat, int courses) {
  const int target = (repeat * 7919 + 13) % courses;
  return QStringLiteral("الوحدة ") + QString::number(target);
}

void ours(int courses, int repeats) {
  QWidget window;
  bench::makeAppWindow(window);
  framework::Router::instance().setPages(
      {framework::route<CoursesScreen, CoursesBinding>(Routes::coursesScreen)});
  // No service: the page's own load fails at once, then the courses are put in place.
  qputenv("TAMREL_API_BASE_URL", "http://127.0.0.1:1");
  window.show();
  framework::Router::instance().open(Routes::coursesScreen);
  auto* c = framework::Registry::find<CoursesScreenController>();
  while (c->isLoading.peek()) settle(10);
  std::vector<CourseItemVM> items;
  items.reserve(std::size_t(courses));
  for (int i = 0; i < courses; ++i) {
    items.push_back(CourseItemVM{i + 1, titleOf(i), kSubjects[i % kSubjects.size()],
                                 kTeachers[i % kTeachers.size()], {}, {}});
  }
  c->errorText.set(std::nullopt);
  c->courses.reset(std::move(items));
  c->favouriteIds.set({1, 3, 5});
  settle(300);

  auto* field = window.findChild<QLineEdit*>(QStringLiteral("courseSearchField"));
  auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("courseList"));
  bench::PaintCounter listPaints;
  list->viewport()->installEventFilter(&listPaints);

  std::vector<double> enter, glideEnd, worstFrame;
  for (int r = 0; r < repeats; ++r) {
    // Untimed: the field holds the query, as typed.
    field->setText(queryOf(r, courses));
    c->setQuery(field->text());
    settle(30);

    // The search: Enter marks the first match and scrolls to it.
    const int before = listPaints.paints;
    QElapsedTimer timer;
    timer.start();
    type(field, QStringLiteral("\r"), Qt::Key_Return);
    bench::waitForPaint(listPaints, before);
    enter.push_back(timer.nsecsElapsed() / 1e6);
    // The glide that follows, frame by frame, until the match is painted at its place: the time
    // of its last paint and the longest time between two paints.
    double last = enter.back(), worst = 0;
    int seen = listPaints.paints;
    auto gliding = [c] {
      return c->scrollController->findChild<QVariantAnimation*>(QStringLiteral("courseListScroll"));
    };
    QElapsedTimer quiet;
    quiet.start();
    while (gliding() || quiet.elapsed() < 60) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (listPaints.paints != seen) {
        seen = listPaints.paints;
        const double now = timer.nsecsElapsed() / 1e6;
        worst = std::max(worst, now - last);
        last = now;
        quiet.restart();
      }
      if (timer.elapsed() > 3000) break;
    }
    glideEnd.push_back(last);
    worstFrame.push_back(worst);
  }
  report("ours", courses, enter,
         QStringLiteral(" %1 %2").arg(median(glideEnd), 0, 'f', 3).arg(median(worstFrame), 0, 'f', 3));
}

void reference(int courses, int repeats) {
  QWidget window;
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit;
  auto* list = new QListView;
  QStringList titles;
  titles.reserve(courses);
  for (int i = 0; i < courses; ++i) titles << titleOf(i);
  QStringListModel model(titles);
  list->setModel(&model);
  list->setUniformItemSizes(true);
  QSortFilterProxyModel matches;
  matches.setSourceModel(&model);
  matches.setFilterCaseSensitivity(Qt::CaseInsensitive);
  QObject::connect(field, &QLineEdit::returnPressed, list, [&] {
    matches.setFilterFixedString(field->text().trimmed());
    if (matches.rowCount() == 0) return;
    const QModelIndex first = matches.mapToSource(matches.index(0, 0));
    list->setCurrentIndex(first);
    list->scrollTo(first, QAbstractItemView::PositionAtTop);
  });
  layout->addWidget(field);
  layout->addWidget(list, 1);
  window.setLayoutDirection(Qt::RightToLeft);
  window.show();
  settle(300);

  bench::PaintCounter listPaints;
  list->viewport()->installEventFilter(&listPaints);
  std::vector<double> enter;
  for (int r = 0; r < repeats; ++r) {
    field->setText(queryOf(r, courses));
    settle(30);
    const int before = listPaints.paints;
    QElapsedTimer timer;
    timer.start();
    type(field, QStringLiteral("\r"), Qt::Key_Return);
    bench::waitForPaint(listPaints, before);
    enter.push_back(timer.nsecsElapsed() / 1e6);
    settle(30);
  }
  report("reference", courses, enter);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_course_list ours|reference COURSES [REPEATS]\n");
    return 2;
  }
  const QString side = QString::fromLatin1(argv[1]);
  const int courses = std::max(1, atoi(argv[2]));
  const int repeats = argc > 3 ? std::max(1, atoi(argv[3])) : 21;
  if (qEnvironmentVariableIsEmpty("TAMREL_ASSETS_ROOT")) setAssetsRoot(QStringLiteral(TAMREL_SOURCE_DIR));
  loadBundledFonts();
  if (side == u"ours") {
    ours(courses, repeats);
  } else {
    reference(courses, repeats);
  }
  std::fflush(stdout);
  return 0;
}
