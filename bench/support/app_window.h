#pragma once

// The window a page benchmark shows its page in: 1280x720, Arabic, the program's translations and
// its application root filling the window, as the program itself starts.

#include "core/localization/app_translation.h"

#include <framework/app_root.h>
#include <framework/translations.h>

#include <QVBoxLayout>
#include <QWidget>

namespace bench {

inline void makeAppWindow(QWidget& window) {
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  framework::Translations::setLocale(framework::LocaleId{"ar", {}});
  framework::Translations::addTables(AppTranslations::keys());
  layout->addWidget(new framework::AppRoot(framework::AppConfig{"Tamrel", "GE_SS_Two"}));
}

}  // namespace bench
