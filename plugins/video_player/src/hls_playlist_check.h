#pragma once

// Reads an HLS playlist and the playlists it names, as the HLS demuxer will, before the media
// engine opens it. FFmpeg's demuxer follows every playlist a playlist names, at any depth, with
// no end: a master that names itself through a second one is fetched again and again while its
// memory grows. The check follows the same names over http(s) (a local file only as the playlist
// itself) and refuses a tree that loops, goes deeper than a few levels or names too many
// playlists; anything else (a playlist it cannot fetch, a name it does not follow) is left to the
// engine, which fails on it as before.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace video_player {

// How far a playlist tree may reach.
struct HlsPlaylistLimits {
  int depth = 3;           // playlists naming playlists: a master and its media is 1
  int playlists = 64;      // read in all, the first one included
  qint64 bytes = 8 << 20;  // of one playlist
};

class HlsPlaylistCheck final : public QObject {
 public:
  using Limits = HlsPlaylistLimits;

  // Starts reading `playlist` (a local file or an http(s) address). `done` runs once, on the UI
  // thread, from the event loop: with an empty text when the engine may open the playlist, else
  // with why not. cancel() (or destroying the check) means it never runs.
  HlsPlaylistCheck(const QUrl& playlist, std::function<void(const QString&)> done,
                   Limits limits = {});
  ~HlsPlaylistCheck() override;

  void cancel();

  // The playlists a playlist's text names (each variant of a master, each rendition with a URI),
  // as written.
  static QStringList namedPlaylists(const QByteArray& text);

 private:
  struct Entry {
    QUrl url;
    QList<QUrl> chain;  // the playlists that led here, the first one first
  };
  void fetch(const Entry& entry);
  void read(const Entry& entry, const QByteArray& text);
  void finish(const QString& refused);

  Limits limits_;
  std::function<void(const QString&)> done_;
  std::unique_ptr<QNetworkAccessManager> network_;
  QSet<QUrl> seen_;
  int pending_ = 0;
  bool finished_ = false;
};

}  // namespace video_player
