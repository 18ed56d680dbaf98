// The host program on Windows: opens the main window, runs the engine with the application module
// from the folder "data" beside the program, hands the program's own arguments on to the
// application in UTF-8, and ends when the window is closed. Exit code 0 after a normal close, 1
// when the window, the engine or its view cannot be created, or when the message queue cannot be
// read.

#include "host_window.h"
#include "message_source.h"

#include <engine/engine.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Whether a run-time stream writes anywhere: a program of the Windows subsystem starts with its
// standard streams unconnected unless its parent handed it handles (a redirection).
bool IsConnected(FILE* stream) {
  const int descriptor = _fileno(stream);
  return descriptor >= 0 && _get_osfhandle(descriptor) >= 0;
}

// The standard library's and the engine's streams follow the run-time's again.
void ResyncStreams() {
  std::ios::sync_with_stdio();
  engine::resyncOutputStreams();
}

// Gives a process started by a debugger without a console a console of its own, and points the
// standard streams (the run-time's and the engine's) at it.
void CreateAndAttachConsole() {
  if (!AllocConsole()) return;

  FILE* unused;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  ResyncStreams();
}

// After attaching to the parent's console: a standard stream that writes nowhere (the parent did
// not redirect it) is reopened on the console, and so is its descriptor (1 or 2), for output
// written below the run-time's streams and for run-times that cannot reopen a stream that never
// had a descriptor. Streams the parent redirected stay as they are.
void ConnectToConsole(FILE* stream, int descriptor) {
  if (IsConnected(stream)) return;
  FILE* unused;
  freopen_s(&unused, "CONOUT$", "w", stream);
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (opened < 0) {
    CloseHandle(console);
    return;
  }
  if (opened != descriptor) {
    _dup2(opened, descriptor);
    _close(opened);
  }
}

void UseAttachedConsole() {
  ConnectToConsole(stdout, 1);
  ConnectToConsole(stderr, 2);
  ResyncStreams();
}

// One argument in UTF-8. A missing text, an empty one and one that is not valid UTF-16 (an
// unpaired surrogate) give an empty text.
std::string Utf8FromUtf16(const wchar_t* utf16_string) {
  if (utf16_string == nullptr) return std::string();

  const int target_length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, -1,
                                                nullptr, 0, nullptr, nullptr) -
                            1;  // without the terminator
  const int input_length = static_cast<int>(wcslen(utf16_string));
  std::string utf8_string;
  if (target_length <= 0) return utf8_string;

  utf8_string.resize(target_length);
  const int converted_length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                          utf8_string.data(), target_length, nullptr, nullptr);
  if (converted_length == 0) return std::string();
  return utf8_string;
}

// The process's arguments in UTF-8, without the program path, split by the system's rules.
std::vector<std::string> GetCommandLineArguments() {
  int argc;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return std::vector<std::string>();

  std::vector<std::string> command_line_arguments;
  for (int i = 1; i < argc; i++) command_line_arguments.push_back(Utf8FromUtf16(argv[i]));

  LocalFree(argv);
  return command_line_arguments;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous_instance*/,
                      wchar_t* /*command_line*/, int /*show_command*/) {
  // Output goes to the console of the program that started this one (a process that was given
  // that console already is told so by ERROR_ACCESS_DENIED); a debugger that started it without
  // a console gets a new one.
  if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
    UseAttachedConsole();
  } else if (IsDebuggerPresent()) {
    CreateAndAttachConsole();
  }

  // COM is there for the components that need it.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  // The paths stay relative: the engine resolves them against the program's own folder.
  engine::Project project = engine::Project::fromDataFolder(L"data");

  std::vector<std::string> command_line_arguments = GetCommandLineArguments();
  project.entrypointArguments = command_line_arguments;

  HostWindow window(project);
  const Win32Window::Point origin{10, 10};
  const Win32Window::Size size{1280, 720};
  if (!window.Create(L"tamrel", origin, size)) return EXIT_FAILURE;
  window.SetQuitOnClose(true);

  int exit_code = EXIT_SUCCESS;
  MSG message;
  for (BOOL result; (result = NextMessage(&message)) != 0;) {
    if (result == -1) {
      // The queue cannot be read: nothing would ever reach the window again. The window and
      // the engine go before COM does, as after a close.
      exit_code = EXIT_FAILURE;
      window.Destroy();
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  return exit_code;
}
