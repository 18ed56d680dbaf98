/*
 * Sizes a list view to the summed heights of its visible rows, so that the page around it does the
 * scrolling. setRowHeight supplies the measure and refit adds it up. A new width refits by itself,
 * but a change of rows needs a call to refit.
 */
#include "fitted_list_view.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWheelEvent>

FittedListView::FittedListView(QWidget* parent) : framework::ListView(parent) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAttribute(Qt::WA_TranslucentBackground);
  setSelectionMode(QAbstractItemView::NoSelection);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit rowChosen(index.row()); });
}

void FittedListView::setRowHeight(std::function<int(int, int)> rowHeight) {
  rowHeight_ = std::move(rowHeight);
  refit();
}

void FittedListView::refit() {
  // Without a measure or a model the height stays as it is; an empty model gives 0.
  if (!rowHeight_ || !model()) return;
  const int width = viewport()->width();
  // Lets resizeEvent notice a viewport whose width differs from the one last measured.
  fittedWidth_ = width;
  int total = 0;
  const int rows = model()->rowCount();
  for (int row = 0; row < rows; ++row)
    if (!isRowHidden(row)) total += rowHeight_(row, width);
  // Rows of 40, 60 and 50 with the second hidden give 90.
  if (height() != total) setFixedHeight(total);
}

void FittedListView::resizeEvent(QResizeEvent* event) {
  framework::ListView::resizeEvent(event);
  // Rows whose height follows the width (wrapped text) are measured again.
  if (event->size().width() != event->oldSize().width() || fittedWidth_ != viewport()->width())
    refit();
}

void FittedListView::wheelEvent(QWheelEvent* event) { event->ignore(); }

void FittedListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
      currentIndex().isValid()) {
    emit rowChosen(currentIndex().row());
    event->accept();
    return;
  }
  framework::ListView::keyPressEvent(event);
}
