#pragma once

// A widget painted as a box in a BoxStyle (a card, a dialog's panel, a glass tile); its children
// are laid out inside it by its maker. The style's lengths are design lengths, scaled when painted.

#include <framework/style.h>

#include <QWidget>

namespace framework {

class Card : public QWidget {
  Q_OBJECT

 public:
  explicit Card(const BoxStyle& style, QWidget* parent = nullptr);
  const BoxStyle& boxStyle() const { return style_; }
  void setBoxStyle(const BoxStyle& style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxStyle style_;
};

}  // namespace framework
