// The host program on Windows: opens the main window, runs the engine with the application module
// from the folder "data" beside the program, hands the program's own arguments on to the
// application in UTF-8, and ends when the window is closed. Exit code 0 after a normal close, 1
// when the window, the engine or its view cannot be created.

#include "host_window.h"

#include <engine/engine.h>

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

// Gives a process started by a debugger without a console a console of its own, and points the
// standard streams (the run-time's and the engine's) at it.
void CreateAndAttachConsole() {
  if (!AllocConsole()) return;

  FILE* unused;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  engine::resyncOutputStreams();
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
  // Output goes to the console of the program that started this one; a debugger that started it
  // without a console gets a new one.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) CreateAndAttachConsole();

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

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) != 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  return EXIT_SUCCESS;
}
