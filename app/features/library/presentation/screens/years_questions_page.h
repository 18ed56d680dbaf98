#pragma once

#include <QWidget>

// "/YearsQuestionsPage": the streams (branches) on a translucent panel; the first opens
// "/SelectSectionPage", the others have no page yet and do nothing.
class YearsQuestionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit YearsQuestionsPage(QWidget* parent = nullptr);
};
