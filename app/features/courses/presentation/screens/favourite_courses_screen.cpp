#include "favourite_courses_screen.h"

#include "../controllers/favourite_courses_controller.h"
#include "../widgets/course_list_page.h"

#include "core/utils/is_arabic.h"

#include <framework/registry.h>
#include <framework/router.h>
#include <framework/task.h>

FavouriteCoursesScreen::FavouriteCoursesScreen(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
  auto* c = framework::Registry::find<FavouriteCoursesController>();

  CourseListPageSpec spec;
  spec.objectName = QStringLiteral("favouriteCoursesScreen");
  spec.title = [] { return QStringLiteral("الدورات المفضلة"); };
  spec.back = [] { framework::Router::instance().back(); };
  spec.maxBodyWidth = 520;
  spec.cardKind = CourseCardKind::Favourites;
  spec.isLoading = [c] { return c->isLoading(); };
  spec.errorText = [c] { return c->errorText(); };
  spec.query = [c] { return c->query(); };
  spec.emptyText = [] { return QStringLiteral("لا يوجد دورات مفضلة حاليًا"); };
  spec.retryText = [] { return QStringLiteral("إعادة المحاولة"); };
  const auto cardOf = [c](const FavCourseVM& item) {
    const int row = int(&item - c->favourites.peek().data());
    CourseCardData card = courseCardOf(item.courseName, item.teacherName, item.subjectName);
    card.isFavourite = true;
    card.isBusy = c->busyIds.peek().contains(item.courseId);
    card.isHighlighted = c->highlightedIndex.peek() == row;
    return card;
  };
  spec.list = framework::listView(
      c->favourites, new CourseCardDelegate<FavCourseVM>(cardOf, CourseCardKind::Favourites));
  spec.rowCount = [c] { return c->favourites.size(); };
  spec.cardState = [] {};
  spec.highlighted = [c] { return c->highlightedIndex(); };
  spec.anyBusy = [c] { return !c->busyIds().isEmpty(); };
  spec.setQuery = [c](const QString& text) { c->setQuery(text); };
  spec.clearQuery = [c] { c->clearQuery(); };
  spec.findAndScroll = [c] { c->findAndScroll(); };
  spec.retry = [c] {
    framework::spawn(c->fetchFavouriteCourses(), QStringLiteral("loading the favourite courses"));
  };
  spec.click = [c](int row, bool onHeart) {
    const FavCourseVM item = c->favourites.peek().at(std::size_t(row));
    if (onHeart) {
      framework::spawn(c->removeFromFavourite(item), QStringLiteral("removing a favourite course"));
    } else {
      c->openCourse(item);
    }
  };
  spec.scroll = c->scrollController;
  buildCourseListPage(this, std::move(spec));
}
