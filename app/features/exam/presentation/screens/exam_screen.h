#pragma once

// The exam page ("/ExamScreen"): a header with back and refresh, a banner in review mode, the
// exam's body (a loader, an error with retry, the empty text, or a summary card over the question
// list) and a submit control floating over the bottom. Everything it shows is read from
// ExamScreenController; once a second only the timer chip changes.

#include <QWidget>

class ExamScreenController;
class QAbstractButton;

class ExamScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ExamScreen(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildBanner();
  QWidget* buildBody();
  QWidget* buildSummary();
  QAbstractButton* buildSubmit();
  void placeSubmit();

  ExamScreenController* controller_;
  QAbstractButton* submit_ = nullptr;
};
