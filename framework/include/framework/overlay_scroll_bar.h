#pragma once

// A vertical scroll bar that floats over the content of a scroll area instead of taking layout
// width: a page that grows a scroll bar (a validation message makes it taller) keeps its layout
// where it was. The area's own bar stays hidden and keeps doing the work (range, wheel, keys);
// the floating one mirrors it, is drawn as a thin rounded handle in the given colour, sits at the
// trailing edge (the left one right to left) and shows only while there is something to scroll.

#include <QColor>
#include <QScrollBar>

class QAbstractScrollArea;

namespace framework {

class OverlayScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  // Puts a floating bar on `area` (replacing one it had); the bar is a child of the area.
  static OverlayScrollBar* attach(QAbstractScrollArea* area, const QColor& handle);

  void setHandleColor(const QColor& color);
  static constexpr int kWidth = 8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  OverlayScrollBar(QAbstractScrollArea* area, const QColor& handle);
  void follow();
  void place();

  QAbstractScrollArea* area_;
};

}  // namespace framework
