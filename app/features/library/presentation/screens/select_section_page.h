#pragma once

#include <QWidget>

// "/SelectSectionPage": two category cards; the first card's pill opens "/PreviousYearsPage", the
// second has no page yet and does nothing.
class SelectSectionPage : public QWidget {
  Q_OBJECT

 public:
  explicit SelectSectionPage(QWidget* parent = nullptr);
};
