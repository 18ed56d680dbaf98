/*
 * Shows the telephone and the e-mail as two clickable tiles stacked on a shadowed card. The card
 * only lays the tiles out and paints its background; each tile is a button that paints its own
 * content and runs the action it was given. A tile works out its height and its painting from the
 * same scaled lengths and fonts, so a change to one of them reaches both.
 */
#include "contact_info_card.h"

#include "../contact_style.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

using framework::ScreenScaler;

namespace {

const QColor kTileFill = QColor::fromRgba(0xFFF3FAFC);
const QColor kFaintTealBorder = QColor::fromRgba(0x1A2F98AC);
const framework::LabelStyle& kLabel = contact_style::tileLabel;
const framework::LabelStyle& kValue = contact_style::tileValue;

// These are functions rather than constants because the scale can change while the page is open.
// The height calculation and paintEvent() share them and must go on doing so, or the content no
// longer fits the tile.
double padX() { return ScreenScaler::scaledWidth(12); }
double padY() { return ScreenScaler::scaledHeight(12); }
double circle() { return ScreenScaler::scaledRadius(40); }
double labelToValue() { return ScreenScaler::scaledHeight(2); }

}  // namespace

contact::InfoTile::InfoTile(QString icon, QString label, QString value,
                            std::function<void()> action, QWidget* parent)
    : framework::AbstractButton(parent),
      icon_(std::move(icon)),
      label_(std::move(label)),
      value_(std::move(value)) {
  setDoubleClickIgnored(true);
  setAccessibleName(label_);
  // The action must hold a callable, since calling an empty std::function throws. With the tile as
  // context, the connection ends when the tile is destroyed.
  connect(this, &QAbstractButton::clicked, this, std::move(action));
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The tile is as tall as its circle or its two lines, whichever is taller.
  framework::bind(this, [this] {
    const double texts = QFontMetricsF(kLabel.font()).height() + labelToValue() +
                         QFontMetricsF(kValue.font()).height();
    // At a scale of 1, with texts no taller than the circle, this is 2 * 12 + 40 = 64. Rounding up
    // keeps a fractional text height from being cut.
    setFixedHeight(int(std::ceil(2 * padY() + std::max(circle(), texts))));
    // The fixed height may come out the same although widths or radii changed, and then no resize
    // would cause a repaint.
    update();
  });
}

void contact::InfoTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kFaintTealBorder, 1));
  painter.setBrush(kTileFill);
  const double radius = ScreenScaler::scaledRadius(12);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  paintFocusRing(painter, QRectF(rect()), radius);

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Start: the icon's circle. End: the open-in-new sign. Between them: label over value.
  const double side = circle();
  // In a tile 400 wide at a scale of 1, the circle starts at 12 from left to right, and at 400 -
  // 12 - 40 = 348 from right to left.
  const QRectF circleBox(rtl ? width() - padX() - side : padX(), (height() - side) / 2, side, side);
  QLinearGradient gradient(circleBox.topLeft(), circleBox.bottomRight());
  gradient.setColorAt(0, AppColors::teal);
  gradient.setColorAt(1, QColor::fromRgba(0xFF0A6B80));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(circleBox);
  const double icon = ScreenScaler::scaledRadius(20);
  assetIcon(icon_, Qt::white)
      .paint(&painter,
             QRectF(circleBox.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)).toRect());

  const double sign = ScreenScaler::scaledRadius(18);
  const QRectF signBox(rtl ? padX() : width() - padX() - sign, (height() - sign) / 2, sign, sign);
  assetIcon(QStringLiteral("open_in_new"), AppColors::teal).paint(&painter, signBox.toRect());

  const double gap = ScreenScaler::scaledWidth(12);
  // The text fills what lies between the circle and the sign. In the same 400 wide tile it runs
  // from 64 to 358, or from 42 to 336 when mirrored, 294 wide either way.
  const double textLeft = rtl ? signBox.right() + gap : circleBox.right() + gap;
  const double textRight = rtl ? circleBox.left() - gap : signBox.left() - gap;
  // A very narrow tile would give a negative width, so it stops at zero.
  const double textWidth = std::max(0.0, textRight - textLeft);
  const QFont labelFont = kLabel.font();
  const QFont valueFont = kValue.font();
  const QFontMetricsF labelMetrics(labelFont);
  const QFontMetricsF valueMetrics(valueFont);
  // The two lines and the space between them are centred as one block, so they stay level with the
  // circle's middle.
  const double top =
      (height() - labelMetrics.height() - labelToValue() - valueMetrics.height()) / 2;
  const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  painter.setFont(labelFont);
  painter.setPen(kLabel.color);
  painter.drawText(QRectF(textLeft, top, textWidth, labelMetrics.height()), align,
                   labelMetrics.elidedText(label_, Qt::ElideRight, textWidth));
  painter.setFont(valueFont);
  painter.setPen(kValue.color);
  // The number and the address read left to right whatever the page's direction; they are
  // still placed at the page's start.
  QTextOption option(align);
  option.setTextDirection(Qt::LeftToRight);
  painter.drawText(QRectF(textLeft, top + labelMetrics.height() + labelToValue(), textWidth,
                          valueMetrics.height()),
                   valueMetrics.elidedText(value_, Qt::ElideRight, textWidth), option);
}

ContactInfoCard::ContactInfoCard(const QString& phone, std::function<void()> onPhoneTap,
                                 const QString& email, std::function<void()> onEmailTap,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("contactInfoCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The width hint is ignored, so a long address cannot claim more room; the parent layout's
  // stretch decides the width, and the content decides the height.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* phoneTile = new contact::InfoTile(QStringLiteral("phone"), QStringLiteral("رقم الهاتف"),
                                          phone, std::move(onPhoneTap));
  phoneTile->setObjectName(QStringLiteral("contactPhoneTile"));
  auto* emailTile = new contact::InfoTile(
      QStringLiteral("mail"), QStringLiteral("البريد الإلكتروني"), email, std::move(onEmailTap));
  emailTile->setObjectName(QStringLiteral("contactEmailTile"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(phoneTile);
  column->addWidget(emailTile);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 20));
  // The widget takes ownership of the effect. The shadow is made from what the card paints, so it
  // follows the rounded corners.
  setGraphicsEffect(shadow);
  framework::bind(this, [this, column, shadow] {
    const int side = qRound(ScreenScaler::scaledWidth(14));
    // At a scale of 1 with two tiles of 64, the card is 14 + 64 + 10 + 64 + 10 = 162 high.
    column->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(14)), side,
                               qRound(ScreenScaler::scaledHeight(10)));
    column->setSpacing(qRound(ScreenScaler::scaledHeight(10)));
    shadow->setBlurRadius(ScreenScaler::scaledRadius(18));
    shadow->setOffset(0, ScreenScaler::scaledHeight(6));
    // The corner radius is read while painting, so a new scale needs a repaint even if the card
    // keeps its size.
    update();
  });
}

void ContactInfoCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kFaintTealBorder, 1));
  painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.92)));
  const double radius = ScreenScaler::scaledRadius(14);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
