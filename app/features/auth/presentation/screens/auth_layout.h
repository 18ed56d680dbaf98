#pragma once

#include "core/widgets/main_text_field.h"

#include <QColor>
#include <QString>

#include <functional>

#include "core/widgets/button.h"

class QWidget;
class QLabel;

// The frame the sign-in and sign-up pages share: the full-window background, a scrolling column
// with the logo, a translucent card (85 % of the window's width) holding the form, and what stands
// under the card. Every length follows the window's size; the scroll bar floats over the page.
QWidget* authPage(QWidget* cardContent, QWidget* belowCard);

// A text that follows what `text` reads (a keyed text follows the language).
using TextSource = std::function<QString()>;
// The text of a translation key.
TextSource keyed(const QString& key);

// The card's title in auth_style::title.
QLabel* authTitle(TextSource text);
// A centred white line of text under the card.
QLabel* authNote(TextSource text);

// The telephone field of sign-in and sign-up: the country-code prefix, digits only and at most 10
// of them, checked with the telephone rule as the student types.
MainTextField* telephoneField(framework::TextFieldModel* controller);

// A button of the account pages in one of auth_style's looks, its text following `text`.
Button* authButton(const QString& objectName, TextSource text,
                   const framework::TextButtonStyle& style);

// Lays a column out with a spacing of `designSpacing` design pixels (scaled as heights).
void bindSpacing(QWidget* owner, class QBoxLayout* layout, double designSpacing);
