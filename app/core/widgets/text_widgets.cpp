/*
 * Shows text that is cut with an ellipsis when it does not fit. TextWidget takes style, padding,
 * alignment and line limit from its options, reports a minimum size of one ellipsis so layouts can
 * shrink it, and paints the text itself, either as one elided line or as wrapped lines. The
 * headline classes just fill in the options.
 */
#include "text_widgets.h"

#include <QPainter>
#include <QTextLayout>

// The base is built first, so options.text is read before options is moved; the body must use
// options_.
TextWidget::TextWidget(Options options, QWidget* parent)
    : QLabel(options.text, parent), options_(std::move(options)) {
  framework::applyStyle(this, options_.style);
  setContentsMargins(options_.padding);
  setAlignment(options_.alignment);
  setWordWrap(options_.maxLines > 1);
}

QSize TextWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  const QMargins m = contentsMargins();
  const int lines = std::max(1, options_.maxLines);
  const int wanted = QLabel::sizeHint().width();
  // Estimates the lines from the wanted width: 900 gives 1 + 2 = 3, or 2 if maxLines is 2.
  const int height = metrics.height() * (wordWrap() ? std::min(lines, 1 + wanted / 400) : 1);
  return {wanted, height + m.top() + m.bottom()};
}

QSize TextWidget::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
          QFontMetrics(font()).height() + m.top() + m.bottom()};
}

void TextWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect area = contentsRect();
  const QFontMetrics metrics(font());
  const QString full = text();
  if (options_.maxLines <= 1) {
    const QString shown = metrics.elidedText(full, Qt::ElideRight, area.width());
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    return;
  }
  // Several lines: lay the text out and cut the last visible line with an ellipsis.
  QTextLayout layout(full, font());
  QTextOption option(alignment());
  option.setWrapMode(QTextOption::WordWrap);
  option.setTextDirection(layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (int i = 0; i < options_.maxLines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(area.width());
    QString part = full.mid(line.textStart(), line.textLength());
    // When text remains after the last allowed line, everything from that line's start is elided,
    // not just the wrapped part, so words fill the width up to the ellipsis.
    if (i == options_.maxLines - 1 && line.textStart() + line.textLength() < full.size())
      part = metrics.elidedText(full.mid(line.textStart()), Qt::ElideRight, area.width());
    // Wrapping leaves a space at the break, which would shift centred or right-aligned lines.
    lines << part.trimmed();
  }
  layout.endLayout();
  int y = area.top();
  for (const QString& line : lines) {
    painter.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                     static_cast<int>(alignment()) | Qt::TextSingleLine, line);
    y += metrics.height();
  }
}

// Options are filled by position, so the values must follow the struct's field order.
Headline3::Headline3(const QString& text, QWidget* parent)
    : TextWidget({text, AppTextTheme::headline3.withWeight(QFont::Bold),
                  Qt::AlignLeading | Qt::AlignVCenter, 1, {}},
                 parent) {}

Headline5::Headline5(const QString& text, int maxLines, QWidget* parent)
    : TextWidget({text, AppTextTheme::headline5, Qt::AlignLeading | Qt::AlignVCenter, maxLines, {}},
                 parent) {}
