/*
 * Gives each player icon its asset name and has assetIcon make the QIcon in the wanted colour.
 */
#include "player_icons.h"

#include "core/utils/assets.h"

namespace {

// A new PlayerIcon needs a case here. The asset's name may differ from the enumerator's: Settings
// is drawn from "gear" and More from "more_vertical".
QString fileName(PlayerIcon icon) {
  switch (icon) {
    case PlayerIcon::Back: return QStringLiteral("arrow_back");
    case PlayerIcon::Share: return QStringLiteral("share");
    case PlayerIcon::More: return QStringLiteral("more_vertical");
    case PlayerIcon::Play: return QStringLiteral("play");
    case PlayerIcon::Pause: return QStringLiteral("pause");
    case PlayerIcon::Replay10: return QStringLiteral("replay_10");
    case PlayerIcon::Forward10: return QStringLiteral("forward_10");
    case PlayerIcon::Replay: return QStringLiteral("replay");
    case PlayerIcon::Settings: return QStringLiteral("gear");
    case PlayerIcon::Hd: return QStringLiteral("hd");
    case PlayerIcon::Fullscreen: return QStringLiteral("fullscreen");
    case PlayerIcon::FullscreenExit: return QStringLiteral("fullscreen_exit");
    case PlayerIcon::CheckCircle: return QStringLiteral("check_circle");
    case PlayerIcon::Circle: return QStringLiteral("circle");
  }
  // Reached only by a value without a case; playerIcon passes the null name on to assetIcon.
  return {};
}

}  // namespace

QIcon playerIcon(PlayerIcon icon, const QColor& color) {
  // The player pages are laid out left to right: no icon of theirs is mirrored.
  return assetIcon(fileName(icon), color);
}
