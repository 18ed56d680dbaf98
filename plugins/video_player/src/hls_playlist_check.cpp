/*
 * Walks the tree of playlists under one root and reports once whether it stays within the limits.
 * Each text read yields names, each new http(s) name starts a download, and each download that
 * succeeds is read in turn, so the walk is driven by network replies. `pending_` counts the
 * replies still due: the tree passes when it falls to zero, while a refusal ends the walk early
 * and aborts the rest.
 */
#include "hls_playlist_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

namespace video_player {
namespace {

// Two names of one playlist compare equal however their paths are spelled.
QUrl sameness(const QUrl& url) {
  // The query stays, so addresses that differ only there count as two playlists.
  return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

bool followed(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

}  // namespace

HlsPlaylistCheck::HlsPlaylistCheck(const QUrl& playlist, std::function<void(const QString&)> done,
                                   Limits limits)
    : limits_(limits), done_(std::move(done)) {
  const Entry root{sameness(playlist), {}};
  seen_.insert(root.url);
  if (!playlist.isLocalFile()) {
    fetch(root);
    // Nothing is pending when the scheme is neither http nor https: no reply will come, so the
    // check passes here.
    if (pending_ == 0) finish({});
    return;
  }
  // The program's own file: read here. One that cannot be read is the engine's to report.
  QFile file(playlist.toLocalFile());
  if (file.open(QIODevice::ReadOnly)) {
    if (file.size() > limits_.bytes) {
      finish(QStringLiteral("the playlist is too large"));
      return;
    }
    read(root, file.readAll());
  }
  if (pending_ == 0) finish({});
}

HlsPlaylistCheck::~HlsPlaylistCheck() { cancel(); }

void HlsPlaylistCheck::cancel() {
  done_ = nullptr;
  finished_ = true;
  // abort() emits finished() at once; `finished_` is already set, so those handlers only clean up.
  if (network_) {
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) reply->abort();
  }
}

QStringList HlsPlaylistCheck::namedPlaylists(const QByteArray& text) {
  static const QRegularExpression uri(QStringLiteral("(?:^|,)URI=\"([^\"]*)\""));
  QStringList names;
  bool variantNext = false;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(QLatin1String("#EXT-X-STREAM-INF"))) {
      variantNext = true;
    } else if (line.startsWith(QLatin1String("#EXT-X-MEDIA:"))) {
      // Skips the 13 characters of the tag, so that a URI attribute standing first matches at `^`.
      const QRegularExpressionMatch match = uri.match(line.mid(13));
      if (match.hasMatch()) names << match.captured(1);
    } else if (!line.startsWith(u'#') && variantNext) {
      names << line;
      variantNext = false;
    }
  }
  return names;
}

void HlsPlaylistCheck::read(const Entry& entry, const QByteArray& text) {
  if (finished_ || !text.trimmed().startsWith("#EXTM3U")) return;
  QList<QUrl> chain = entry.chain;
  chain << entry.url;
  for (const QString& name : namedPlaylists(text)) {
    const QUrl url = sameness(entry.url.resolved(QUrl(name)));
    // A name the engine's demuxer cannot reach (no http or https) is its to refuse.
    if (!followed(url)) continue;
    // Must come before the `seen_` test: a playlist in the chain is also in `seen_` and would be
    // skipped as a mere duplicate.
    if (chain.contains(url)) return finish(QStringLiteral("its playlists name one another in a loop"));
    // The chain's size is the level of the named playlist: with a depth of 3, root > a > b > c
    // passes, and a name in c (chain of 4) is refused.
    if (chain.size() > limits_.depth) {
      return finish(QStringLiteral("its playlists are nested more than %1 levels deep")
                        .arg(limits_.depth));
    }
    if (seen_.contains(url)) continue;
    seen_.insert(url);
    if (seen_.size() > limits_.playlists) {
      return finish(QStringLiteral("it names more than %1 playlists").arg(limits_.playlists));
    }
    fetch({url, chain});
    if (finished_) return;
  }
}

void HlsPlaylistCheck::fetch(const Entry& entry) {
  if (!followed(entry.url)) return;
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(entry.url);
  QNetworkReply* reply = network_->get(request);
  ++pending_;
  const qint64 limit = limits_.bytes;
  // Nothing is read before the reply finishes, so bytesAvailable() is all that has arrived so far.
  connect(reply, &QNetworkReply::readyRead, reply, [this, reply, limit] {
    if (!finished_ && reply->bytesAvailable() > limit)
      finish(QStringLiteral("a playlist it names is too large"));
  });
  connect(reply, &QNetworkReply::finished, reply, [this, reply, entry] {
    // Counted down before read(), which may count up again: a master with two variants goes 1, 0,
    // 2, and the check goes on.
    --pending_;
    reply->deleteLater();
    if (finished_) return;
    // A playlist that cannot be had is the engine's to report, as it fails on it.
    if (reply->error() == QNetworkReply::NoError) read(entry, reply->readAll());
    if (!finished_ && pending_ == 0) finish({});
  });
}

void HlsPlaylistCheck::finish(const QString& refused) {
  if (finished_) return;
  // Taken out first, as cancel() clears `done_`.
  std::function<void(const QString&)> done = std::move(done_);
  cancel();
  // From the event loop, never from inside a reply's signal or the constructor: `done` may
  // destroy this check.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self = QPointer<HlsPlaylistCheck>(this), done = std::move(done), refused] {
        if (self && done) done(refused);
      },
      Qt::QueuedConnection);
}

}  // namespace video_player
