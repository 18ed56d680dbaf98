#include "shown_text.h"

QString shownText(const QString& text) {
  if (text.size() <= kMaxShownTextLength) return text;
  qsizetype end = kMaxShownTextLength;
  if (text.at(end - 1).isHighSurrogate()) --end;
  return text.left(end) + QChar(0x2026);
}
