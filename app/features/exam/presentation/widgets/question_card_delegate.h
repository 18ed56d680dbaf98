#pragma once

// Paints the exam's question cards (one row of the question list each) from their QuestionRow:
// the heading "س<n>: <question>", four option tiles and, in review mode, a badge "صحيح" or "خطأ",
// the marks of the student's and the correct option, and the two review lines. Also tells which
// option a point of a card falls on. A card's texts are laid out once per row value and width.

#include "features/exam/presentation/controllers/exam_screen_controller.h"

#include <framework/list_view.h>

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QuestionCardDelegate : public framework::ListDelegate<QuestionRow> {
 public:
  using ListDelegate::ListDelegate;

  int rowHeight(const QuestionRow& row, int width, const QStyleOptionViewItem& option) const override;
  void paintRow(QPainter& painter, const QuestionRow& row,
                const QStyleOptionViewItem& option) const override;

  // The key of the option under `point` (in the row's coordinates, `rect` being the row's
  // rectangle), none outside every option.
  std::optional<QString> optionAt(const QuestionRow& row, const QRect& rect, Qt::LayoutDirection direction,
                                  const QPointF& point) const;

  // The texts a card shows.
  static QString headingOf(int index, const QuestionRow& row);
  // The text of an option key: the option's text for "1" to "4", else empty.
  static QString keyToText(const QuestionRow& row, const std::optional<QString>& key);
  static bool isCorrect(const QuestionRow& row);

 private:
  struct Layout {
    double height = 0;
    QRectF card;
    QRectF heading;
    QRectF badge;
    QList<QRectF> options;
    QList<QRectF> optionTexts;
    QList<QRectF> marks;
    QRectF yours;
    QRectF correct;
  };
  const Layout& layoutOf(const QuestionRow& row, int index, int width, Qt::LayoutDirection direction) const;

  mutable QHash<QString, Layout> layouts_;
};
