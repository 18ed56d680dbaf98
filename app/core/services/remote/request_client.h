#pragma once

// The network client of one request: made for the request alone and deleted when it ends, so
// each request has a connection of its own, closed with it.
//
// Each QNetworkAccessManager runs a thread of its own. A request whose answer has not come when
// the application ends is never resumed, so a client kept in its coroutine would outlive the
// application and leave that thread running while the program exits (it crashed there, in
// global destruction). The application therefore owns every client made on its thread and
// deletes what is still waiting when it is destroyed; the request deletes its client itself
// when it ends first.

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include <atomic>

class RequestClient {
 public:
  RequestClient() : client_(new QNetworkAccessManager(applicationOnThisThread())) { ++live_; }
  ~RequestClient() {
    delete client_.data();
    --live_;
  }
  RequestClient(const RequestClient&) = delete;
  RequestClient& operator=(const RequestClient&) = delete;

  QNetworkAccessManager* operator->() const { return client_.data(); }

  // The requests under way (tests wait for none before they end the application: a request
  // left waiting then never ends, and what waits for it stays allocated).
  static int live() { return live_; }

 private:
  static QObject* applicationOnThisThread() {
    QCoreApplication* const application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread() ? application : nullptr;
  }

  QPointer<QNetworkAccessManager> client_;
  static inline std::atomic<int> live_ = 0;
};
