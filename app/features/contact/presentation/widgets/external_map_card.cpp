/*
 * Makes one large button that looks like a map and opens the given link when clicked; no map is
 * loaded. The card paints only its gradient and focus ring, while three child widgets above it
 * paint the grid, the pill and the chip and let the mouse through to the card. The children are
 * not in a layout: placeChildren() positions them, and it runs again when the scale, the card's
 * size or the layout direction changes. The pill and the chip report their wanted size through
 * sizeHint(), built from the same lengths they paint with.
 */
#include "external_map_card.h"

#include "external_link.h"

#include "../contact_style.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

using framework::ScreenScaler;

namespace {

// In design units; it is scaled where used, for the card's shape and for its focus ring, so that
// the two keep the same corners.
constexpr double kRadius = 14;
const QColor kSubtitle = QColor::fromRgba(0xFF3C5560);


// Used both to fill the card and to clip the grid, so that the lines end exactly at the rounded
// corners.
QPainterPath cardShape(const QRectF& rect) {
  QPainterPath path;
  const double radius = ScreenScaler::scaledRadius(kRadius);
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// The white pill in the middle of the card: a teal circle with the location icon, then the title
// over the subtitle.
class MapPill : public QWidget {
 public:
  MapPill(QString title, QString subtitle, QWidget* parent)
      : QWidget(parent), title_(std::move(title)), subtitle_(std::move(subtitle)) {
    setObjectName(QStringLiteral("mapPill"));
    // Without this the pill would take clicks in the middle of the card, and the button beneath
    // would not receive them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Adds up the same parts that paintEvent() lays out. At a scale of 1 with a longest text of 200,
  // the width is 2 * 16 + 42 + 12 + 200 = 286, plus the spare pixel.
  QSize sizeHint() const override {
    const QFontMetricsF titleMetrics(contact_style::mapTitle.font());
    const QFontMetricsF subtitleMetrics(contact_style::mapSubtitle.font());
    const double texts = std::max(titleMetrics.horizontalAdvance(title_),
                                  subtitleMetrics.horizontalAdvance(subtitle_));
    const double width = 2 * padX() + circle() + gap() + texts;
    const double height = 2 * padY() + std::max(circle(), titleMetrics.height() +
                                                              ScreenScaler::scaledHeight(4) +
                                                              subtitleMetrics.height());
    // The extra pixel leaves the text a little more than its measured width, so that rounding does
    // not cause it to be shortened.
    return {int(std::ceil(width)) + 1, int(std::ceil(height))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.92)));
    const double radius = ScreenScaler::scaledRadius(12);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double side = circle();
    // The circle stands at the start: on the right in a right-to-left page, otherwise on the left.
    const QRectF circleBox(rtl ? width() - padX() - side : padX(), (height() - side) / 2, side, side);
    painter.setBrush(AppColors::teal);
    painter.drawEllipse(circleBox);
    const double icon = ScreenScaler::scaledRadius(22);
    assetIcon(QStringLiteral("location"), Qt::white)
        .paint(&painter,
               QRectF(circleBox.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)).toRect());

    const QFont titleFont = contact_style::mapTitle.font();
    const QFont subtitleFont = contact_style::mapSubtitle.font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // At the hinted size this holds the whole text. When placeChildren() had to make the pill
    // narrower, the texts end in an ellipsis, and the width never falls below zero.
    const double textWidth = std::max(0.0, width() - 2 * padX() - side - gap());
    const double textsHeight =
        titleMetrics.height() + ScreenScaler::scaledHeight(4) + subtitleMetrics.height();
    // At a scale of 1 the text starts at 16 when mirrored, and otherwise after the circle, at 16 +
    // 42 + 12 = 70.
    const double left = rtl ? padX() : padX() + side + gap();
    const double top = (height() - textsHeight) / 2;
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.setFont(titleFont);
    painter.setPen(AppColors::darkTeal);
    painter.drawText(QRectF(left, top, textWidth, titleMetrics.height()), align,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(kSubtitle);
    painter.drawText(QRectF(left, top + titleMetrics.height() + ScreenScaler::scaledHeight(4),
                            textWidth, subtitleMetrics.height()),
                     align, subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
  }

 private:
  // Worked out at each call, so that sizeHint() and paintEvent() follow the current scale.
  static double padX() { return ScreenScaler::scaledWidth(16); }
  static double padY() { return ScreenScaler::scaledHeight(12); }
  static double circle() { return ScreenScaler::scaledRadius(42); }
  static double gap() { return ScreenScaler::scaledWidth(12); }

  QString title_;
  QString subtitle_;
};

// The chip in the card's top end corner: an open-in-new icon and "فتح بالخريطة".
class MapChip : public QWidget {
 public:
  explicit MapChip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mapChip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  static QString text() { return QStringLiteral("فتح بالخريطة"); }

  // At a scale of 1 a text 100 wide gives 2 * 10 + 16 + 6 + 100 = 142, and the spare pixel against
  // shortening makes it 143.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(contact_style::mapChip.font());
    const double width = 2 * padX() + icon() + gap() + metrics.horizontalAdvance(text());
    const double height = 2 * padY() + std::max(icon(), metrics.height());
    return {int(std::ceil(width)) + 1, int(std::ceil(height))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(0x332F98AC), 1));
    painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.9)));
    // Half the height is the largest radius that still gives round ends: a chip 28 high uses 14
    // rather than 20.
    const double radius = std::min(ScreenScaler::scaledRadius(20), height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? width() - padX() - icon() : padX(), (height() - icon()) / 2, icon(),
                         icon());
    assetIcon(QStringLiteral("open_in_new"), AppColors::teal).paint(&painter, iconBox.toRect());
    const QFont font = contact_style::mapChip.font();
    painter.setFont(font);
    painter.setPen(AppColors::teal);
    const double textWidth = std::max(0.0, width() - 2 * padX() - icon() - gap());
    // The text's box has the chip's full height, so the vertical alignment alone centres it beside
    // the icon.
    painter.drawText(QRectF(rtl ? padX() : padX() + icon() + gap(), 0, textWidth, height()),
                     (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textWidth));
  }

 private:
  static double padX() { return ScreenScaler::scaledWidth(10); }
  static double padY() { return ScreenScaler::scaledHeight(6); }
  static double icon() { return ScreenScaler::scaledRadius(16); }
  static double gap() { return ScreenScaler::scaledWidth(6); }
};

}  // namespace

// Horizontal lines come first, then vertical ones, starting at 0 and stopping before the far edge.
// A size of 30 x 20 with a pitch of 10 gives lines at y = 0 and 10 and at x = 0, 10 and 20.
QList<QLineF> GridPainter::lines(const QSizeF& size, double pitch) {
  QList<QLineF> result;
  // A pitch of zero or less would never bring the loops to their end.
  if (pitch <= 0) return result;
  for (double y = 0; y < size.height(); y += pitch) result << QLineF(0, y, size.width(), y);
  for (double x = 0; x < size.width(); x += pitch) result << QLineF(x, 0, x, size.height());
  return result;
}

void GridPainter::paint(QPainter& painter, const QSizeF& size, double pitch) {
  painter.save();
  painter.setPen(QPen(QColor::fromRgba(kColor), 1));
  // Lines sit on pixel centres so that each is one sharp pixel wide.
  painter.translate(0.5, 0.5);
  painter.drawLines(lines(size, pitch));
  painter.restore();
}

GridOverlay::GridOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mapGrid"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GridOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The grid covers the card's whole rectangle, so without the clip its lines would show outside
  // the rounded corners.
  painter.setClipPath(cardShape(QRectF(rect())));
  GridPainter::paint(painter, QSizeF(size()), ScreenScaler::scaledRadius(GridPainter::kPitch));
}

ExternalMapCard::ExternalMapCard(QUrl mapLink, double cardHeight, QString title, QString subtitle,
                                 QWidget* parent)
    : framework::AbstractButton(parent),
      mapLink_(std::move(mapLink)),
      cardHeight_(cardHeight),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)) {
  setObjectName(QStringLiteral("contactMapCard"));
  setDoubleClickIgnored(true);
  // The title is painted by the pill, a separate widget, so the button itself has to carry it as
  // its name.
  setAccessibleName(title_);
  connect(this, &QAbstractButton::clicked, this, &ExternalMapCard::openExternalMaps);
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Siblings created later lie on top, so this order puts the grid lowest, then the pill, then the
  // chip. All three must exist before placeChildren() first runs, as it uses them without a check.
  grid_ = new GridOverlay(this);
  pill_ = new MapPill(title_, subtitle_, this);
  chip_ = new MapChip(this);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 20));
  setGraphicsEffect(shadow);
  // Height, shadow and the children's sizes follow the view's size.
  framework::bind(this, [this, shadow] {
    setFixedHeight(qRound(ScreenScaler::scaledHeight(cardHeight_)));
    shadow->setBlurRadius(ScreenScaler::scaledRadius(18));
    shadow->setOffset(0, ScreenScaler::scaledHeight(6));
    // A new scale can change the children's sizes while the card keeps its own, and then no resize
    // event would place them again.
    placeChildren();
    update();
  });
}

// Takes a height in design units and stores it, so that later scale changes start from the new
// value. The page calls this whenever its lengths are refreshed, and an unchanged height ends
// here. The children need no call, because a real change of height arrives at resizeEvent().
void ExternalMapCard::setCardHeight(double cardHeight) {
  if (cardHeight == cardHeight_) return;
  cardHeight_ = cardHeight;
  setFixedHeight(qRound(ScreenScaler::scaledHeight(cardHeight_)));
}

void ExternalMapCard::openExternalMaps() {
  // The coroutine receives a copy of the link, so it does not depend on the card once started.
  framework::spawn(openExternalLink(mapLink_), QStringLiteral("the map link"));
}

void ExternalMapCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The gradient runs from the upper left to the lower right corner whatever the layout direction.
  QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
  gradient.setColorAt(0, QColor::fromRgba(0xFFEFF7FA));
  gradient.setColorAt(1, QColor::fromRgba(0xFFE4F1F5));
  painter.fillPath(cardShape(QRectF(rect())), gradient);
  paintFocusRing(painter, QRectF(rect()), ScreenScaler::scaledRadius(kRadius));
}

void ExternalMapCard::resizeEvent(QResizeEvent* event) {
  framework::AbstractButton::resizeEvent(event);
  placeChildren();
}

void ExternalMapCard::changeEvent(QEvent* event) {
  framework::AbstractButton::changeEvent(event);
  // A change of direction leaves the size as it is, so no resize follows, yet the chip has to move
  // to the other side.
  if (event->type() == QEvent::LayoutDirectionChange) placeChildren();
}

void ExternalMapCard::placeChildren() {
  grid_->setGeometry(rect());
  // The pill in the middle, never wider than the card allows.
  const int inset = qRound(ScreenScaler::scaledWidth(10));
  // In a card 300 wide at a scale of 1 the limit is 300 - 2 * 10 = 280, so a pill that wants 287
  // gets 280 and starts at x = 10. The lower bound of zero keeps the limit from turning negative
  // in a very narrow card.
  const QSize pill = pill_->sizeHint().boundedTo(QSize(std::max(0, width() - 2 * inset), height()));
  pill_->setGeometry(QRect(QPoint((width() - pill.width()) / 2, (height() - pill.height()) / 2), pill));
  // The chip 10 from the top and from the end edge (the left in a right-to-left page).
  const QSize chip = chip_->sizeHint().boundedTo(QSize(std::max(0, width() - 2 * inset), height()));
  const int top = qRound(ScreenScaler::scaledHeight(10));
  // For a chip 143 wide in a card 500 wide, with an inset of 10, x is 10 from right to left and
  // 500 - 10 - 143 = 347 from left to right.
  const int x = layoutDirection() == Qt::RightToLeft ? inset : width() - inset - chip.width();
  chip_->setGeometry(QRect(QPoint(x, top), chip));
}
