#pragma once

// The contact page's icons, drawn by the application itself on a 24 x 24 grid and scaled to the
// box they are given (no icon font is shipped).

#include <QColor>
#include <QRectF>

class QPainter;

enum class ContactIcon {
  Location,   // a map pin
  Phone,      // a telephone handset
  Mail,       // an envelope
  OpenInNew,  // a box with an arrow leaving it
};

void paintContactIcon(QPainter& painter, ContactIcon icon, const QRectF& box, const QColor& color);
