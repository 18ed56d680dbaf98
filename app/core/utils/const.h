#pragma once

// The session globals live with the session service, which is their only writer.
#include "core/services/local/session_service.h"
