#pragma once

// The lesson page's small views: the pulsing placeholders that stand in while something loads,
// the exam pane's empty and error boxes, and the painter of one exam row.

#include "features/courses/data/models/get_exam.h"

#include <framework/list_view.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace framework {
struct LabelStyle;
}

// A design length (a radius, a margin) at the view's scale, at least 1 pixel.
int scaledLength(double designLength);
// A label of plain text (never read as markup) in a style, named for tests.
QLabel* plainLabel(const framework::LabelStyle& style, const QString& name);

// A rounded grey box whose shade pulses while it is shown (and only then), fading in and out over
// 200 ms when setShown changes it.
class PulseBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

 public:
  // A square box of `designSize`, or (designSize 0) a box as large as its layout makes it.
  explicit PulseBox(double designSize = 0, double designRadius = 4, QWidget* parent = nullptr);

  // Shows or hides the box with a fade.
  void setShown(bool shown);
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  bool isPulsing() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  double radius_;
  bool shown_ = false;  // what setShown last asked for
  double opacity_ = 1;
  double shade_ = 0;
  QVariantAnimation* pulse_;
  QVariantAnimation* fade_;
};

// Three placeholder cards, one under the other.
QWidget* skeletonList();

// An information icon followed by the text.
QWidget* emptyBox(const QString& text);

// A full-width pale red box with the message in red and, under it at the left edge, a text
// button "حاول مجدداً" with a refresh icon that runs the retry action.
class ErrorBox : public QWidget {
  Q_OBJECT

 public:
  explicit ErrorBox(std::function<void()> retry, QWidget* parent = nullptr);
  void setMessage(const QString& message);
  QString message() const;

 private:
  QLabel* message_;
};

// One exam row: a document icon, the exam's name on one line, its pills (question count and, when
// the server gave one, its duration) and a play icon at the end.
class ExamRowDelegate : public framework::ListDelegate<GetExam::Payload> {
 public:
  using ListDelegate::ListDelegate;

  int rowHeight(const GetExam::Payload& row, int width,
                const QStyleOptionViewItem& option) const override;
  void paintRow(QPainter& painter, const GetExam::Payload& row,
                const QStyleOptionViewItem& option) const override;

  // The texts a row shows: its name and its pills.
  static QString nameOf(const GetExam::Payload& exam);
  static QStringList pillsOf(const GetExam::Payload& exam);
};
