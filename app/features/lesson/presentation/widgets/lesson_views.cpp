/*
 * Supplies the lesson page's placeholders, message boxes and exam row painting. PulseBox runs two
 * separate animations: one changes the shade for as long as the box is visible, the other changes
 * the opacity when setShown asks for it. The skeleton list is made of such boxes, while the empty
 * and error boxes are ordinary widgets in layouts. The row delegate draws straight onto the list
 * from the exam's data, working out each position from the row's rectangle and reading direction.
 */
#include "lesson_views.h"

#include "core/utils/assets.h"
#include "features/lesson/presentation/lesson_style.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/icons.h>
#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

using framework::bind;
using framework::ScreenScaler;

namespace {

int scaled(double length) { return scaledLength(length); }

}  // namespace

// The lower bound also applies to 0, so a margin or size of nothing can't be had from here.
int scaledLength(double designLength) {
  return std::max(1, qRound(ScreenScaler::scaledRadius(designLength)));
}

// The label is made without a parent; the layout the caller adds it to takes it over.
QLabel* plainLabel(const framework::LabelStyle& style, const QString& name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  framework::applyStyle(label, style);
  return label;
}

// Neither animation starts here: showEvent starts the pulse and setShown the fade. A box that is
// never given to setShown stays at full opacity.
PulseBox::PulseBox(double designSize, double designRadius, QWidget* parent)
    : QWidget(parent),
      radius_(designRadius),
      pulse_(new QVariantAnimation(this)),
      fade_(new QVariantAnimation(this)) {
  // Mouse presses pass to the widget underneath, so a box inside a button, such as the one in the
  // exams header, doesn't block it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (designSize > 0) bind(this, [this, designSize] { setFixedSize(scaled(designSize), scaled(designSize)); });
  // The shade goes from 0 to 1 and back within 1.4 seconds. Ending where it began lets the endless
  // loop repeat without a jump.
  pulse_->setDuration(1400);
  pulse_->setKeyValueAt(0, 0.0);
  pulse_->setKeyValueAt(0.5, 1.0);
  pulse_->setKeyValueAt(1, 0.0);
  pulse_->setLoopCount(-1);
  connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shade_ = value.toDouble();
    update();
  });
  fade_->setDuration(200);
  connect(fade_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setOpacity(value.toDouble()); });
  // A fade in ends here too, with opacity 1, and must leave the box visible; only a finished fade
  // out hides it.
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    if (opacity_ <= 0) hide();
  });
}

void PulseBox::setShown(bool shown) {
  // Judged by what was asked last, not by the fade under way: a load that ends while the box
  // fades in must still hide it.
  if (shown == shown_) return;
  shown_ = shown;
  // A fade under way is dropped and the new one starts from the opacity reached: hiding at 0.4
  // runs from 0.4 down to 0. Showing goes back to 0 before show(), so the box doesn't flash at
  // full strength first.
  fade_->stop();
  if (shown) {
    setOpacity(0);
    show();
  }
  fade_->setStartValue(opacity_);
  fade_->setEndValue(shown ? 1.0 : 0.0);
  fade_->start();
}

void PulseBox::setOpacity(double opacity) {
  opacity_ = opacity;
  update();
}

bool PulseBox::isPulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

void PulseBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  painter.setPen(Qt::NoPen);
  // A factor of 100 leaves the colour as it is. Shade 0.5 gives 106 and shade 1 gives 112, the
  // lightest point of the pulse.
  painter.setBrush(lesson_style::placeholder.lighter(100 + int(12 * shade_)));
  const double r = ScreenScaler::scaledRadius(radius_);
  painter.drawRoundedRect(QRectF(rect()), r, r);
}

// The pulse runs only while the box is on screen: a page under another one pulses nothing.
void PulseBox::showEvent(QShowEvent*) { pulse_->start(); }
void PulseBox::hideEvent(QHideEvent*) { pulse_->stop(); }

QWidget* skeletonList() {
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("skeletonList"));
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    // Size 0 leaves the width to the column; only the height is fixed, by the binding below.
    auto* card = new PulseBox(0, 12);
    bind(card, [card] { card->setFixedHeight(qRound(ScreenScaler::scaledHeight(lesson_style::skeletonHeight))); });
    column->addWidget(card);
  }
  bind(list, [column] { column->setSpacing(qRound(ScreenScaler::scaledHeight(lesson_style::skeletonGap))); });
  return list;
}

QWidget* emptyBox(const QString& text) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyBox"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new framework::IconWidget(assetIcon(QStringLiteral("info"), QColor(0x54, 0x6E, 0x7A)), 20));
  auto* label = new QLabel(text);
  // buildExamsCard looks the label up by this name to set its text.
  label->setObjectName(QStringLiteral("emptyText"));
  label->setWordWrap(true);
  framework::applyStyle(label, lesson_style::emptyText);
  row->addWidget(label, 1);
  return box;
}

// The retry action is moved into the button's connection and called without a check, so it must
// hold something callable.
ErrorBox::ErrorBox(std::function<void()> retry, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("errorBox"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new framework::Card(lesson_style::errorBox);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  bind(card, [column] {
    const int m = scaled(12);
    column->setContentsMargins(m, m, m, m / 2);
  });
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("errorText"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  framework::applyStyle(message_, lesson_style::errorText);
  column->addWidget(message_);

  auto* button = new framework::TextButton(QString(), lesson_style::retryButton);
  button->setObjectName(QStringLiteral("errorRetry"));
  button->setIcon(assetIcon(QStringLiteral("refresh"), lesson_style::errorText.color));
  bind(button, [button] { button->setText(framework::tr(QStringLiteral("common.try_again"))); });
  connect(button, &QAbstractButton::clicked, this, std::move(retry));
  // At the left edge in both reading directions.
  column->addWidget(button, 0, Qt::AlignLeft | Qt::AlignAbsolute);
}

void ErrorBox::setMessage(const QString& message) { message_->setText(message); }
QString ErrorBox::message() const { return message_->text(); }

// A missing name and an empty one are treated alike: both give the translated default.
QString ExamRowDelegate::nameOf(const GetExam::Payload& exam) {
  if (exam.examName && !exam.examName->isEmpty()) return *exam.examName;
  return framework::tr(QStringLiteral("exams.default_name"));
}

// The question count comes first and is always there, as 0 when it is missing; the duration is
// left out when missing or empty.
QStringList ExamRowDelegate::pillsOf(const GetExam::Payload& exam) {
  QStringList pills{QString::number(exam.totalQuestion.value_or(0)) + QStringLiteral(" سؤال")};
  if (exam.examDuration && !exam.examDuration->isEmpty())
    pills << QStringLiteral("المدة: ") + *exam.examDuration;
  return pills;
}

// Includes the gap that paintRow leaves free, and must equal the row height used in buildExamsCard
// to size the list.
int ExamRowDelegate::rowHeight(const GetExam::Payload&, int, const QStyleOptionViewItem&) const {
  return qRound(ScreenScaler::scaledHeight(lesson_style::examRowHeight + lesson_style::examRowGap));
}

void ExamRowDelegate::paintRow(QPainter& painter, const GetExam::Payload& row,
                               const QStyleOptionViewItem& option) const {
  using namespace lesson_style;
  painter.setRenderHint(QPainter::Antialiasing);
  // The names read in the row's direction; alignments below are absolute.
  painter.setLayoutDirection(option.direction);
  const bool rtl = option.direction == Qt::RightToLeft;
  // The gap is taken off the bottom, so neighbouring rows look like separate cards although their
  // rectangles touch.
  const QRectF box = QRectF(option.rect).adjusted(0, 0, 0, -ScreenScaler::scaledHeight(examRowGap));
  framework::BoxStyle look = examRow;
  if (option.state & QStyle::State_MouseOver) look.fill = look.fill.darker(103);
  framework::paintBox(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), look.scaled());
  if (option.state & QStyle::State_HasFocus) {
    painter.setPen(QPen(framework::focusRing().color, framework::focusRing().width));
    painter.setBrush(Qt::NoBrush);
    const double r = ScreenScaler::scaledRadius(examRow.radius);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), r, r);
  }

  const double pad = ScreenScaler::scaledRadius(14);
  const double icon = ScreenScaler::scaledRadius(examIcon);
  const double y = box.center().y() - icon / 2;
  // In a box 600 wide with padding 14 and icons of 24, the start icon stands at 14 and the end
  // icon at 562; right to left, the two change places.
  const QRectF startIcon(rtl ? box.right() - pad - icon : box.left() + pad, y, icon, icon);
  const QRectF endIcon(rtl ? box.left() + pad : box.right() - pad - icon, y, icon, icon);
  assetIcon(QStringLiteral("document"), AppColors::teal).paint(&painter, startIcon.toRect());
  assetIcon(QStringLiteral("play_circle"), AppColors::teal).paint(&painter, endIcon.toRect());

  // The same inset is used on both sides, so the text clears both icons in either direction: 14 +
  // 24 + 14 = 52 leaves 496 of 600.
  const double textStart = pad + icon + pad;
  const QRectF text = box.adjusted(textStart, pad * 0.7, -textStart, -pad * 0.7);
  const QFont nameFont = examName.font();
  const QFontMetricsF nameMetrics(nameFont);
  painter.setFont(nameFont);
  painter.setPen(examName.color);
  const QRectF nameRect(text.left(), text.top(), text.width(), nameMetrics.height());
  painter.drawText(nameRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter,
                   nameMetrics.elidedText(nameOf(row), Qt::ElideRight, text.width()));

  const QFont pillFont = pillText.font();
  const QFontMetricsF pillMetrics(pillFont);
  painter.setFont(pillFont);
  const double pillPad = ScreenScaler::scaledRadius(8);
  const double pillHeight = pillMetrics.height() + ScreenScaler::scaledRadius(6);
  // Pills hang from the bottom of the text area and the name from its top. Nothing here keeps them
  // apart, so the row height must have room for both.
  const double pillTop = text.bottom() - pillHeight;
  double offset = 0;
  for (const QString& label : pillsOf(row)) {
    // A label 60 wide with padding 8 makes a pill of 76, and the next begins at 84. The last pill
    // is cut to the width left and its text elided; once 16 or less remains, there is no room for
    // text and the loop ends.
    const double w = std::min(pillMetrics.horizontalAdvance(label) + 2 * pillPad, text.width() - offset);
    if (w <= 2 * pillPad) break;
    const QRectF pillRect(rtl ? text.right() - offset - w : text.left() + offset, pillTop, w, pillHeight);
    framework::paintBox(painter, pillRect, pill.scaled());
    painter.setPen(pillText.color);
    painter.drawText(pillRect, Qt::AlignCenter,
                     pillMetrics.elidedText(label, Qt::ElideRight, w - 2 * pillPad));
    offset += w + pillPad;
  }
}
