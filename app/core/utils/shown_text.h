#pragma once

#include <QString>

// How much of a text from outside (a server message, an error) a notification or a dialog shows.
// Labels that show such text are set to plain text: a message is never read as markup.
inline constexpr int kMaxShownTextLength = 300;

// The text cut to kMaxShownTextLength characters, followed by an ellipsis when it was longer. A
// cut never splits a surrogate pair.
QString shownText(const QString& text);
