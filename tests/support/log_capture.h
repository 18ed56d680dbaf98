#pragma once

// Collects every log line written while it lives (one at a time per process), for tests that
// look at what reaches the log: what must (a message cut short) and what must never (a token,
// an API key, a message's text).

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testing {

class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      lines() << message;
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }
  static QString text() { return lines().join('\n'); }

 private:
  QtMessageHandler previous_;
};

}  // namespace testing
