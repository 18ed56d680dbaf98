#pragma once

// For the start-up benchmark (TAMREL_BENCH_FIRST_FRAME set): prints "FIRST_FRAME <realtime ns> <resident KiB>" once `window` has painted for the first time,
// then quits. The benchmark driver subtracts its own launch time.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

inline long residentKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

inline void printFirstFrame() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("FIRST_FRAME %lld %ld\n",
              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, residentKiB());
  std::fflush(stdout);
}

class FirstPaintWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After the paint has gone to the screen.
      QTimer::singleShot(0, [] {
        printFirstFrame();
        QApplication::quit();
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

inline void reportFirstFrameAndQuit(QWidget* window) {
  window->installEventFilter(new FirstPaintWatcher(window));
}
