#pragma once

// The FAQ page: fixed questions whose answers open and close with a tap, right to left over the
// background image.

#include <QWidget>

class FaqScreen : public QWidget {
  Q_OBJECT

 public:
  explicit FaqScreen(QWidget* parent = nullptr);
};
