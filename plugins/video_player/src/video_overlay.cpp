#include "video_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace video_player {
namespace {

constexpr int kTile = 32;  // the image is drawn in tiles of this many device pixels, or skipped

// The child of `ancestor` on the way from `widget` up to it; null when `ancestor` is not one.
const QWidget* childTowards(const QWidget* ancestor, const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w->parentWidget() == ancestor) return w;
  return nullptr;
}

// Whether `a` is stacked above `b`, both children of one parent.
bool stackedAbove(const QWidget* a, const QWidget* b) {
  const QObjectList& siblings = a->parentWidget()->children();
  return siblings.indexOf(a) > siblings.indexOf(b);
}

// Whether the tile at (left, top) holds a pixel that is not transparent.
bool tileUsed(const QImage& image, int left, int top) {
  const int columns = std::min(kTile, image.width() - left);
  const int bottom = std::min(top + kTile, image.height());
  for (int y = top; y < bottom; ++y) {
    // RGBA bytes in memory: the alpha is the last byte of each pixel.
    const uchar* pixel = image.constScanLine(y) + 4 * left;
    for (int x = 0; x < columns; ++x, pixel += 4)
      if (pixel[3] != 0) return true;
  }
  return false;
}

// The tiles that hold a pixel that is not transparent, joined into runs along each row.
std::vector<QRect> opaqueParts(const QImage& image) {
  std::vector<QRect> parts;
  for (int top = 0; top < image.height(); top += kTile) {
    const int rows = std::min(kTile, image.height() - top);
    int runStart = -1;
    for (int left = 0; left < image.width(); left += kTile) {
      const bool used = tileUsed(image, left, top);
      if (used && runStart < 0) runStart = left;
      if (!used && runStart >= 0) {
        parts.emplace_back(runStart, top, left - runStart, rows);
        runStart = -1;
      }
    }
    if (runStart >= 0) parts.emplace_back(runStart, top, image.width() - runStart, rows);
  }
  return parts;
}

}  // namespace

VideoOverlay::VideoOverlay(QWidget* view, QWidget* below, std::function<void()> changed)
    : view_(view), below_(below), changed_(std::move(changed)) {
  qApp->installEventFilter(this);
}

VideoOverlay::~VideoOverlay() { qApp->removeEventFilter(this); }

bool VideoOverlay::liesOver(const QWidget* widget) const {
  if (widget == view_ || widget->isWindow() || widget->window() != view_->window()) return false;
  if (below_ && (widget == below_ || below_->isAncestorOf(widget))) return false;
  if (view_->isAncestorOf(widget)) return true;
  if (widget->isAncestorOf(view_)) return false;
  // Under the common ancestor, the branch of the widget must be stacked above that of the view.
  for (const QWidget* ancestor = view_->parentWidget(); ancestor;
       ancestor = ancestor->parentWidget()) {
    if (const QWidget* branch = childTowards(ancestor, widget))
      return stackedAbove(branch, childTowards(ancestor, view_));
  }
  return false;
}

bool VideoOverlay::touchesView(const QWidget* widget) const {
  const QRect rect(widget->mapTo(view_->window(), QPoint(0, 0)), widget->size());
  const QRect viewRect(view_->mapTo(view_->window(), QPoint(0, 0)), view_->size());
  return rect.intersects(viewRect);
}

bool VideoOverlay::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
    case QEvent::ChildRemoved:
      break;
    default:
      return false;
  }
  if (taking_ || !watched->isWidgetType() || !view_->isVisible()) return false;
  const auto* widget = static_cast<const QWidget*>(watched);
  if (widget->window() != view_->window()) return false;
  if (event->type() == QEvent::ChildRemoved) {
    // A widget that lay over the view may be going; its parent is all there is to ask.
    if (widget == view_ || touchesView(widget)) invalidate();
    return false;
  }
  // The view or an ancestor moved against what lies over it; or an overlay changed its look.
  const bool layout = event->type() != QEvent::Paint &&
                      (widget == view_ || widget->isAncestorOf(view_));
  if (layout || (liesOver(widget) && touchesView(widget))) invalidate();
  return false;
}

void VideoOverlay::invalidate() {
  dirty_ = true;
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        queued_ = false;
        changed_();
      },
      Qt::QueuedConnection);
}

const OverlayImage& VideoOverlay::image() {
  const qreal ratio = view_->devicePixelRatioF();
  const QSize size = view_->size() * ratio;
  if (dirty_ || image_.image.size() != size) take();
  return image_;
}

void VideoOverlay::take() {
  dirty_ = false;
  const qreal ratio = view_->devicePixelRatioF();
  const QSize size = view_->size() * ratio;
  if (image_.image.size() != size)
    image_.image = QImage(size, QImage::Format_RGBA8888_Premultiplied);
  image_.image.setDevicePixelRatio(ratio);
  image_.image.fill(Qt::transparent);
  taking_ = true;
  {
    QPainter painter(&image_.image);
    // The view's own children, bottom to top.
    for (QObject* child : view_->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget == below_ || widget->isWindow() || !widget->isVisible()) continue;
      widget->render(&painter, widget->pos(), QRegion(), QWidget::DrawChildren);
    }
    // Then what is stacked above the view, branch by branch, nearest first.
    const QWidget* branch = view_;
    for (QWidget* ancestor = view_->parentWidget(); ancestor && !branch->isWindow();
         branch = ancestor, ancestor = ancestor->parentWidget()) {
      const QObjectList& siblings = ancestor->children();
      for (qsizetype i = siblings.indexOf(branch) + 1; i < siblings.size(); ++i) {
        auto* widget = qobject_cast<QWidget*>(siblings[i]);
        if (!widget || widget->isWindow() || !widget->isVisible()) continue;
        const QRect inView =
            QRect(view_->mapFrom(ancestor, widget->pos()), widget->size()) & view_->rect();
        if (inView.isEmpty()) continue;
        const QRect source = inView.translated(-view_->mapFrom(ancestor, widget->pos()));
        widget->render(&painter, inView.topLeft(), QRegion(source), QWidget::DrawChildren);
      }
    }
  }
  taking_ = false;
  image_.parts = opaqueParts(image_.image);
  static std::uint64_t taken = 0;
  image_.version = ++taken;
}

}  // namespace video_player
