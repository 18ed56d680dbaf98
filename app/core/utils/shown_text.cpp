#include "shown_text.h"

namespace {

bool isDirectionControl(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString shownText(const QString& text, qsizetype maxLength) {
  QString shown;
  shown.reserve(std::min(text.size(), maxLength + 1));
  for (const QChar c : text) {
    if (isDirectionControl(c.unicode())) continue;
    if (shown.size() == maxLength) {
      // There is more: the cut ends with an ellipsis, never half a surrogate pair.
      if (shown.back().isHighSurrogate()) shown.chop(1);
      return shown + QChar(0x2026);
    }
    shown.append(c);
  }
  return shown;
}
