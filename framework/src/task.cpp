/*
 * Runs coroutines that have no awaiting caller and puts callbacks off to the next frame.
 * Exceptions end in runDetached, since no caller is left to catch them.
 */
#include <framework/frames.h>
#include <framework/task.h>

#include <QDebug>
#include <QTimer>

#include <exception>

#include <engine/logging.h>

TAMREL_LOGGING_CATEGORY(lcTasks, "tamrel.framework.tasks")

namespace framework {
namespace {

// Both parameters are taken by value, so they live in the coroutine's frame while it is suspended.
QCoro::Task<> runDetached(QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (const ControllerClosed&) {
    // The controller closed while the task waited: a normal end.
  } catch (const std::exception& error) {
    qCWarning(lcTasks).noquote() << "unhandled error in" << (what.isEmpty() ? "a task" : what) << ":"
                         << error.what();
  } catch (...) {
    qCWarning(lcTasks).noquote() << "unhandled error in" << (what.isEmpty() ? "a task" : what);
  }
}

Frames::Scheduler& scheduler() {
  static Frames::Scheduler instance;
  return instance;
}

}  // namespace

void spawn(QCoro::Task<> task, QString what) { runDetached(std::move(task), std::move(what)); }

void Frames::setScheduler(Scheduler s) { scheduler() = std::move(s); }

void Frames::onNextFrame(std::function<void()> callback) {
  // The callback is not moved here, because the timer still needs it when the scheduler declines.
  if (scheduler() && scheduler()(callback)) return;
  QTimer::singleShot(0, std::move(callback));
}

}  // namespace framework
