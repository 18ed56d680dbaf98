/*
 * Runs a child process that prints its address as its first line. start() hands that address on
 * through this process's environment, and stop(), which the destructor also calls, withdraws it.
 */
#include "demo_service.h"

#include <QDeadlineTimer>
#include <QtGlobal>

namespace testing {

DemoService::~DemoService() {
  if (process_.state() != QProcess::NotRunning) stop();
}

bool DemoService::start(const QString& program) {
  process_.start(program, QStringList());
  if (!process_.waitForStarted()) {
    qWarning("the demo service did not start: %s", qPrintable(process_.errorString()));
    return false;
  }
  const QDeadlineTimer deadline(60000);
  // Waits for a whole line, so half an address keeps the loop going; the 100 ms slices let it
  // notice an exited child or the deadline.
  while (!process_.canReadLine() && !deadline.hasExpired() &&
         process_.state() == QProcess::Running)
    process_.waitForReadyRead(100);
  const QString line = QString::fromUtf8(process_.readLine()).trimmed();
  const QString prefix = QStringLiteral("TAMREL_API_BASE_URL=");
  if (!line.startsWith(prefix)) {
    qWarning("the demo service said \"%s\" instead of its address", qPrintable(line));
    return false;
  }
  qputenv("TAMREL_API_BASE_URL", line.mid(prefix.size()).toUtf8());
  return true;
}

bool DemoService::stop() {
  qunsetenv("TAMREL_API_BASE_URL");
  process_.terminate();
  if (process_.waitForFinished(5000)) return true;
  process_.kill();
  process_.waitForFinished(5000);
  return false;
}

}  // namespace testing
