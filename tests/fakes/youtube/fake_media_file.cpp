/*
 * Reads a file into memory once and registers a GET handler that answers from those bytes. The
 * handler holds them through a shared pointer, so its copies share one buffer that outlives the
 * registering call. A request gets the whole content, one slice of it, or a refusal when its range
 * lies outside.
 */
#include "fake_media_file.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// The answer to one request for the file: the whole of it, or the range it asked for.
CannedResponse answerFor(const RecordedRequest& request, const QByteArray& content,
                         const QByteArray& contentType) {
  CannedResponse answer;
  answer.contentType = contentType;
  answer.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
  const QByteArray range = request.header("Range");
  static const QRegularExpression bytes(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
  const QRegularExpressionMatch match = bytes.match(QString::fromLatin1(range.trimmed()));
  // A list such as "bytes=0-1,4-5" does not match either and gets the whole content.
  if (range.isNull() || !match.hasMatch()) {
    answer.body = content;
    return answer;
  }
  const qint64 size = content.size();
  qint64 first = 0, last = size - 1;
  if (match.captured(1).isEmpty()) {  // the last N bytes
    // A suffix longer than the content starts at 0.
    first = std::max<qint64>(0, size - match.captured(2).toLongLong());
  } else {
    first = match.captured(1).toLongLong();
    // With 100 bytes, "bytes=90-200" is cut to 90-99.
    if (!match.captured(2).isEmpty()) last = std::min(last, match.captured(2).toLongLong());
  }
  // An empty file refuses every matching range here, since first is never below 0.
  if (first >= size || first > last) {
    answer.status = 416;
    answer.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
    return answer;
  }
  answer.status = 206;
  answer.body = content.mid(first, last - first + 1);
  answer.headers.append(qMakePair(QByteArray("Content-Range"),
                                  "bytes " + QByteArray::number(first) + '-' +
                                      QByteArray::number(last) + '/' + QByteArray::number(size)));
  return answer;
}

}  // namespace

bool serveMediaFile(FakeStudentApi& server, const QString& path, const QString& file,
                    const QByteArray& contentType) {
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const auto content = std::make_shared<const QByteArray>(source.readAll());
  server.setHandler("GET", path, [content, contentType](const RecordedRequest& request) {
    return answerFor(request, *content, contentType);
  });
  return true;
}
