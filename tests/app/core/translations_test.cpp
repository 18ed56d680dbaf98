// The keyed texts: both tables hold the same keys but for the four Arabic-only chat keys, look-up
// follows the locale with Arabic as the fallback, and the three error texts keep the language of
// their first use.

#include "test_support.h"

#include "core/errors/app_errors.h"
#include "core/localization/app_translation.h"
#include "core/localization/qt_locale.h"

#include <framework/overlays.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using framework::LocaleId;
using framework::Translations;

// Loads the application's real tables into the framework once and then checks them from three
// sides: their content, the look-up through tr(), and the texts that Qt itself supplies. The
// locale is static and carries over from one slot to the next, so the slots that depend on it set
// it first. Slots run in the order they are declared, which matters for the error texts that are
// fixed at their first use.
class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Emptied first, so that look-ups can find only the application's own texts.
    Translations::clearTables();
    Translations::addTables(AppTranslations::keys());
    Translations::setFallbackLocale(LocaleId{"ar", {}});
  }

  void tablesHoldTheSameKeysButFourChatKeys() {
    const auto& tables = AppTranslations::keys();
    QCOMPARE(tables.keys(), QStringList({"ar", "en"}));
    const auto english = tables.value("en").keys();
    const auto arabic = tables.value("ar").keys();
    // A new key changes this number. With four keys in Arabic alone, the English table holds 143 -
    // 4 = 139.
    QCOMPARE(arabic.size(), 143);
    // Together with the list of Arabic-only keys below, this covers both directions: no key may
    // exist only in English, and only four may be missing there.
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
    // The tables are named by language alone, so en_US has to find "en" without its country.
    QTest::newRow("english") << "en_US" << "settings.logout" << "Log Out";
    QTest::newRow("an arabic-only key in english") << "en_US" << "chat.no_messages"
                                                   << "لا توجد رسائل بعد.";
    QTest::newRow("french falls back to arabic") << "fr_FR" << "log_in" << "تسجيل الدخول";
    // A missing key comes back as its own text, so a misspelt key shows up on the screen and
    // raises no error.
    QTest::newRow("a key in neither table") << "ar" << "no.such.key" << "no.such.key";
    QTest::newRow("a line break") << "ar" << "select_section_title" << "اختر القسم\nالمطلوب";
    QTest::newRow("quotes") << "en" << "point6" << "Press the \"Create Account\" option";
  }
  void lookUp() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // Splits at the first underscore: "en_US" gives "en" and "US", while "ar" gives "ar" and an
    // empty country.
    Translations::setLocale(LocaleId{locale.section('_', 0, 0), locale.section('_', 1)});
    QCOMPARE(framework::tr(key), text);
  }

  void errorTextsKeepTheLanguageOfTheirFirstUse() {
    // connectionIssue() must not be called earlier in this program, or its language would already
    // be fixed and the slot would depend on the order of the others.
    Translations::setLocale(LocaleId{"ar", {}});
    QCOMPARE(AppErrors::connectionIssue(), QString("مشكلة في الاتصال"));
    Translations::setLocale(LocaleId{"en", {}});
    QCOMPARE(AppErrors::connectionIssue(), QString("مشكلة في الاتصال"));
    // First used while English is set, so it is English, although connectionIssue() just stayed
    // Arabic: the texts are fixed one by one and not together.
    QCOMPARE(AppErrors::somethingWrong(), QString("Something went worng please try later"));
  }

  // Qt's own texts and formats follow the application's language: the default QLocale, the
  // date picker's months, days, first day of the week and direction, its buttons and a text
  // field's context menu in Qt's Arabic; back in English when the language changes.
  void qtFollowsTheLanguage() {
    Translations::setLocale(LocaleId{"ar", {}});
    // Called once, after the locale is set. The change to English further down is followed without
    // a second call.
    followLanguageWithQt();
    QCOMPARE(QLocale().language(), QLocale::Arabic);

    QWidget host;
    host.resize(800, 600);
    host.show();
    framework::setOverlayHost(&host);
    // The task suspends until a date is chosen, but the dialog already exists when spawn()
    // returns, so it can be searched at once. The lambda captures nothing, as it is destroyed at
    // the end of this statement while its coroutine is still waiting.
    framework::spawn([]() -> QCoro::Task<> {
      co_await framework::showDatePicker(QDate(2009, 1, 1), QDate(1985, 1, 1), QDate(2020, 12, 31));
    }());
    auto* calendar = host.findChild<QCalendarWidget*>("datePickerCalendar");
    QVERIFY(calendar);
    QCOMPARE(calendar->locale().language(), QLocale::Arabic);
    QCOMPARE(calendar->firstDayOfWeek(), QLocale(QLocale::Arabic).firstDayOfWeek());
    QCOMPARE(calendar->locale().standaloneMonthName(1), QLocale(QLocale::Arabic).standaloneMonthName(1));
    QCOMPARE(host.findChild<QWidget*>("datePicker")->layoutDirection(), Qt::RightToLeft);
    const QString ok = host.findChild<QPushButton*>("datePickerOk")->text();
    const QString cancel = host.findChild<QPushButton*>("datePickerCancel")->text();
    QVERIFY2(isArabic(ok) && isArabic(cancel), qPrintable(ok + " | " + cancel));
    framework::closeDialog();

    QLineEdit field;
    // Qt leaves the menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) items << action->text();
    // all_of() is true for an empty list, so the list must first be shown to hold something.
    QVERIFY2(!items.isEmpty() && std::all_of(items.begin(), items.end(), isArabic),
             qPrintable(items.join(" | ")));

    Translations::setLocale(LocaleId{"en", {}});
    QCOMPARE(QLocale().language(), QLocale::English);
    // The texts are set when a menu is created, so the language change is checked on a new one and
    // not on the Arabic menu above.
    const std::unique_ptr<QMenu> english(field.createStandardContextMenu());
    QVERIFY(!isArabic(english->actions().first()->text()));
    Translations::setLocale(LocaleId{"ar", {}});
    // The host is a local widget that is destroyed at the end of this slot, so the overlays are
    // cleared and the host is taken back before that.
    framework::resetOverlays();
    framework::setOverlayHost(nullptr);
  }

 private:
  // Whether the text holds an Arabic letter.
  static bool isArabic(const QString& text) {
    // One character from U+0600 to U+06FF is enough, so a menu item that adds a Latin shortcut to
    // its Arabic words still counts.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
  }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
