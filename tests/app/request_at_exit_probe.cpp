// Ends the application while one request waits for its answer and reports the network threads
// left: a Student API call ("api") or the public address lookup ("echo").

#include "request_at_exit.h"

#include "core/services/remote/api_service.h"
#include "core/utils/device_net_info.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QByteArray kind = argv[1];
  if (kind != "api" && kind != "echo") return 2;
  testing::endTheApplicationWhileARequestWaits(argc, argv, [&kind](const QString& url) {
    if (kind == "api") {
      (void)ApiService::get(url + QStringLiteral("x"));
    } else {
      qputenv("TAMREL_IP_ECHO_URL", url.toUtf8());
      (void)DeviceNetInfo::getIpAddress();  // asks the echo when there is no Wi-Fi address
    }
  });
}
