#pragma once

// The course page ("/CourseDetailsScreen"): the course's name, subject and teacher, the student's
// progress, the syllabus, the button to the teacher chat and the ratings section. It is built
// once, over the controller that its binding made; the body shows the loading placeholders, the
// error with a retry button, or the course.

#include <QWidget>

class QVariantAnimation;

class CourseDetailsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit CourseDetailsScreen(QWidget* parent = nullptr);
};

// The loading placeholders: bars of the page's shape with a shimmer that runs while they are on
// screen.
class CourseLoadingPlaceholders : public QWidget {
  Q_OBJECT

 public:
  explicit CourseLoadingPlaceholders(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool isShimmering() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QVariantAnimation* shimmer_;
  double phase_ = 0;
};
