/*
 * Describes the favourites list in a CourseListLook (texts, way back, width limit, card kind) and
 * leaves the building to buildCourseListPage. The texts are fixed Arabic, while the layout
 * direction still follows isArabic().
 */
#include "favourite_courses_screen.h"

#include "../controllers/favourite_courses_controller.h"
#include "../widgets/course_list_page.h"

#include "core/utils/is_arabic.h"

#include <framework/registry.h>
#include <framework/router.h>

FavouriteCoursesScreen::FavouriteCoursesScreen(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
  CourseListLook look;
  look.objectName = QStringLiteral("favouriteCoursesScreen");
  look.title = [] { return QStringLiteral("الدورات المفضلة"); };
  look.back = [] { framework::Router::instance().back(); };
  look.maxBodyWidth = 520;
  look.cardKind = CourseCardKind::Favourites;
  look.emptyText = [] { return QStringLiteral("لا يوجد دورات مفضلة حاليًا"); };
  look.retryText = [] { return QStringLiteral("إعادة المحاولة"); };
  // `look` is moved away here, so its fields have to be set before this call.
  buildCourseListPage(this, framework::Registry::find<FavouriteCoursesController>(),
                      std::move(look));
}
