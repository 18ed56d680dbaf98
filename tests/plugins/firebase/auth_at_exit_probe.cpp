// Ends the application while an anonymous sign-in waits for the service's answer and reports the
// network threads left.

#include "firebase_test_support.h"
#include "request_at_exit.h"

int main(int argc, char** argv) {
  testing::endTheApplicationWhileARequestWaits(argc, argv, [](const QString& url) {
    const QUrl service(url);
    auto auth = firebase_testing::makeAuth(firebase_testing::memoryStore(),
                                           QStringLiteral("%1:%2").arg(service.host()).arg(service.port()));
    // The sign-in keeps the component alive while it waits.
    (void)auth->signInAnonymously();
  });
}
