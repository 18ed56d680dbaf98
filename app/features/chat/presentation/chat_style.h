#pragma once

// The look of the teacher chat, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/buttons.h>
#include <framework/style.h>

#include <QColor>

namespace chat_style {

inline const QColor pageBackground = QColor::fromRgba(0xFFF2F7F8);
// The service's teal gradient, from its start to its end (the header and the send button).
inline const QColor gradientStart = AppColors::teal;
inline const QColor gradientEnd = QColor::fromRgba(0xFF0A6B80);

// The header: the teacher's name, and the round translucent buttons over it.
inline const framework::LabelStyle title{18, QFont::Bold, Qt::white,
                                         framework::Shadow{QColor(0, 0, 0, 115), QPointF(0, 1), 4}};
inline const framework::IconButtonStyle glassCircle{
    40, 22, framework::BoxStyle{QColor(255, 255, 255, 46), QPen(QColor(255, 255, 255, 110), 1), 0, true},
    QColor(255, 255, 255, 60)};

// The input bar: the field's white card and the round send button (its gradient is painted under
// a transparent box).
inline const framework::BoxStyle messageCard{
    Qt::white, QPen(QColor::fromRgba(0x1A2F98AC), 1), 24, false,
    {framework::Shadow{QColor::fromRgba(0x12000000), QPointF(0, 4), 10}}};
inline constexpr double messageTextSize = 15;
inline const framework::IconButtonStyle sendButton{48, 22, framework::BoxStyle{Qt::transparent, QPen(Qt::NoPen), 0, true},
                                                   QColor(0, 0, 0, 40)};

// The text shown while there are no messages.
inline const framework::LabelStyle noMessages{15, QFont::DemiBold, QColor::fromRgba(0x9908353C)};

}  // namespace chat_style
