#pragma once

// A local HLS source for tests, the benchmarks and the demo run: serves a stream made by
// make_hls_stream.sh (index.m3u8 and its segments) over HTTP on 127.0.0.1 and records every
// request, so a test can tell when and how often the player fetched segments.
//
// It is built on the Student API stand-in's HTTP server; installHlsStream() can also add the
// stream to a running FakeStudentApi (the demo service serves its lessons that way).

#include <fake_student_api.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Adds GET answers for the stream in `folder` under `prefix` ("/hls" serves "/hls/index.m3u8",
// "/hls/index0.ts", ...). Returns false when the folder holds no readable playlist.
bool installHlsStream(FakeStudentApi& server, const QString& folder,
                      const QString& prefix = QStringLiteral("/hls"));

// The playlist text with every segment line made an absolute address under `base`
// ("http://127.0.0.1:PORT/hls/"), as a service hands out a playlist that is played from a file.
QByteArray absolutePlaylist(const QByteArray& playlist, const QUrl& base);

class FakeHlsServer : public QObject {
  Q_OBJECT

 public:
  // Serves the stream in `folder`; make_hls_stream.sh writes one.
  explicit FakeHlsServer(QString folder, QObject* parent = nullptr);

  // Listens on a free port of 127.0.0.1. False when the port or the stream cannot be had.
  bool start();

  QUrl playlistUrl() const;              // http://127.0.0.1:PORT/hls/index.m3u8
  QByteArray playlist() const;           // the playlist as stored (relative segment lines)
  QByteArray absolutePlaylist() const;   // the playlist with absolute segment addresses

  // Paths of the segment requests received so far, in order ("/hls/index0.ts", ...).
  QStringList segmentRequests() const;
  int requestCount() const;
  void clearRequests();

  FakeStudentApi& http() { return m_http; }

 signals:
  void segmentRequested(const QString& path);

 private:
  QString m_folder;
  FakeStudentApi m_http;
};
