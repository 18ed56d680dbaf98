#pragma once

#include <framework/style.h>

#include <QMargins>

class QVBoxLayout;
class QWidget;

// Fills `owner` with one card of `style` (a dialog's panel), at least `minimumWidth` wide, and
// returns the column inside it, with `padding` around its content.
QVBoxLayout* cardColumn(QWidget* owner, const framework::BoxStyle& style, int minimumWidth,
                        const QMargins& padding);
