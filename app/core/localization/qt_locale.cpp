/*
 * Keeps Qt's default locale and a single installed qtbase translator in step with the
 * application's language, at start and on each change.
 */
#include "qt_locale.h"

#include "core/utils/logging.h"

#include <framework/translations.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Lives as long as the process: the application keeps reading it.
QTranslator*& installed() {
  static QTranslator* translator = nullptr;
  return translator;
}

}  // namespace

bool applyQtLanguage(const QString& localeName) {
  const QLocale locale(localeName);
  QLocale::setDefault(locale);
  QTranslator*& current = installed();
  // The old translator goes first, so a language without a qtbase translation doesn't keep showing
  // the previous language's texts.
  if (current) {
    QCoreApplication::removeTranslator(current);
    delete current;
    current = nullptr;
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qCDebug(lcLocale).noquote() << "no translation of Qt's own texts for" << localeName;
    return false;
  }
  current = translator.release();
  QCoreApplication::installTranslator(current);
  return true;
}

void followLanguageWithQt() {
  // Both are static because the listener outlives this call, and the lambda can use applied
  // without capturing it.
  static framework::Subscription following;
  static QString applied;
  const auto apply = [](const QString& name) {
    // The name is noted before loading, so a failed load isn't retried when the same name is
    // announced again.
    if (name.isEmpty() || name == applied) return;
    applied = name;
    applyQtLanguage(name);
  };
  following = framework::Translations::localeName().listen(apply);
  apply(framework::Translations::localeName().peek());
}
