#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// Small line icons drawn by the application itself (no icon font is shipped).

// Sets `painter` up to draw an icon designed on a 24 x 24 grid into the square centred in `box`:
// anti-aliased, a round pen of `color` 2 units wide, no brush. The caller saves and restores.
void enterIconGrid(QPainter& painter, const QRectF& box, const QColor& color);

enum class IconKind { Key, EyeFilled, EyeOutlined };

class IconView : public QWidget {
  Q_OBJECT

 public:
  IconView(IconKind kind, int size, QColor color, QWidget* parent = nullptr);
  void setKind(IconKind kind);
  IconKind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IconKind kind_;
  QColor color_;
};
