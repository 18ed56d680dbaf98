#pragma once

#include <QWidget>

// The question-bank library ("/library"): a back button, the title and three cards of the new
// system's previous years' questions, each with a pill that opens "/YearsQuestionsPage".
class Library : public QWidget {
  Q_OBJECT

 public:
  explicit Library(QWidget* parent = nullptr);
};
