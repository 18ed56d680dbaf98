#pragma once

// The application's root in a shown window of the design size, with the route table the test
// gives (no splash screen): for tests of pages, dialogs and notification bars.

#include "core/localization/app_translation.h"
#include "core/utils/assets.h"

#include <framework/app_root.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/translations.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace testing {

class PageHost {
 public:
  // `routes` are the application's own; `standIns` get a label named "stub:<route>".
  PageHost(std::vector<framework::Route> routes, const QStringList& standIns) {
    window_.resize(1280, 720);
    loadBundledFonts();
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    framework::Translations::setLocale(framework::LocaleId{"ar", {}});
    framework::Translations::setFallbackLocale(framework::LocaleId{"ar", {}});
    framework::Translations::addTables(AppTranslations::keys());
    layout->addWidget(new framework::AppRoot(framework::AppConfig{"Tamrel", "GE_SS_Two"}));
    for (const QString& route : standIns) {
      routes.push_back({route, [route]() -> QWidget* {
                          auto* label = new QLabel(route);
                          label->setObjectName("stub:" + route);
                          return label;
                        },
                        {}});
    }
    framework::Router::instance().setPages(routes);
    window_.show();
    QApplication::setActiveWindow(&window_);
    framework::ScreenScaler::setSize(QSizeF(1280, 720));
  }

  QWidget* window() { return &window_; }
  // The named widget anywhere in the window (pages, dialogs, bars).
  template <class T = QWidget>
  T* find(const QString& name) {
    return window_.findChild<T*>(name);
  }

 private:
  QWidget window_;
};

}  // namespace testing
