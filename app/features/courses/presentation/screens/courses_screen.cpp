#include "courses_screen.h"

#include "config/routes.h"

#include "../controllers/courses_screen_controller.h"
#include "../widgets/course_list_page.h"

#include "core/utils/is_arabic.h"

#include <framework/frames.h>
#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QPointer>

namespace {

CourseCardData cardOf(const CoursesScreenController* c, const CourseItemVM& item) {
  const int row = int(&item - c->courses.peek().data());
  CourseCardData card = courseCardOf(item.name, item.teacher, item.subject, item.track);
  card.isFavourite = c->favouriteIds.peek().contains(item.id);
  card.isBusy = c->favouriteBusyIds.peek().contains(item.id);
  card.isHighlighted = c->highlightedIndex.peek() == row;
  return card;
}

}  // namespace

CoursesScreen::CoursesScreen(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
  auto* c = framework::Registry::find<CoursesScreenController>();

  CourseListPageSpec spec;
  spec.objectName = QStringLiteral("coursesScreen");
  spec.title = [] { return framework::tr(QStringLiteral("my_courses")); };
  // Back to a fresh dashboard, also when this page is itself a dashboard tab.
  spec.back = [] { framework::Router::instance().clearAndOpen(Routes::dashboardScreen); };
  spec.maxBodyWidth = 420;
  spec.cardKind = CourseCardKind::MyCourses;
  spec.isLoading = [c] { return c->isLoading(); };
  spec.errorText = [c] { return c->errorText(); };
  spec.query = [c] { return c->query(); };
  spec.emptyText = [] { return framework::tr(QStringLiteral("there_are_no_courses_currently")); };
  spec.retryText = [] { return framework::tr(QStringLiteral("try_again")); };
  spec.list = framework::listView(
      c->courses, new CourseCardDelegate<CourseItemVM>(
                      [c](const CourseItemVM& item) { return cardOf(c, item); },
                      CourseCardKind::MyCourses));
  spec.rowCount = [c] { return c->courses.size(); };
  spec.cardState = [c] { c->favouriteIds(); };
  spec.highlighted = [c] { return c->highlightedIndex(); };
  spec.anyBusy = [c] { return !c->favouriteBusyIds().isEmpty(); };
  spec.setQuery = [c](const QString& text) { c->setQuery(text); };
  spec.clearQuery = [c] { c->clearQuery(); };
  spec.findAndScroll = [c] { c->findAndScroll(); };
  spec.retry = [c] { framework::spawn(c->fetchCourses(), QStringLiteral("loading the courses")); };
  spec.click = [c](int row, bool onHeart) {
    const CourseItemVM item = c->courses.peek().at(std::size_t(row));
    if (onHeart) {
      framework::spawn(c->toggleFavourite(item), QStringLiteral("a favourite course"));
    } else {
      c->openCourse(item);
    }
  };
  spec.scroll = c->scrollController;
  buildCourseListPage(this, std::move(spec));
}

void CoursesScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the frame that shows the page, the complete-profile prompt may be due; the
  // controller's own flag keeps it to once.
  auto* c = framework::Registry::find<CoursesScreenController>();
  framework::Frames::onNextFrame(c->whileOpen([c] {
    framework::spawn(c->maybeShowCompleteProfilePopup(), QStringLiteral("the profile prompt"));
  }));
}
