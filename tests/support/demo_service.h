#pragma once

// The demo service, started by a test that plays its lessons: it answers the Student API on the
// address it prints first, which TAMREL_API_BASE_URL names while it runs.

#include <QProcess>
#include <QString>

namespace testing {

class DemoService {
 public:
  DemoService() = default;
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;
  // Stops the service if it still runs.
  ~DemoService();

  // Starts the program and waits (a minute at most: the first start makes the demo media with
  // ffmpeg) for the address it prints, then points TAMREL_API_BASE_URL at it. False, with the
  // reason in a warning, when it did not start or printed something else.
  bool start(const QString& program);
  // Ends the service and unsets TAMREL_API_BASE_URL; false when it did not end within 5 s.
  bool stop();

 private:
  QProcess process_;
};

}  // namespace testing
