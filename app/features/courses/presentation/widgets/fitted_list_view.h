#pragma once

// A list view that is exactly as tall as its shown rows, for a list that lies in a page's own
// scrolling column (the course page's syllabus and reviews): it never scrolls by itself, passes
// the wheel on to the page, and paints only the rows the page has on screen.

#include <framework/list_view.h>

#include <functional>

class FittedListView : public framework::ListView {
  Q_OBJECT

 public:
  explicit FittedListView(QWidget* parent = nullptr);

  // The height of one row at a width, as the delegate measures it; the view is as tall as the
  // sum over its shown rows.
  void setRowHeight(std::function<int(int row, int width)> rowHeight);
  // Sets the height again (after rows were shown, hidden, added or removed).
  void refit();

 signals:
  // Enter or Space on the current row, or a click on a row.
  void rowChosen(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<int(int, int)> rowHeight_;
  int fittedWidth_ = -1;
};
