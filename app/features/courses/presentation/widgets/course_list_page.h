#pragma once

// The frame the two course list pages share, over the background image: the header (a back
// button at the start edge and the centred title), the search box, and the body that shows
// skeleton cards while loading, the error with a retry button, the list of cards, or the empty
// text. The pages give what differs as accessors of their controller's observable fields; every
// accessor is read inside a binding, so the frame follows the controller without being rebuilt.

#include "course_card.h"

#include <framework/list_view.h>
#include <framework/screen_scaler.h>
#include <framework/text_controllers.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct CourseListPageSpec {
  QString objectName;
  std::function<QString()> title;
  std::function<void()> back;
  double maxBodyWidth = 420;  // design units
  CourseCardKind cardKind = CourseCardKind::MyCourses;

  std::function<bool()> isLoading;
  std::function<std::optional<QString>()> errorText;
  std::function<QString()> query;
  std::function<QString()> emptyText;
  std::function<QString()> retryText;

  // The rows: the list view over the controller's list (see courseCardList), and how many rows
  // it holds.
  framework::ListView* list = nullptr;
  std::function<int()> rowCount;
  // Reads what the cards show beside their rows (the hearts), so that a change of it repaints
  // them; the row the last search marked; and whether a favourite request runs (the busy ring
  // turns meanwhile).
  std::function<void()> cardState;
  std::function<std::optional<int>()> highlighted;
  std::function<bool()> anyBusy;
  // A click on a row's card: on its favourite button, or anywhere else on it.
  std::function<void(int row, bool onHeart)> click;

  std::function<void(const QString&)> setQuery;
  std::function<void()> clearQuery;
  std::function<void()> findAndScroll;
  std::function<void()> retry;

  framework::ScrollController* scroll = nullptr;
};

inline constexpr char kSpinProperty[] = "courseCardSpin";

// Paints the rows of a list of T as course cards: every row one card and the gap under it.
template <class T>
class CourseCardDelegate : public framework::ListDelegate<T> {
 public:
  CourseCardDelegate(std::function<CourseCardData(const T&)> cardOf, CourseCardKind kind)
      : cardOf_(std::move(cardOf)), kind_(kind) {}
  int rowHeight(const T&, int, const QStyleOptionViewItem&) const override {
    return qRound(framework::ScreenScaler::scaledHeight(course_card::kHeight + course_card::kGap));
  }
  void paintRow(QPainter& painter, const T& row, const QStyleOptionViewItem& option) const override {
    // The busy ring's angle, which the page turns on its list while a request runs.
    const int spin = option.widget ? option.widget->property(kSpinProperty).toInt() : 0;
    course_card::paintCached(painter, option.rect, cardOf_(row), kind_, option.direction, spin);
  }

 private:
  std::function<CourseCardData(const T&)> cardOf_;
  CourseCardKind kind_;
};

// Lays the page into `page` (which keeps the controller's lifetime: the page lives as long as
// its route or tab).
void buildCourseListPage(QWidget* page, CourseListPageSpec spec);
