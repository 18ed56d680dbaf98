#pragma once

// What the benchmarks time to: the paints the event loop makes of its own accord after a change,
// counted on a widget, never a paint forced by the benchmark.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace bench {

// Counts the paints of the widgets it is installed on.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Runs the event loop until `counter` has seen a paint after the `before`th (or `limitMs` went by).
inline void waitForPaint(const PaintCounter& counter, int before, int limitMs = 2000) {
  QElapsedTimer limit;
  limit.start();
  while (counter.paints == before && limit.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace bench
