/*
 * Turns typed telephone numbers into the forms to send and checks mobile numbers, by plain text
 * steps that keep no state. The WhatsApp form builds on the Jordanian international form, which
 * first strips separators. The field check and the dial-code form instead start from the bare
 * digits.
 */
#include "phone_util.h"

QString PhoneUtil::trimAndNormalizeRaw(const QString& text) {
  QString normalized;
  const QString trimmed = text.trimmed();
  normalized.reserve(trimmed.size());
  for (const QChar c : trimmed) {
    if (c.isSpace() || c == u'-' || c == u'(' || c == u')') continue;
    normalized.append(c);
  }
  return normalized;
}

QString PhoneUtil::toJordanE164(const QString& text) {
  QString s = trimAndNormalizeRaw(text);
  if (s.isEmpty()) return QString();
  // "00" is the international call prefix written out.
  if (s.startsWith(u"00")) s = u'+' + s.mid(2);
  // Country codes are tested before the local rules, so "00962791234567", now "+962791234567",
  // does not get a second "+962".
  if (s.startsWith(u"+962")) return s;
  if (s.startsWith(u"962")) return u'+' + s;
  // A local mobile number: "07" and eight more digits loses its trunk "0" ...
  if (s.startsWith(u"07") && s.size() >= 9) s = s.mid(1);
  // ... and "7" with eight more digits gets the country code.
  if (s.startsWith(u'7') && s.size() >= 9) return "+962" + s;
  if (s.startsWith(u'+')) return s;
  return u'+' + s;
}

QString PhoneUtil::toWhatsAppNumber(const QString& text) {
  QString t = toJordanE164(text).trimmed();
  if (t.isEmpty()) return QString();
  if (t.startsWith(u'+')) t.remove(0, 1);
  // A typed "+00962791234567" passes through toJordanE164 unchanged, so "00" can still follow the
  // removed "+".
  if (t.startsWith(u"00")) t.remove(0, 2);
  // Only the ASCII digits 0-9 remain (no other script's digits, no signs).
  QString digits;
  digits.reserve(t.size());
  for (const QChar c : t) {
    if (c >= u'0' && c <= u'9') digits.append(c);
  }
  return digits;
}

// No value counts as empty. "079-123 4567" passes as 791234567, but "962791234567" fails with
// twelve digits, as the country code is not removed here.
std::optional<QString> PhoneUtil::validateMobile(const std::optional<QString>& text) {
  QString digits = onlyDigits(text.value_or(QString()));
  if (digits.isEmpty()) return QStringLiteral("أدخل رقم الهاتف");
  while (digits.startsWith(u'0')) digits.remove(0, 1);
  if (digits.size() != 9) return QStringLiteral("رقم الهاتف يجب أن يتكوّن من 9 أرقام");
  if (!digits.startsWith(u'7')) return QStringLiteral("رقم الموبايل غير صحيح");
  return std::nullopt;
}

QString PhoneUtil::onlyDigits(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= u'0' && c <= u'9') digits.append(c);
  return digits;
}

QString PhoneUtil::toE164(const QString& phone, const QString& dialCode) {
  const QString code = QString(dialCode).remove(u'+');
  QString digits = onlyDigits(phone);
  if (digits.startsWith(u"00")) digits.remove(0, 2);
  while (digits.startsWith(u'0')) digits.remove(0, 1);
  // Leading zeros must be gone before this match: with code 962, "00962791234567" becomes
  // "962791234567", then "791234567".
  if (!code.isEmpty() && digits.startsWith(code)) digits.remove(0, code.size());
  return u'+' + code + digits;
}
