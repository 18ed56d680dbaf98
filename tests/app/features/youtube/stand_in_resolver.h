#pragma once

// A stand-in for yt-dlp in a test's folder: a shell script that records its process id ("pid")
// and its arguments, one a line ("args"), in the folder, then runs the test's script with DIR set
// to the folder.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing {

// Writes the stand-in as `folder`/yt-dlp and returns its path.
inline QString writeStandInResolver(const QString& folder, const QString& script) {
  const QString path = folder + QStringLiteral("/yt-dlp");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write("#!/bin/sh\nDIR='" + folder.toUtf8() + "'\necho $$ > \"$DIR/pid\"\n" +
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$DIR/args\"\n" +
             script.toUtf8() + "\n");
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return path;
}

// Whether a process of that id still runs (one that ended and waits to be reaped counts as
// ended).
inline bool processRuns(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !status.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = status.readAll();
  const qsizetype close = fields.lastIndexOf(')');
  return close > 0 && fields.mid(close + 2, 1) != "Z";
}

// A file of the folder; empty when it is missing.
inline QByteArray readFolderFile(const QString& folder, const QString& name) {
  QFile file(folder + u'/' + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFolderFile(const QString& folder, const QString& name, const QByteArray& content) {
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size();
}

}  // namespace testing
