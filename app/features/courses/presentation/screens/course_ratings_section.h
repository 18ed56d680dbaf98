#pragma once

// The ratings part of the course page: a header with the average that opens to the summary of
// ratings per star, the add-review button and the reviews; and the add-review sheet, where the
// student picks one to five stars and may write an opinion. Everything shown comes from the
// course page's controller; the section keeps only whether it is open.

#include "features/courses/data/models/course_details.h"

#include <framework/observable.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class CourseDetailsScreenController;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The summary: the average with its star and the number of reviews, beside one bar per number
// of stars (five stars first).
class RatingSummaryReal : public QWidget {
  Q_OBJECT

 public:
  explicit RatingSummaryReal(QWidget* parent = nullptr);
  void setValues(double average, int reviewCount, const std::array<qint64, 5>& stars);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double average_ = 0;
  int reviewCount_ = 0;
  std::array<qint64, 5> stars_{};  // one star first
};

class RatingSectionReal : public QWidget {
  Q_OBJECT

 public:
  explicit RatingSectionReal(CourseDetailsScreenController* controller, QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_.peek(); }
  void setExpanded(bool expanded);
  // Opens the add-review sheet.
  void openAddReviewBottomSheet();

 private:
  CourseDetailsScreenController* controller_;
  framework::Observable<bool> expanded_{false};
  QWidget* body_ = nullptr;
  QGraphicsOpacityEffect* bodyOpacity_ = nullptr;
  QPointer<QVariantAnimation> fade_;
};

// The content of the add-review sheet.
class AddReviewSheet : public QWidget {
  Q_OBJECT

 public:
  explicit AddReviewSheet(CourseDetailsScreenController* controller, QWidget* parent = nullptr);
  int chosenStars() const { return stars_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void send();

  CourseDetailsScreenController* controller_;
  int stars_ = 0;
};
