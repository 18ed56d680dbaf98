/*
 * Turns what a lesson gives as its video into a checked id, and an id back into a watch address.
 * Text that already is an id passes straight through. Other text is parsed as a URL, filtered by
 * scheme, user information and host, and the piece taken from it must then pass the same id check.
 * Text that fails a step gives no value rather than an exception.
 */
#include "youtube_video_id.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace {

// Hosts whose addresses carry the id in their path or their "v" parameter.
const QStringList kVideoHosts{
    QStringLiteral("youtube.com"),       QStringLiteral("www.youtube.com"),
    QStringLiteral("m.youtube.com"),     QStringLiteral("music.youtube.com"),
    QStringLiteral("youtube-nocookie.com"), QStringLiteral("www.youtube-nocookie.com")};
const QString kShortLinkHost = QStringLiteral("youtu.be");

// Path forms "/<kind>/ID" of the video hosts.
const QStringList kIdPaths{QStringLiteral("embed"), QStringLiteral("shorts"),
                           QStringLiteral("live"), QStringLiteral("v")};

// A piece cut from an address is tested like a bare id: "/embed/abc" gives none, since "abc" has 3
// characters.
std::optional<QString> idOrNone(const QString& text) {
  if (isYoutubeVideoId(text)) return text;
  return std::nullopt;
}

}  // namespace

bool isYoutubeVideoId(const QString& text) {
  static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
  return id.match(text).hasMatch();
}

std::optional<QString> parseYoutubeVideoId(const QString& text) {
  const QString trimmed = text.trimmed();
  if (isYoutubeVideoId(trimmed)) return trimmed;
  if (trimmed.isEmpty() || trimmed.size() > 2048) return std::nullopt;

  // An address written without its scheme ("youtu.be/ID", "www.youtube.com/watch?v=ID").
  const bool hasScheme = trimmed.contains(QStringLiteral("://"));
  const QUrl url(hasScheme ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
    return std::nullopt;
  if (!url.userInfo().isEmpty()) return std::nullopt;
  const QString host = url.host().toLower();
  // Empty parts are dropped, so "/embed/ID/" splits into the same two parts as "/embed/ID".
  const QStringList path = url.path().split(u'/', Qt::SkipEmptyParts);

  if (host == kShortLinkHost) return path.size() == 1 ? idOrNone(path.first()) : std::nullopt;
  if (!kVideoHosts.contains(host)) return std::nullopt;
  if (path.size() == 1 && path.first() == QLatin1String("watch")) {
    // Without a "v" parameter the value is empty text, which fails the id check and gives none.
    return idOrNone(QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded));
  }
  if (path.size() == 2 && kIdPaths.contains(path.first())) return idOrNone(path.at(1));
  return std::nullopt;
}

QUrl youtubeWatchUrl(const QString& videoId) {
  return QUrl(QStringLiteral("https://www.youtube.com/watch?v=") + videoId);
}
