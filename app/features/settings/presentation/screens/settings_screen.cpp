/*
 * Builds the settings menu once, in the constructor: a table of items becomes a column of
 * hand-painted tiles in one card, placed in a transparent scroll area over the background. Lengths
 * and translated texts are set inside framework::bind callbacks instead of directly, so they can
 * be applied again later. A click either opens a route or spawns a coroutine, here for the
 * download link and for signing out. The coroutine for the download link is static and needs no
 * live screen.
 */
#include "settings_screen.h"

#include "core/utils/logging.h"

#include "config/routes.h"

#include "../controllers/settings_controller.h"
#include "../settings_style.h"

#include "core/utils/appstyles.h"
#include "core/utils/assets.h"
#include "core/widgets/background_view.h"

#include <engine/components.h>
#include "features/courses/presentation/widgets/transparent_scroll.h"

#include <framework/buttons.h>
#include <framework/card.h>
#include <framework/overlays.h>
#include <framework/reactive_region.h>
#include <framework/router.h>
#include <framework/screen_scaler.h>
#include <framework/task.h>
#include <framework/translations.h>
#include <plugins/registrations.h>
#include <tamrel/build_settings.h>
#include <url_launcher/url_launcher.h>

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

using framework::ScreenScaler;

namespace {

// One item of the menu: a pale tile with the item's icon and its text, the whole tile a button.
class SettingsTile : public framework::AbstractButton {
 public:
  // The translation key also names the widget, so the item "settings.faq" is found as
  // "settingsItem:settings.faq" in whatever language is shown.
  SettingsTile(QString textKey, QString icon) : textKey_(std::move(textKey)), icon_(std::move(icon)) {
    setObjectName(QStringLiteral("settingsItem:") + textKey_);
    // Lengths follow the window; the text follows the language.
    framework::bind(this, [this] {
      setFixedHeight(qRound(ScreenScaler::scaledHeight(settings_style::tileHeight)));
      setText(framework::tr(textKey_));
      // paintEvent reads the icon size, the insets and the font afresh, so a repaint is needed
      // even when neither the height nor the text has changed.
      update();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintBackground(painter, settings_style::tile.scaled(), settings_style::tilePressedInk);

    // The painter works in plain left-to-right coordinates, so the mirrored layout has to be
    // worked out by hand. The direction is inherited from the screen, which sets it to
    // right-to-left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int inset = qRound(ScreenScaler::scaledWidth(14));
    const int side = qRound(ScreenScaler::scaledRadius(22));
    // For a tile 388 wide at unscaled lengths the icon starts at 388 - 14 - 22 = 352 in
    // right-to-left and at 14 otherwise.
    const int iconX = rtl ? width() - inset - side : inset;
    painter.drawPixmap(QRect(iconX, (height() - side) / 2, side, side),
                       assetImage(QStringLiteral("assets/images/png/") + icon_));

    const QFont font = settings_style::tileText.font();
    painter.setFont(font);
    painter.setPen(settings_style::tileText.color);
    const int gap = qRound(ScreenScaler::scaledWidth(14));
    // The text gets what the icon, the gap and both insets leave. In the same 388 wide tile that
    // is 324 either way: from 14 in right-to-left, from 50 in left-to-right.
    const QRect textArea = rtl ? QRect(inset, 0, iconX - gap - inset, height())
                               : QRect(iconX + side + gap, 0, width() - iconX - side - gap - inset,
                                       height());
    // Measured with the same font the painter uses; a translation too long for the area ends in an
    // ellipsis instead of running under the icon.
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
  }

 private:
  QString textKey_;
  QString icon_;
};

void open(const QString& route) { framework::Router::instance().open(route); }

}  // namespace

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("settingsScreen"));
  // Fixed here whatever the language; the child widgets inherit it, and SettingsTile::paintEvent
  // depends on it.
  setLayoutDirection(Qt::RightToLeft);

  struct Item {
    const char* key;
    const char* icon;
    std::function<void()> action;
  };
  // The order of this table is the order on screen.
  const Item items[] = {
      {"settings.my_profile", "person.png", [] { open(Routes::myFile); }},
      {"settings.contact_us", "phone.png", [] { open(Routes::contactUsScreen); }},
      {"settings.faq", "chat.png", [] { open(Routes::faq); }},
      {"settings.share_app", "share.png",
       [] { framework::spawn(openDownloadLink(), QStringLiteral("the download link")); }},
      {"settings.privacy_policy", "privacy.png",
       [] { open(Routes::privacyPolicyScreen); }},
      {"settings.home", "home.png", [] { open(Routes::dashboardScreen); }},
      {"settings.logout", "logout.png",
       [] { framework::spawn(SettingsController::logout(), QStringLiteral("signing out")); }},
  };

  auto* card = new framework::Card(settings_style::card);
  card->setObjectName(QStringLiteral("settingsCard"));
  auto* column = new QVBoxLayout(card);
  column->setSpacing(0);
  // The gaps are widgets, not layout spacing, so that the callback below can rescale their
  // heights. One follows each tile, the last included, which is why the card's bottom margin is 0.
  QList<QWidget*> gaps;
  for (const Item& item : items) {
    auto* tile = new SettingsTile(QString::fromLatin1(item.key), QString::fromLatin1(item.icon));
    // The connection keeps its own copy of the action, so the local table may go when the
    // constructor returns. With the tile as context, the connection ends with the tile.
    QObject::connect(tile, &QAbstractButton::clicked, tile, item.action);
    column->addWidget(tile);
    auto* gap = new QWidget;
    gaps << gap;
    column->addWidget(gap);
  }

  auto* content = new QWidget;
  // Without this the content widget could cover the background image behind the scroll area.
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* centre = new QVBoxLayout(content);
  centre->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
  // The stretch takes the height left over, which keeps the card at the top in a tall window.
  centre->addStretch(1);
  framework::bind(card, [card, column, centre, gaps] {
    const int side = qRound(ScreenScaler::scaledWidth(16));
    column->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(20)), side, 0);
    for (QWidget* gap : gaps) gap->setFixedHeight(qRound(ScreenScaler::scaledHeight(16)));
    // The card shrinks with the window but stays between 320 and 420: a scaled width of 210 gives
    // 320, one of 630 gives 420.
    card->setFixedWidth(qRound(std::clamp(ScreenScaler::scaledWidth(420), 320.0, 420.0)));
    centre->setContentsMargins(side, qRound(ScreenScaler::scaledHeight(56)), side, side);
  });

  auto* scroll = transparentScroll(content, QStringLiteral("settingsScroll"));

  BackgroundView::fill(this)->addWidget(scroll);
}

// A refusal by canLaunch, a false from launch and a thrown std::exception all leave `opened` false
// and so end in the same notification. The exception's text goes to the debug log alone.
QCoro::Task<> SettingsScreen::openDownloadLink() {
  const QUrl url(tamrel::downloadUrl());
  bool opened = false;
  try {
    auto launcher = engine::ComponentRegistry::instance().get<url_launcher::UrlLauncher>(
        plugins::kUrlLauncher);
    if (co_await launcher->canLaunch(url)) opened = co_await launcher->launch(url);
  } catch (const std::exception& error) {
    qCDebug(lcSettings).noquote() << QStringLiteral("download link: ") + QString::fromUtf8(error.what());
  }
  if (opened) co_return;
  framework::NotificationBarOptions options;
  options.position = framework::BarPosition::Bottom;
  framework::showNotificationBar(QStringLiteral("خطأ"), QStringLiteral("تعذّر فتح رابط التحميل"),
                                 options);
}
