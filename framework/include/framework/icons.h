#pragma once

// Icons drawn from SVG files by QSvgRenderer, in one colour: every pixel the drawing covers takes
// the icon's colour, keeping the drawing's coverage as its opacity. An icon that points along the
// reading direction (an arrow back, a send arrow) is mirrored where it is painted right to left:
// on a widget, as the widget reads; on a pixmap or image, as its painter was told
// (QPainter::setLayoutDirection), or else as the application reads. Drawn pictures are kept in
// QPixmapCache per file, size, colour, direction and mode.

#include <QIcon>
#include <QWidget>

namespace framework {

enum class IconDirection {
  Fixed,     // the same in both reading directions
  Mirrored,  // drawn as written left to right, flipped right to left
};

// The icon of `file` (an SVG file) in `color`. A disabled icon is drawn at half the opacity.
QIcon svgIcon(const QString& file, const QColor& color,
              IconDirection direction = IconDirection::Fixed);

// A square view of an icon, `designSize` long on each side in the 1280 x 720 design (scaled with
// the view), drawn disabled when the widget is.
class IconWidget : public QWidget {
  Q_OBJECT

 public:
  IconWidget(const QIcon& icon, double designSize, QWidget* parent = nullptr);

  QIcon icon() const { return icon_; }
  void setIcon(const QIcon& icon);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon icon_;
};

}  // namespace framework
