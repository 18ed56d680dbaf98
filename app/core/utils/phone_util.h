#pragma once

// Jordanian telephone numbers: the international (E.164) form the Student API expects, and the
// digits-only form that WhatsApp uses.

#include <QString>

class PhoneUtil {
 public:
  PhoneUtil() = delete;

  // The number in international form: "00" becomes "+", a local "07..." or "7..." number gets
  // "+962", a number that already names a country keeps it, anything else just gets a "+".
  // An empty entry stays empty.
  static QString toJordanE164(const QString& text);
  // The international form as digits only, without "+" or "00": "962" followed by the number.
  static QString toWhatsAppNumber(const QString& text);

 private:
  friend class PhoneUtilTest;

  // Trims, then removes every blank, "-", "(" and ")" the student may have typed.
  static QString _trimAndNormalizeRaw(const QString& text);
};
