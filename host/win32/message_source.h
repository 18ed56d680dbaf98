#pragma once

#include <windows.h>

// The next message of the thread's queue, as GetMessageW answers: 0 for the quit message, -1 when
// the queue cannot be read, anything else for a message to dispatch.
//
// It lives in a file of its own so that the test build can link a version that fails on request,
// which a real queue under wine never does.
BOOL NextMessage(MSG* message);
