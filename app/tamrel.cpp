#include "tamrel.h"

#include "config/routes.h"
#include "core/localization/app_translation.h"
#include "core/localization/qt_locale.h"
#include "core/utils/appstyles.h"

#include <framework/app_root.h>
#include <framework/router.h>
#include <framework/style.h>
#include <framework/translations.h>

#include <QApplication>

QWidget* createTamrel(QWidget* parent) {
  using namespace framework;
  Translations::setLocale(LocaleId{QStringLiteral("ar"), {}});
  Translations::setFallbackLocale(LocaleId{QStringLiteral("ar"), {}});
  Translations::addTables(AppTranslations::keys());
  Router::instance().setPages(getPages());

  // The toolkit's default direction stays left to right (every screen that is laid out right to
  // left sets that itself); its own texts, names of months and days and the first day of the week
  // follow the application's language.
  QApplication::setLayoutDirection(Qt::LeftToRight);
  followLanguageWithQt();
  // The keyboard focus shows as a teal ring with a white rim, seen on light and dark pages.
  setFocusRing(FocusRing{AppColors::teal, Qt::white, 2});

  auto* root = new AppRoot(AppConfig{QStringLiteral("Tamrel"), QStringLiteral("GE_SS_Two")},
                           parent);
  Router::instance().open(Routes::splash);
  return root;
}
