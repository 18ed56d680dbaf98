#pragma once

// The frame the two course list pages share, over the background image: the header (a back
// button at the start edge and the centred title), the search box, and the body that shows
// skeleton cards while loading, the error with a retry button, the list of cards, or the empty
// text. The pages give what differs as accessors of their controller's observable fields; every
// accessor is read inside a binding, so the frame follows the controller without being rebuilt.

#include "course_card.h"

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

  // The rows: how many, and the card of each (its favourite and busy state included).
  std::function<int()> rowCount;
  std::function<CourseCardData(int)> card;
  // Reads what the cards show beside their rows (hearts, the search's match), so that a change
  // of it repaints them; and whether a favourite request runs (the busy ring turns meanwhile).
  std::function<void()> cardState;
  std::function<bool()> anyBusy;

  std::function<void(const QString&)> setQuery;
  std::function<void()> clearQuery;
  std::function<void()> findAndScroll;
  std::function<void()> retry;
  std::function<void(int)> openRow;
  std::function<void(int)> favouriteTap;

  framework::ScrollController* scroll = nullptr;
};

// Lays the page into `page` (which keeps the controller's lifetime: the page lives as long as
// its route or tab).
void buildCourseListPage(QWidget* page, CourseListPageSpec spec);
