#pragma once

#include <QString>

// How text from outside (a server's message, name or title, an error) is shown. Labels that show
// such text are set to plain text: it is never read as markup.

// How much of a message a notification or a dialog shows.
inline constexpr qsizetype kMaxShownTextLength = 300;
// How much of a name or a title a label, a card or a list shows: a few lines at most, so a huge
// text never reaches a text layout.
inline constexpr qsizetype kMaxShownNameLength = 500;

// The text as it is shown: without the controls that embed, override or isolate a direction
// (U+202A to U+202E, U+2066 to U+2069), with which a text would reorder what is shown ("gnp.exe"
// shown as "exe.png"); the marks U+200E and U+200F stay. Then cut to `maxLength` characters,
// followed by an ellipsis when it was longer; a cut never splits a surrogate pair. Only as much
// of the text is read as is shown.
QString shownText(const QString& text, qsizetype maxLength = kMaxShownTextLength);

// A name or a title as it is shown: shownText cut at kMaxShownNameLength.
inline QString shownName(const QString& text) { return shownText(text, kMaxShownNameLength); }
