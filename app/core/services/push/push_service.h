#pragma once

// The push-message token that sign-in sends. The desktop client receives no push messages, so
// there is never a token.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class PushService {
 public:
  PushService() = delete;

  // Always none (sign-in then sends an empty token).
  static QCoro::Task<std::optional<QString>> getCachedOrFetch();
};
