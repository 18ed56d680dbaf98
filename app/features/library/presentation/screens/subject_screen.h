#pragma once

#include <QWidget>

// "/SubjectScreen": a subject's sections under the fixed title "اللغة العربية", always right to
// left and in Arabic; the first card's pill opens "/PreviousYearsPage" again, the second does
// nothing.
class SubjectScreen : public QWidget {
  Q_OBJECT

 public:
  explicit SubjectScreen(QWidget* parent = nullptr);
};
