// The keyed texts: both tables hold the same keys but for the four Arabic-only chat keys, look-up
// follows the locale with Arabic as the fallback, and the three error texts keep the language of
// their first use.

#include "test_support.h"

#include "core/errors/app_errors.h"
#include "core/localization/app_translation.h"

#include <framework/translations.h>

#include <QtTest>

using framework::LocaleId;
using framework::Translations;

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Translations::clearTables();
    Translations::addTables(AppTranslations::keys());
    Translations::setFallbackLocale(LocaleId{"ar", {}});
  }

  void tablesHoldTheSameKeysButFourChatKeys() {
    const auto& tables = AppTranslations::keys();
    QCOMPARE(tables.keys(), QStringList({"ar", "en"}));
    const auto english = tables.value("en").keys();
    const auto arabic = tables.value("ar").keys();
    QCOMPARE(arabic.size(), 143);
    for (const QString& key : english) QVERIFY2(arabic.contains(key), qPrintable(key));
    QStringList onlyArabic;
    for (const QString& key : arabic)
      if (!english.contains(key)) onlyArabic << key;
    QCOMPARE(onlyArabic,
             QStringList({"chat.back", "chat.no_messages", "chat.send", "chat.type_message"}));
    for (const auto& table : tables)
      for (auto it = table.begin(); it != table.end(); ++it)
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
  }

  void lookUp_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("arabic") << "ar" << "settings.logout" << "تسجيل الخروج";
    QTest::newRow("english") << "en_US" << "settings.logout" << "Log Out";
    QTest::newRow("an arabic-only key in english") << "en_US" << "chat.no_messages"
                                                   << "لا توجد رسائل بعد.";
    QTest::newRow("french falls back to arabic") << "fr_FR" << "log_in" << "تسجيل الدخول";
    QTest::newRow("a key in neither table") << "ar" << "no.such.key" << "no.such.key";
    QTest::newRow("a line break") << "ar" << "select_section_title" << "اختر القسم\nالمطلوب";
    QTest::newRow("quotes") << "en" << "point6" << "Press the \"Create Account\" option";
  }
  void lookUp() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Translations::setLocale(LocaleId{locale.section('_', 0, 0), locale.section('_', 1)});
    QCOMPARE(framework::tr(key), text);
  }

  void errorTextsKeepTheLanguageOfTheirFirstUse() {
    Translations::setLocale(LocaleId{"ar", {}});
    QCOMPARE(AppErrors::connectionIssue(), QString("مشكلة في الاتصال"));
    Translations::setLocale(LocaleId{"en", {}});
    QCOMPARE(AppErrors::connectionIssue(), QString("مشكلة في الاتصال"));
    QCOMPARE(AppErrors::somethingWrong(), QString("Something went worng please try later"));
  }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
