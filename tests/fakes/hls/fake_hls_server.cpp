/*
 * Registers one GET handler per playlist or segment file of a folder on an HTTP server, and wraps
 * such a server in an object that reports segment fetches. start() installs the handlers before it
 * listens, so the first client already finds the stream. The set of file names is fixed at that
 * moment. requestCount() and segmentRequests() are worked out from the server's own request
 * record, so clearing that record resets both.
 */
#include "fake_hls_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray contentTypeOf(const QString& name) {
  if (name.endsWith(QLatin1String(".m3u8"))) return "application/vnd.apple.mpegurl";
  if (name.endsWith(QLatin1String(".ts"))) return "video/mp2t";
  return "application/octet-stream";
}

bool isSegmentLine(const QByteArray& line) {
  return !line.isEmpty() && !line.startsWith('#');
}

}  // namespace

bool installHlsStream(FakeStudentApi& server, const QString& folder, const QString& prefix) {
  const QDir dir(folder);
  // Checked before any handler is set, so a false result leaves the server unchanged.
  if (!QFileInfo(dir.filePath(QStringLiteral("index.m3u8"))).isReadable()) return false;
  const QStringList files = dir.entryList({QStringLiteral("*.m3u8"), QStringLiteral("*.ts")},
                                          QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : files) {
    // Read on each request: the files are small, and a test may replace one.
    const QString path = dir.filePath(name);
    server.setHandler("GET", prefix + '/' + name, [path, name](const RecordedRequest&) {
      QFile file(path);
      CannedResponse response;
      if (!file.open(QIODevice::ReadOnly)) {
        response.status = 404;
        response.contentType = "text/plain";
        response.body = "not found";
        return response;
      }
      response.body = file.readAll();
      response.contentType = contentTypeOf(name);
      return response;
    });
  }
  return true;
}

QByteArray absolutePlaylist(const QByteArray& playlist, const QUrl& base) {
  QByteArray out;
  for (const QByteArray& rawLine : playlist.split('\n')) {
    // Trimming also drops the CR of a CRLF line, so the result has plain LF endings.
    const QByteArray line = rawLine.trimmed();
    if (isSegmentLine(line)) {
      // With the base ".../hls/index.m3u8" the last path part is replaced, so "index0.ts" becomes
      // ".../hls/index0.ts"; a line that is already absolute keeps its own address.
      out += base.resolved(QUrl(QString::fromUtf8(line))).toEncoded();
    } else {
      out += line;
    }
    out += '\n';
  }
  // split() leaves one empty piece after a final line break: keep the text's own ending.
  if (!playlist.endsWith('\n')) out.chop(1);
  return out;
}

FakeHlsServer::FakeHlsServer(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {
  connect(&m_http, &FakeStudentApi::requestReceived, this, [this](const RecordedRequest& request) {
    // The server records a request before it emits this signal, so a slot already finds it in
    // segmentRequests().
    if (request.path.endsWith(QLatin1String(".ts"))) emit segmentRequested(request.path);
  });
}

bool FakeHlsServer::start() {
  return installHlsStream(m_http, m_folder) && m_http.start();
}

QUrl FakeHlsServer::playlistUrl() const {
  return QUrl(m_http.baseUrl() + QStringLiteral("/hls/index.m3u8"));
}

QByteArray FakeHlsServer::playlist() const {
  QFile file(QDir(m_folder).filePath(QStringLiteral("index.m3u8")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FakeHlsServer::absolutePlaylist() const {
  // The leading :: is needed because the member hides the free function of the same name.
  return ::absolutePlaylist(playlist(), playlistUrl());
}

QStringList FakeHlsServer::segmentRequests() const {
  QStringList paths;
  for (const RecordedRequest& request : m_http.requests())
    if (request.path.endsWith(QLatin1String(".ts"))) paths.append(request.path);
  return paths;
}

int FakeHlsServer::requestCount() const { return int(m_http.requests().size()); }

void FakeHlsServer::clearRequests() { m_http.clearRequests(); }
