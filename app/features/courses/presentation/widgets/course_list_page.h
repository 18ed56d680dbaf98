#pragma once

// The frame the two course list pages share, over the background image: the header (a back
// button at the start edge and the centred title), the search box, and the body that shows
// skeleton cards while loading, the error with a retry button, the list of cards, or the empty
// text. It reads the controller's observable fields inside its bindings, so it follows the
// controller without being rebuilt; what differs between the two pages comes as parameters.

#include "course_card.h"
#include "features/courses/presentation/controllers/course_list_support.h"

#include <framework/list_view.h>
#include <framework/screen_scaler.h>

#include <QString>
#include <QWidget>

#include <functional>

// What the two course list pages do not share. The texts are read inside bindings (they follow the
// language).
struct CourseListLook {
  QString objectName;
  std::function<QString()> title;
  std::function<void()> back;
  double maxBodyWidth = 420;  // design units
  CourseCardKind cardKind = CourseCardKind::MyCourses;
  std::function<QString()> emptyText;
  std::function<QString()> retryText;
};

inline constexpr char kSpinProperty[] = "courseCardSpin";

// Paints the rows of a course list as course cards: every row one card and the gap under it.
template <class Row>
class CourseCardDelegate : public framework::ListDelegate<Row> {
 public:
  CourseCardDelegate(const course_list::CourseListOf<Row>* list, CourseCardKind kind)
      : list_(list), kind_(kind) {}
  int rowHeight(const Row&, int, const QStyleOptionViewItem&) const override {
    return qRound(framework::ScreenScaler::scaledHeight(course_card::kHeight + course_card::kGap));
  }
  void paintRow(QPainter& painter, const Row& row,
                const QStyleOptionViewItem& option) const override {
    // The busy ring's angle, which the page turns on its list while a request runs.
    const int spin = option.widget ? option.widget->property(kSpinProperty).toInt() : 0;
    course_card::paintCached(painter, option.rect, list_->shownCard(row), kind_, option.direction,
                             spin);
  }

 private:
  const course_list::CourseListOf<Row>* list_;
  CourseCardKind kind_;
};

// Lays the page of `list` into `page`, its rows painted as cards by `view` (page and view keep
// the controller's lifetime: the page lives as long as its route or tab).
void buildCourseListPage(QWidget* page, course_list::CourseList* list, framework::ListView* view,
                         CourseListLook look);

template <class Row>
void buildCourseListPage(QWidget* page, course_list::CourseListOf<Row>* list, CourseListLook look) {
  const CourseCardKind kind = look.cardKind;
  buildCourseListPage(page, list,
                      framework::listView(list->rows(), new CourseCardDelegate<Row>(list, kind)),
                      std::move(look));
}
