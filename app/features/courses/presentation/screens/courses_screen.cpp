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

CoursesScreen::CoursesScreen(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
  CourseListLook look;
  look.objectName = QStringLiteral("coursesScreen");
  look.title = [] { return framework::tr(QStringLiteral("my_courses")); };
  // Back to a fresh dashboard, also when this page is itself a dashboard tab.
  look.back = [] { framework::Router::instance().clearAndOpen(Routes::dashboardScreen); };
  look.maxBodyWidth = 420;
  look.cardKind = CourseCardKind::MyCourses;
  look.emptyText = [] { return framework::tr(QStringLiteral("there_are_no_courses_currently")); };
  look.retryText = [] { return framework::tr(QStringLiteral("try_again")); };
  buildCourseListPage(this, framework::Registry::find<CoursesScreenController>(), std::move(look));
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
