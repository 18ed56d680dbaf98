#pragma once

// The icons of the course pages and the dashboard, drawn by the application itself on a 24 x 24
// grid and scaled to the box they are given (no icon font is shipped).

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

enum class LineIcon {
  Book,
  Person,
  Category,
  Heart,         // filled
  HeartOutline,
  Chevron,       // points to the end of a right-to-left row (left)
  Back,          // an arrow pointing back in a right-to-left page (right)
  Search,
  Clear,
  Plus,
  Minus,
  House,
  Gear,
};

void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color);
// The same, drawn once per icon, size and colour and then copied (for views that paint many).
void paintCachedLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color);

// A square view of one icon.
class LineIconView : public QWidget {
  Q_OBJECT

 public:
  LineIconView(LineIcon icon, QColor color, QWidget* parent = nullptr);
  void setIcon(LineIcon icon);
  void setColor(const QColor& color);
  LineIcon icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LineIcon icon_;
  QColor color_;
};
