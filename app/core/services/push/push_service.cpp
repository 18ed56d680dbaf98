/*
 * Completes at once with no value, without contacting any service.
 */
#include "push_service.h"

QCoro::Task<std::optional<QString>> PushService::getCachedOrFetch() { co_return std::nullopt; }
