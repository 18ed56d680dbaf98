#pragma once

// The exam page's dialogs: the result of a submission, and a notice with one button. Each button
// closes its dialog; so does a click outside it.

#include <QString>

class QWidget;

QWidget* examResultDialog(int score, const QString& message, int total);
QWidget* examInfoDialog(const QString& buttonText, const QString& message, const QString& title);
