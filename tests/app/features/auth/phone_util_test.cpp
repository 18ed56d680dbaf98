// Jordanian telephone numbers: normalising what the student typed, the international form and the
// WhatsApp digits.

#include "core/utils/phone_util.h"

#include <QtTest>

// Checks three PhoneUtil functions against tables of inputs. Each `_data` function fills the rows
// that the test of the same name fetches by column name, so a column name or type changed in one
// must be changed in the other. The first pair covers the cleaning of typed text, the second the
// two number forms built from one input. The tests share no state and can run in any order.
class PhoneUtilTest : public QObject {
  Q_OBJECT

 private slots:
  void trimAndNormalizeRaw_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << " \t\n " << "";
    QTest::newRow("trimmed") << "  0791234567  " << "0791234567";
    QTest::newRow("inner blanks, tabs and line ends") << "079 123\t45\n67" << "0791234567";
    QTest::newRow("hyphens and parentheses") << "(+962) 79-123-4567" << "+962791234567";
    QTest::newRow("non-breaking space") << QString("079\u00A01234567") << "0791234567";
    // Cleaning is not validation: the dot, slash and letter survive, while blanks, hyphens and
    // parentheses go.
    QTest::newRow("other characters stay") << "+962.79/12a" << "+962.79/12a";
  }
  void trimAndNormalizeRaw() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(PhoneUtil::trimAndNormalizeRaw(input), expected);
  }

  void internationalAndWhatsApp_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("e164");
    QTest::addColumn<QString>("whatsApp");
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("blanks and hyphens only") << " - ( ) " << "" << "";
    QTest::newRow("local 07 with eight digits") << "0791234567" << "+962791234567"
                                                << "962791234567";
    QTest::newRow("7 with eight digits") << "791234567" << "+962791234567" << "962791234567";
    QTest::newRow("00962") << "00962791234567" << "+962791234567" << "962791234567";
    QTest::newRow("962") << "962791234567" << "+962791234567" << "962791234567";
    QTest::newRow("+962 with blanks and hyphens")
        << " +962 79-123 4567 " << "+962791234567" << "962791234567";
    QTest::newRow("local with blanks and parentheses")
        << "(079) 123-4567" << "+962791234567" << "962791234567";
    QTest::newRow("+962 kept as it is, however short") << "+9627" << "+9627" << "9627";
    QTest::newRow("00 of another country") << "00441234567890" << "+441234567890"
                                           << "441234567890";
    QTest::newRow("+ of another country") << "+441234567890" << "+441234567890"
                                          << "441234567890";
    QTest::newRow("0 but not 00 or 07 only gets a +") << "0612345678" << "+0612345678"
                                                      << "0612345678";
    // Eight characters here, so the "0" stays and the number gets just a "+". One digit more, as
    // in the next row, and the "0" is dropped.
    QTest::newRow("07 with fewer than 9 characters") << "07123456" << "+07123456" << "07123456";
    // "07" and seven digits loses its "0", but the rest is too short for the country code.
    QTest::newRow("07 with exactly 9 characters") << "071234567" << "+71234567" << "71234567";
    QTest::newRow("7 with fewer than 9 characters") << "71234567" << "+71234567" << "71234567";
    QTest::newRow("other digits get a +") << "123" << "+123" << "123";
    QTest::newRow("00 alone") << "00" << "+" << "";
    // The international form turns the first "00" into "+", giving "+00123". The WhatsApp form
    // then loses the remaining "00" too and ends as "123".
    QTest::newRow("0000 gives +00, WhatsApp drops one 00") << "0000123" << "+00123" << "123";
    QTest::newRow("letters and other digits are dropped for WhatsApp")
        << "+962-7a9.1" << "+9627a9.1" << "962791";
    // These digits stay in the international form but count as non-digits for WhatsApp, which
    // leaves nothing.
    QTest::newRow("Arabic-Indic digits are not digits 0-9")
        << QString("\u0667\u0669") << QString("+\u0667\u0669") << "";
  }
  void internationalAndWhatsApp() {
    QFETCH(QString, input);
    QFETCH(QString, e164);
    QFETCH(QString, whatsApp);
    QCOMPARE(PhoneUtil::toJordanE164(input), e164);
    QCOMPARE(PhoneUtil::toWhatsAppNumber(input), whatsApp);
    // The WhatsApp form of the international form is the same number.
    QCOMPARE(PhoneUtil::toWhatsAppNumber(e164), whatsApp);
  }
};

QTEST_APPLESS_MAIN(PhoneUtilTest)
#include "phone_util_test.moc"
