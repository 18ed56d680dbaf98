/*
 * Lays a thin vertical scroll bar over the viewport of a scroll area, whose own bar is hidden but
 * still holds the real range and position. Range and steps are copied from the inner bar, while
 * values travel both ways, so dragging the overlay scrolls the area. An event filter on the area
 * places the overlay again on resize and layout events.
 */
#include <framework/overlay_scroll_bar.h>

#include <QAbstractScrollArea>
#include <QEvent>

namespace framework {

OverlayScrollBar* OverlayScrollBar::attach(QAbstractScrollArea* area, const QColor& handle) {
  // Attaching again replaces the earlier overlay instead of stacking a second one.
  if (auto* previous = area->findChild<OverlayScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
    delete previous;
  return new OverlayScrollBar(area, handle);
}

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea* area, const QColor& handle)
    : QScrollBar(Qt::Vertical, area), area_(area) {
  setObjectName(QStringLiteral("overlayScrollBar"));
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setCursor(Qt::ArrowCursor);
  setHandleColor(handle);
  QScrollBar* inner = area->verticalScrollBar();
  connect(inner, &QScrollBar::rangeChanged, this, [this] { follow(); });
  connect(inner, &QScrollBar::valueChanged, this, [this](int value) {
    // Both directions write only when the values differ, which ends the echo between the two bars.
    if (this->value() != value) setValue(value);
  });
  connect(this, &QScrollBar::valueChanged, inner, [inner](int value) {
    if (inner->value() != value) inner->setValue(value);
  });
  area->installEventFilter(this);
  follow();
}

void OverlayScrollBar::setHandleColor(const QColor& color) {
  const QString rgba = QStringLiteral("rgba(%1,%2,%3,%4)")
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.alpha());
  setStyleSheet(QStringLiteral(
                    "QScrollBar:vertical { background: transparent; width: %1px; margin: 2px 0; }"
                    "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                    " min-height: 24px; }"
                    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                    " { height: 0; border: none; background: none; }"
                    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                    " { background: none; }")
                    .arg(kWidth)
                    .arg(rgba)
                    .arg(kWidth / 2 - 1));
}

void OverlayScrollBar::follow() {
  QScrollBar* inner = area_->verticalScrollBar();
  // The range goes first because setValue clamps to it.
  setRange(inner->minimum(), inner->maximum());
  setPageStep(inner->pageStep());
  setSingleStep(inner->singleStep());
  setValue(inner->value());
  // An empty range means there is nothing to scroll, so the overlay hides.
  setVisible(inner->maximum() > inner->minimum());
  place();
}

void OverlayScrollBar::place() {
  const QRect viewport = area_->viewport()->geometry();
  // One pixel stays free at the edge. QRect::right() is left + width - 1, so a viewport 200 wide
  // at 0 with a bar of 8 gives x = 191, covering 191 to 198.
  const int x = area_->layoutDirection() == Qt::RightToLeft ? viewport.left() + 1
                                                            : viewport.right() - kWidth;
  setGeometry(x, viewport.top(), kWidth, viewport.height());
  raise();
}

bool OverlayScrollBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange ||
       event->type() == QEvent::LayoutRequest))
    place();
  return QScrollBar::eventFilter(watched, event);
}

}  // namespace framework
