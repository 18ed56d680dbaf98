#include "dashboard_screen.h"

#include "../bindings/dashboard_binding.h"
#include "../controllers/dashboard_controller.h"
#include "home_screen.h"

#include "core/widgets/background_view.h"
#include "features/courses/presentation/screens/courses_screen.h"
#include "features/courses/presentation/screens/favourite_courses_screen.h"
#include "features/courses/presentation/widgets/line_icons.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include <framework/reactive_region.h>
#include <framework/registry.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>
#include <framework/while_shown.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <array>
#include <functional>

using framework::ScreenScaler;

namespace {

// One tab button: its icon over its label, the whole area clickable; the selected one on a
// rounded, almost white background with black icon and label, the others white on nothing. While
// its tab loads, a turning ring stands in for its icon and a tap does nothing.
class CustomNavButton : public QWidget {
 public:
  CustomNavButton(LineIcon icon, std::function<QString()> label, std::function<bool()> selected,
                  std::function<bool()> busy, std::function<void()> onTap)
      : icon_(icon), label_(std::move(label)), onTap_(std::move(onTap)) {
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0);
    spin_->setEndValue(360);
    spin_->setDuration(900);
    spin_->setLoopCount(-1);
    QObject::connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
      angle_ = angle.toInt();
      update();
    });
    framework::bind(this, [this, selected = std::move(selected), busy = std::move(busy)] {
      selected_ = selected();
      text_ = label_();
      busy_ = busy();
      setCursor(busy_ ? Qt::BusyCursor : Qt::PointingHandCursor);
      setAccessibleDescription(busy_ ? QStringLiteral("جاري التحميل...") : QString());
      spin();
      update();
    });
    // The ring turns only while it is seen.
    framework::whileShown(this, [this](bool seen) {
      seen_ = seen;
      spin();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = selected_ ? Qt::black : Qt::white;
    if (selected_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(250, 250, 250, 179));
      const double radius = ScreenScaler::scaledRadius(14);
      painter.drawRoundedRect(QRectF(rect()).adjusted(4, 6, -4, -6), radius, radius);
    }
    const double iconSize = std::clamp(ScreenScaler::scaledFont(18), 16.0, 22.0);
    QFont font(QStringLiteral("GE_SS_Two"));
    font.setWeight(QFont::ExtraBold);
    double pixels = std::clamp(ScreenScaler::scaledFont(10.5), 9.5, 12.5);
    font.setPixelSize(qRound(pixels));
    // The label keeps to one line, shrunk to fit the button's width.
    while (pixels > 6 && QFontMetricsF(font).horizontalAdvance(text_) > width() - 8) {
      pixels -= 0.5;
      font.setPixelSize(qRound(pixels));
    }
    const QFontMetricsF metrics(font);
    const double total = iconSize + 4 + metrics.height();
    const double top = (height() - total) / 2;
    const QRectF iconArea((width() - iconSize) / 2, top, iconSize, iconSize);
    if (busy_) {
      QPen ring(ink, std::max(2.0, iconSize / 8));
      ring.setCapStyle(Qt::RoundCap);
      painter.setPen(ring);
      painter.setBrush(Qt::NoBrush);
      painter.drawArc(iconArea.adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    } else {
      paintLineIcon(painter, icon_, iconArea, ink);
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(0, top + iconSize + 4, width(), metrics.height()), Qt::AlignCenter,
                     text_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (busy_) return;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  void spin() {
    if (busy_ && seen_) {
      if (spin_->state() != QAbstractAnimation::Running) spin_->start();
    } else {
      spin_->stop();
    }
  }

  LineIcon icon_;
  std::function<QString()> label_;
  std::function<void()> onTap_;
  bool selected_ = false;
  bool busy_ = false;
  bool seen_ = false;
  int angle_ = 0;
  QVariantAnimation* spin_;
  QString text_;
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
    LineIcon icon;
    std::function<QString()> label;
    std::function<void()> onTap;
  };
  const Tab tabs[] = {
      {LineIcon::House, [] { return tr(QStringLiteral("home")); },
       [c] { c->changeScreen(DashboardController::Home); }},
      {LineIcon::Book, [] { return tr(QStringLiteral("my_courses")); },
       [c] { framework::spawn(c->openMyCourses(), QStringLiteral("the my-courses tab")); }},
      {LineIcon::HeartOutline, [] { return QStringLiteral("المفضلة"); },
       [c] { framework::spawn(c->openFavourites(), QStringLiteral("the favourites tab")); }},
      {LineIcon::Gear, [] { return tr(QStringLiteral("settings")); },
       [c] { c->changeScreen(DashboardController::Settings); }},
  };
  for (int i = 0; i < 4; ++i) {
    auto* button = new CustomNavButton(
        tabs[i].icon, tabs[i].label, [c, i] { return c->currentIndex() == i; },
        [c, i] { return c->loadingTabs().contains(i); }, tabs[i].onTap);
    button->setObjectName(QStringLiteral("tab%1").arg(i));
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
