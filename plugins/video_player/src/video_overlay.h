#pragma once

// What lies over a view's picture, as one image: the view's own child widgets (its controls, a
// page's buttons) and the widgets stacked above the view in its window that cover part of it (a
// modal layer and its barrier, a notification bar). The widgets stay where they are in the
// widget tree and get the mouse there; only their look is taken into the image, again whenever
// one of them is painted, shown, hidden, moved or resized.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace video_player {

struct OverlayImage {
  QImage image;              // premultiplied RGBA, the view's size in device pixels
  std::vector<QRect> parts;  // where the image is not transparent, in device pixels
  std::uint64_t version = 0; // unique to each image taken in the process
};

class VideoOverlay final : public QObject {
 public:
  // `below` (a child of `view`) and its descendants are not part of the overlay; `changed` runs
  // (queued, once for many changes) when the image has to be taken again.
  VideoOverlay(QWidget* view, QWidget* below, std::function<void()> changed);
  ~VideoOverlay() override;

  // The image, taken again first when something changed.
  const OverlayImage& image();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool liesOver(const QWidget* widget) const;
  bool touchesView(const QWidget* widget) const;
  void invalidate();
  void take();

  QWidget* view_;
  QPointer<QWidget> below_;
  std::function<void()> changed_;
  bool dirty_ = true;
  bool queued_ = false;
  bool taking_ = false;
  OverlayImage image_;
};

}  // namespace video_player
