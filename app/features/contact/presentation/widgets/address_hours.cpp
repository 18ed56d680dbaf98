/*
 * Stacks two headings, each with its text below, in one column and paints a translucent rounded
 * card behind them. The constructor notes where each spacer lands in the layout, and the bound
 * function uses those positions to set the gaps again for the current scale.
 */
#include "address_hours.h"

#include "paragraph.h"

#include "../contact_style.h"

#include <framework/reactive_region.h>
#include <framework/screen_scaler.h>

#include <QPainter>
#include <QVBoxLayout>

using framework::ScreenScaler;

AddressHours::AddressHours(const QString& address, const QString& hours, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("contactAddressCard"));
  setAttribute(Qt::WA_TranslucentBackground);
  const auto heading = contact_style::addressHeading;
  const auto body = contact_style::addressBody;
  const double bodyLines = contact_style::addressBodyLineHeight;
  auto* addressHeading = new Paragraph(QStringLiteral("العنوان"), heading);
  auto* addressText = new Paragraph(address, body, bodyLines);
  addressText->setObjectName(QStringLiteral("contactAddress"));
  auto* hoursHeading = new Paragraph(QStringLiteral("ساعات العمل"), heading);
  auto* hoursText = new Paragraph(hours, body, bodyLines);
  hoursText->setObjectName(QStringLiteral("contactHours"));

  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->addWidget(addressHeading);
  // The count before a spacer is added is the index that spacer will get: 1 here, then 3 and 5 for
  // the next two. Inserting a widget between the count and its addSpacing() would break the match.
  const int belowHeading = column->count();
  column->addSpacing(0);
  column->addWidget(addressText);
  const int belowAddress = column->count();
  column->addSpacing(0);
  column->addWidget(hoursHeading);
  const int belowHours = column->count();
  column->addSpacing(0);
  column->addWidget(hoursText);
  framework::bind(this, [column, belowHeading, belowAddress, belowHours] {
    const int side = qRound(ScreenScaler::scaledWidth(12));
    const int edge = qRound(ScreenScaler::scaledHeight(12));
    column->setContentsMargins(side, edge, side, edge);
    // The index must be that of a spacer, because spacerItem() returns null for an item that holds
    // a widget.
    const auto setGap = [column](int index, double gap) {
      column->itemAt(index)->spacerItem()->changeSize(0, qRound(ScreenScaler::scaledHeight(gap)),
                                                      QSizePolicy::Minimum, QSizePolicy::Fixed);
    };
    setGap(belowHeading, 6);
    setGap(belowAddress, 10);
    setGap(belowHours, 6);
    // The layout keeps its cached sizes after changeSize() until it is invalidated.
    column->invalidate();
  });
}

void AddressHours::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor::fromRgba(0x1A2F98AC), 1));
  painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.9)));
  const double radius = ScreenScaler::scaledRadius(14);
  // The half-pixel inset keeps the one-pixel border wholly inside the widget, where it is not cut
  // off at the edges.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
