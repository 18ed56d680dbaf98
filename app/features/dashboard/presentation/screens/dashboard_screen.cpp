#include "dashboard_screen.h"

#include "../bindings/dashboard_binding.h"
#include "../controllers/dashboard_controller.h"
#include "../dashboard_style.h"
#include "home_screen.h"

#include "core/utils/assets.h"
#include "core/widgets/background_view.h"
#include "features/courses/presentation/screens/courses_screen.h"
#include "features/courses/presentation/screens/favourite_courses_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include <framework/buttons.h>
#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <functional>

using framework::ScreenScaler;

namespace {

// One tab button: its icon over its label, the whole area clickable; the selected one on a
// rounded, almost white box with black icon and label, the others white on nothing. While its tab
// loads it is busy: a turning ring stands in for its icon and a tap does nothing.
class CustomNavButton : public framework::AbstractButton {
 public:
  CustomNavButton(const QString& icon, std::function<QString()> label, std::function<bool()> selected,
                  std::function<bool()> loading)
      : icon_(icon) {
    // The whole height of the bar and an equal share of its width (a button's own policy would
    // give a face that has no size hint no height at all).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    framework::bind(this, [this, label = std::move(label), selected = std::move(selected)] {
      selected_ = selected();
      setText(label());
      update();
    });
    framework::bind(this, [this, loading = std::move(loading)] {
      const bool busy = loading();
      setBusy(busy);
      setAccessibleDescription(busy ? framework::tr(QStringLiteral("common.loading")) : QString());
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(4, 6, -4, -6);
    const framework::BoxStyle scaled = dashboard_style::selectedTab.scaled();
    if (selected_) {
      paintBackground(painter, scaled, dashboard_style::tabPressedInk, true, box);
    } else {
      paintFocusRing(painter, box, scaled.radius);
    }
    const QColor ink = selected_ ? dashboard_style::selectedTabInk : dashboard_style::tabInk;
    const double iconSize = std::clamp(ScreenScaler::scaledFont(18), 16.0, 22.0);
    QFont font = dashboard_style::tabLabelFont();
    double pixels = font.pixelSize();
    // The label keeps to one line, shrunk to fit the button's width.
    while (pixels > 6 && QFontMetricsF(font).horizontalAdvance(text()) > width() - 8) {
      pixels -= 0.5;
      font.setPixelSize(qRound(pixels));
    }
    const QFontMetricsF metrics(font);
    const double total = iconSize + 4 + metrics.height();
    const double top = (height() - total) / 2;
    const QRectF iconArea((width() - iconSize) / 2, top, iconSize, iconSize);
    if (isBusy()) {
      paintBusyRing(painter, iconArea, ink);
    } else {
      assetIcon(icon_, ink).paint(&painter, iconArea.toRect());
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(0, top + iconSize + 4, width(), metrics.height()), Qt::AlignCenter,
                     text());
  }

 private:
  QString icon_;
  bool selected_ = false;
};

}  // namespace

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dashboardScreen"));
  setLayoutDirection(Qt::RightToLeft);
  // This page's own controllers (made by its binding, which ran as the page opened).
  const QString tag = dashboardTag();
  auto* c = framework::Registry::find<DashboardController>(tag);

  // The tab pages, made on first selection: a page finds its controller when it is made, and
  // the list tabs' controllers are made by their tab handlers.
  auto* pages = new QStackedWidget;
  pages->setObjectName(QStringLiteral("dashboardPages"));
  const std::array<std::function<QWidget*()>, 4> makers{
      [tag] { return new HomeScreen(framework::Registry::find<HomeController>(tag)); },
      [] { return new CoursesScreen; },
      [] { return new FavouriteCoursesScreen; }, [] { return new SettingsScreen; }};
  std::array<QWidget*, 4> made{};
  framework::bind(pages, [c, pages, makers, made]() mutable {
    const int index = std::clamp(c->currentIndex(), 0, 3);
    framework::UntrackedScope untracked;  // what a page reads while it is made is its own
    if (!made[index]) {
      made[index] = makers[index]();
      pages->addWidget(made[index]);
    }
    pages->setCurrentWidget(made[index]);
  });

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("dashboardTabs"));
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  using framework::tr;
  struct Tab {
    const char* icon;
    std::function<QString()> label;
    std::function<void()> onTap;
  };
  const Tab tabs[] = {
      {"house", [] { return tr(QStringLiteral("home")); },
       [c] { c->changeScreen(DashboardController::Home); }},
      {"book", [] { return tr(QStringLiteral("my_courses")); },
       [c] { framework::spawn(c->openMyCourses(), QStringLiteral("the my-courses tab")); }},
      {"heart_outline", [] { return QStringLiteral("المفضلة"); },
       [c] { framework::spawn(c->openFavourites(), QStringLiteral("the favourites tab")); }},
      {"gear", [] { return tr(QStringLiteral("settings")); },
       [c] { c->changeScreen(DashboardController::Settings); }},
  };
  for (int i = 0; i < 4; ++i) {
    auto* button = new CustomNavButton(
        QString::fromLatin1(tabs[i].icon), tabs[i].label, [c, i] { return c->currentIndex() == i; },
        [c, i] { return c->loadingTabs().contains(i); });
    button->setObjectName(QStringLiteral("tab%1").arg(i));
    QObject::connect(button, &QAbstractButton::clicked, c, tabs[i].onTap);
    buttons->addWidget(button, 1);
  }
  framework::bind(bar, [bar] {
    const double base = ScreenScaler::width() >= 360 ? 76 : 68;
    bar->setFixedHeight(qRound(std::clamp(ScreenScaler::scaledHeight(base), 68.0, 120.0)));
  });

  QVBoxLayout* column = BackgroundView::fill(this);
  column->addWidget(pages, 1);
  column->addWidget(bar);
}
