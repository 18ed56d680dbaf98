/*
 * Blocks until the calling thread has a message.
 */
#include "message_source.h"

// Null and zeros filter out no window or message.
BOOL NextMessage(MSG* message) { return GetMessageW(message, nullptr, 0, 0); }
