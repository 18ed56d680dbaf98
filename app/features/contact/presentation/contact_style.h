#pragma once

// The look of the contact page, in the lengths of the 1280 x 720 design.

#include "core/utils/appstyles.h"

#include <framework/style.h>

#include <QColor>

namespace contact_style {

inline const QColor slate = QColor::fromRgba(0xFF3C5560);

// The header over the cards: the pitch and the invitation, in a pale white, with their line
// heights as multiples of their sizes.
inline const QColor headerInk = QColor::fromRgba(0xFFF3FAFC);
inline const framework::LabelStyle pitch{
    22, QFont::Black, headerInk, framework::Shadow{QColor(0, 0, 0, 90), QPointF(0, 1), 4}};
inline constexpr double pitchLineHeight = 1.25;
inline const framework::LabelStyle invitation{14.5, QFont::DemiBold, headerInk};
inline constexpr double invitationLineHeight = 1.45;

// The address and opening hours card.
inline const framework::LabelStyle addressHeading{14, QFont::Black, AppColors::darkTeal};
inline const framework::LabelStyle addressBody{14, QFont::DemiBold, slate};
inline constexpr double addressBodyLineHeight = 1.45;

// The contact card's tiles: the label over the value.
inline const framework::LabelStyle tileLabel{14, QFont::ExtraBold, AppColors::darkTeal};
inline const framework::LabelStyle tileValue{13.5, QFont::Bold, slate};

// The map card: the pill's title over its subtitle, and the chip's text.
inline const framework::LabelStyle mapTitle{16, QFont::ExtraBold, AppColors::darkTeal};
inline const framework::LabelStyle mapSubtitle{12.5, QFont::DemiBold, slate};
inline const framework::LabelStyle mapChip{12, QFont::Bold, AppColors::teal};

}  // namespace contact_style
