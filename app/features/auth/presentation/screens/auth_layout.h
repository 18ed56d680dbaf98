#pragma once

#include <QString>

#include "core/widgets/main_text_field.h"

#include <QColor>

#include <functional>

class QWidget;
class QLabel;
class Button;

// The frame the sign-in and sign-up pages share: the full-window background, a scrolling column
// with the logo, a translucent card (85 % of the window's width) holding the form, and what stands
// under the card.
QWidget* authPage(QWidget* cardContent, QWidget* belowCard);
// The card's title in AppTextTheme::textStyle32.
QLabel* authTitle(const QString& text);
// A centred white line of text under the card.
QLabel* authNote(const QString& text);

// The telephone field of sign-in and sign-up: the country-code prefix, digits only and at most 10
// of them, checked with the telephone rule as the student types.
MainTextField* telephoneField(framework::TextFieldModel* controller, KeyboardType keyboard);

// A button of the account pages: `widthFraction` of the window's width, 6 % of its height,
// radius 10, dimmed to `opacity` when that is below 1.
Button* authButton(const QString& objectName, const QString& text, double widthFraction,
                   const QColor& color, std::function<void()> onTap, double opacity = 1.0);
