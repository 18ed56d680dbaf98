#pragma once

#include "../controllers/chat_controller.h"

#include <framework/registry.h>

// The chat's controller is created at once, so the chat starts as the page opens.
struct ChatBinding {
  static void dependencies() { framework::Registry::add(new ChatController); }
};
