#pragma once

#include <QWidget>

// "/PreviousYearsPage": the subjects (Arabic, mathematics twice); every card's pill opens
// "/SubjectScreen".
class PreviousYearsPage : public QWidget {
  Q_OBJECT

 public:
  explicit PreviousYearsPage(QWidget* parent = nullptr);
};
