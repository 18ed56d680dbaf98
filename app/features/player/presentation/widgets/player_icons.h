#pragma once

// The player pages' icons: line and solid shapes on a 24 x 24 grid, drawn from the SVG files in
// assets/icons in one colour.

#include <QColor>
#include <QIcon>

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

// The icon in `color`.
QIcon playerIcon(PlayerIcon icon, const QColor& color);
