#pragma once

// Jordanian telephone numbers: the rule of the telephone fields, the international (E.164) form
// the Student API expects, and the digits-only form that WhatsApp uses. Every screen that checks
// or sends a number uses these.

#include <QString>

#include <optional>

class PhoneUtil {
 public:
  PhoneUtil() = delete;

  // The number in international form: "00" becomes "+", a local "07..." or "7..." number gets
  // "+962", a number that already names a country keeps it, anything else just gets a "+".
  // An empty entry stays empty.
  static QString toJordanE164(const QString& text);
  // The international form as digits only, without "+" or "00": "962" followed by the number.
  static QString toWhatsAppNumber(const QString& text);

  // The rule of the telephone fields (sign-in and sign-up): a Jordanian mobile number of nine
  // digits starting with 7, leading zeros aside; the error text, or none when it is valid.
  static std::optional<QString> validateMobile(const std::optional<QString>& text);
  // The text with every character that is not a digit 0-9 removed.
  static QString onlyDigits(const QString& text);
  // What a telephone field sends: "+", the calling code, then the national digits (a leading "00",
  // the leading zeros and a repeated calling code removed).
  static QString toE164(const QString& phone, const QString& dialCode);

 private:
  friend class PhoneUtilTest;

  // Trims, then removes every blank, "-", "(" and ")" the student may have typed.
  static QString trimAndNormalizeRaw(const QString& text);
};
