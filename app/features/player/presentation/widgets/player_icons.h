#pragma once

// The player pages' icons, drawn by the application itself (no icon font is shipped): white line
// and solid shapes on a 24 x 24 design grid, scaled to any size.

#include <QColor>
#include <QIcon>
#include <QWidget>

class QPainter;

enum class PlayerIcon {
  Back,
  Share,
  More,
  Play,
  Pause,
  Replay10,
  Forward10,
  Replay,
  Settings,
  Hd,
  Fullscreen,
  FullscreenExit,
  CheckCircle,
  Circle,
};

// Paints the icon into `box`.
void paintPlayerIcon(QPainter& painter, PlayerIcon icon, const QRectF& box, const QColor& color);

// An icon shown at a size that a binding may change.
class PlayerIconView : public QWidget {
  Q_OBJECT

 public:
  PlayerIconView(PlayerIcon icon, QColor color, QWidget* parent = nullptr);
  void setIcon(PlayerIcon icon);
  PlayerIcon icon() const { return icon_; }
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlayerIcon icon_;
  QColor color_;
};
