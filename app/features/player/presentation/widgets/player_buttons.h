#pragma once

// The player pages' buttons, of the framework's button family (clicked by a click, Space and
// Enter, reached by Tab with a focus ring, drawn dimmed when disabled, named for accessibility):
// circular gradient buttons for the main controls and boxed icons with a label under them for
// the extra controls (the pages' plain icon buttons are framework::IconButtons of player_style).
// Their sizes are design lengths, scaled with the window.

#include "player_icons.h"

#include <framework/buttons.h>

#include <QColor>
#include <QString>

// A circular button of `size` filled with a gradient from `from` (top left) to `to` (bottom
// right), with a soft shadow, holding a white icon of `iconSize`.
class ControlButton : public framework::AbstractButton {
  Q_OBJECT

 public:
  ControlButton(QColor from, QColor to, PlayerIcon icon, int size, int iconSize,
                QWidget* parent = nullptr);
  void setPlayerIcon(PlayerIcon icon);
  PlayerIcon playerIcon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor from_, to_;
  PlayerIcon icon_;
  int size_, iconSize_;
};

// A white icon of size 24 in a box, with its label (the button's text) under it in small grey
// text.
class SecondaryButton : public framework::AbstractButton {
  Q_OBJECT

 public:
  SecondaryButton(PlayerIcon icon, const QString& label, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
