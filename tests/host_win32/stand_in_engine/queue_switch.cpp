// The message source of the host in the test build: GetMessageW, except that it fails (answers
// -1) once the stand-in engine has asked for it, as a real queue under wine never does.

#include "message_source.h"

BOOL NextMessage(MSG* message) {
  if (GetEnvironmentVariableW(L"TAMREL_STANDIN_QUEUE_FAILS", nullptr, 0) > 0) return -1;
  return GetMessageW(message, nullptr, 0, 0);
}
