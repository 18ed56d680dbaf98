#pragma once

// The player page's buttons: circular gradient buttons for the main controls, and boxed icons with
// a label under them for the extra controls. Their sizes are design lengths, scaled with the
// window.

#include "player_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A circular button of `size` filled with a gradient from `from` (top left) to `to` (bottom
// right), with a soft shadow, holding a white icon of `iconSize`.
class ControlButton : public QAbstractButton {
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

// A white icon of size 24 in a box, with its label under it in small grey text.
class SecondaryButton : public QAbstractButton {
  Q_OBJECT

 public:
  SecondaryButton(PlayerIcon icon, const QString& label, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlayerIcon icon_;
};

// A white icon in a small dark rounded box (the top bar's buttons).
class BoxedIconButton : public QAbstractButton {
  Q_OBJECT

 public:
  BoxedIconButton(PlayerIcon icon, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlayerIcon icon_;
};
