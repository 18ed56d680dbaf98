#pragma once

// The contact page's address card: the office's street address and its working hours, each under
// its heading.

#include <QWidget>

class AddressHours : public QWidget {
  Q_OBJECT

 public:
  AddressHours(const QString& address, const QString& hours, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
