// One side of the course list benchmark, in a process of its own so that its resident memory is
// its own: `bench_course_list ours|reference COURSES [REPEATS]` prints one line
//   RESULT <side> <courses> <keystroke ms median> <search ms median> <resident KiB>
// "ours" is the "My courses" page (CoursesScreen over CoursesScreenController) with COURSES
// courses in a 1280 x 720 window: a keystroke in its search field (the query follows the field),
// and a keystroke followed by Enter (the search: the first match is marked and scrolled to),
// each timed until the list has been painted again. "reference" is a bare QListView over a
// QSortFilterProxyModel filtering the same titles in a window of the same size: a keystroke
// filters the list, timed until the list has been painted again. Run under a display.

#include "config/routes.h"
#include "core/localization/app_translation.h"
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

// Paints of a widget, counted.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Sends the keystroke of one character (any script) to the field.
void type(QWidget* field, const QString& text, int key = Qt::Key_unknown) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
  QApplication::sendEvent(field, &release);
}

// Runs the event loop until the list has painted again (or a second has gone by).
void waitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer limit;
  limit.start();
  while (counter.paints == before && limit.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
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
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The searched-for title of a repeat: its text but the last character is typed beforehand.
QString queryOf(int repeat, int courses) {
  const int target = (repeat * 7919 + 13) % courses;
  return QStringLiteral("الوحدة ") + QString::number(target);
}

void ours(int courses, int repeats) {
  QWidget window;
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  framework::Translations::addTables(AppTranslations::keys());
  layout->addWidget(new framework::AppRoot(framework::AppConfig{"Tamrel", "GE_SS_Two"}));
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
  PaintCounter listPaints;
  list->viewport()->installEventFilter(&listPaints);
  PaintCounter fieldPaints;
  field->installEventFilter(&fieldPaints);

  std::vector<double> keystroke, search;
  for (int r = 0; r < repeats; ++r) {
    const QString query = queryOf(r, courses);
    // Untimed: the field holds the query but its last character, no match is marked.
    field->setText(query.chopped(1));
    c->clearQuery();
    c->setQuery(field->text());
    settle(30);

    // A keystroke: the query follows the field (the page shows the clear button).
    int before = fieldPaints.paints;
    QElapsedTimer timer;
    timer.start();
    type(field, query.right(1));
    waitForPaint(fieldPaints, before);
    keystroke.push_back(timer.nsecsElapsed() / 1e6);

    // The search: Enter marks the first match and starts scrolling to it.
    before = listPaints.paints;
    timer.restart();
    type(field, QStringLiteral("\r"), Qt::Key_Return);
    waitForPaint(listPaints, before);
    search.push_back(timer.nsecsElapsed() / 1e6);
    settle(450);  // the scroll's animation runs out
  }
  std::printf("RESULT ours %d %.3f %.3f %ld\n", courses, median(keystroke), median(search),
              residentKiB());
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
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  list->setModel(&proxy);
  list->setUniformItemSizes(true);
  QObject::connect(field, &QLineEdit::textChanged, &proxy,
                   [&proxy](const QString& text) { proxy.setFilterFixedString(text.trimmed()); });
  layout->addWidget(field);
  layout->addWidget(list, 1);
  window.setLayoutDirection(Qt::RightToLeft);
  window.show();
  settle(300);

  PaintCounter listPaints;
  list->viewport()->installEventFilter(&listPaints);
  std::vector<double> keystroke;
  for (int r = 0; r < repeats; ++r) {
    const QString query = queryOf(r, courses);
    field->setText(query.chopped(1));
    settle(30);
    const int before = listPaints.paints;
    QElapsedTimer timer;
    timer.start();
    type(field, query.right(1));
    waitForPaint(listPaints, before);
    keystroke.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("RESULT reference %d %.3f %.3f %ld\n", courses, median(keystroke), median(keystroke),
              residentKiB());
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
