// A helper of the Windows host's tests, run under wine:
//
//   win32_probe run PROGRAM TAIL     starts PROGRAM with the command line "PROGRAM" TAIL, waits for
//                                    it and exits with its exit code. In TAIL, \uXXXX stands for
//                                    that UTF-16 code unit, so a test can pass texts that no Unix
//                                    command line can carry (an unpaired surrogate).
//   win32_probe debug PROGRAM TAIL   the same, with this process as PROGRAM's debugger and without a
//                                    console of its own.
//   win32_probe console PROGRAM TAIL the same, with a console of this process's own that PROGRAM,
//                                    started detached from it, may attach to; afterwards writes
//                                    what the console shows, between "console-begin" and
//                                    "console-end" lines, to the file named by
//                                    WIN32_PROBE_CONSOLE_FILE.
//   win32_probe resources FILE       prints FILE's version record, whether it holds icon group 101
//                                    and its manifest.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The tail with every \uXXXX replaced by its code unit.
std::wstring decodeEscapes(const std::wstring& text) {
  std::wstring decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 5 < text.size() && text[i + 1] == L'u') {
      const std::wstring digits = text.substr(i + 2, 4);
      wchar_t* end = nullptr;
      const unsigned long unit = std::wcstoul(digits.c_str(), &end, 16);
      if (end == digits.c_str() + 4) {
        decoded += static_cast<wchar_t>(unit);
        i += 5;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

// The text a console shows, one line per row, trailing blanks removed.
std::wstring consoleText() {
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::wstring text;
  if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info)) return text;
  const SHORT width = info.dwSize.X;
  std::vector<wchar_t> row(static_cast<std::size_t>(width));
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
    std::wstring line(row.data(), read);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line + L"\n";
  }
  CloseHandle(output);
  return text;
}

// How run() starts the program.
enum class Start { kPlain, kDebugged, kDetached };

int run(const std::wstring& program, const std::wstring& tail, Start start) {
  const bool asDebugger = start == Start::kDebugged;
  std::wstring commandLine = L"\"" + program + L"\" " + decodeEscapes(tail);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (asDebugger) FreeConsole();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      asDebugger                     ? DEBUG_ONLY_THIS_PROCESS
                      : start == Start::kDetached    ? DETACHED_PROCESS
                                                     : 0,
                      nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "win32_probe: CreateProcessW failed (%lu)\n", GetLastError());
    return 120;
  }

  DWORD exitCode = 121;
  if (asDebugger) {
    for (;;) {
      DEBUG_EVENT event;
      if (!WaitForDebugEvent(&event, INFINITE)) break;
      DWORD status = DBG_CONTINUE;
      bool exited = false;
      switch (event.dwDebugEventCode) {
        case EXCEPTION_DEBUG_EVENT:
          if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
            status = DBG_EXCEPTION_NOT_HANDLED;
          break;
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case EXIT_PROCESS_DEBUG_EVENT:
          exitCode = event.u.ExitProcess.dwExitCode;
          exited = true;
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
      if (exited) break;
    }
  } else {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exitCode);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

std::string narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(size - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

void printVersion(const char* label, DWORD high, DWORD low) {
  std::printf("%s %u.%u.%u.%u\n", label, static_cast<unsigned>(HIWORD(high)),
              static_cast<unsigned>(LOWORD(high)), static_cast<unsigned>(HIWORD(low)),
              static_cast<unsigned>(LOWORD(low)));
}

int resources(const std::wstring& file) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  std::vector<BYTE> version(size);
  if (size > 0 && GetFileVersionInfoW(file.c_str(), 0, size, version.data())) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
        fixed) {
      printVersion("fixed-file-version", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
      printVersion("fixed-product-version", fixed->dwProductVersionMS,
                   fixed->dwProductVersionLS);
      std::printf("fixed-file-type %u\n", static_cast<unsigned>(fixed->dwFileType));
    }
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"FileDescription",
                                L"InternalName", L"ProductName", L"OriginalFilename"}) {
      const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
      wchar_t* value = nullptr;
      UINT length = 0;
      if (VerQueryValueW(version.data(), query.c_str(), reinterpret_cast<void**>(&value),
                         &length))
        std::printf("string %s=%s\n", narrow(name).c_str(), narrow(value).c_str());
    }
  }

  HMODULE module =
      LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return 1;
  if (HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14))) {
    // A group icon directory: reserved, type, count, then the entries.
    const auto* group = static_cast<const WORD*>(LockResource(LoadResource(module, icon)));
    std::printf("icon-group 101 images=%u\n", group ? group[2] : 0u);
  }
  if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const auto* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    std::printf("manifest-begin\n%.*s\nmanifest-end\n",
                static_cast<int>(SizeofResource(module, manifest)), text);
  }
  FreeLibrary(module);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if ((command == L"run" || command == L"debug") && argc >= 3)
    return run(argv[2], argc > 3 ? argv[3] : L"", command == L"debug" ? Start::kDebugged : Start::kPlain);
  if (command == L"console" && argc >= 3) {
    // Whatever this process was given, the program gets a console of its own to attach to.
    FreeConsole();
    if (!AllocConsole()) {
      std::fprintf(stderr, "win32_probe: AllocConsole failed (%lu)\n", GetLastError());
      return 122;
    }
    // Started without the console, as Windows starts a program of the Windows subsystem: it has
    // to attach to this process's console and connect its standard streams itself.
    const int code = run(argv[2], argc > 3 ? argv[3] : L"", Start::kDetached);
    const std::string shown = narrow(consoleText().c_str());
    FreeConsole();
    // The console is gone; the report goes to the file named by the environment.
    wchar_t path[MAX_PATH * 4];
    if (GetEnvironmentVariableW(L"WIN32_PROBE_CONSOLE_FILE", path, MAX_PATH * 4) > 0) {
      if (FILE* file = _wfopen(path, L"wb")) {
        std::fprintf(file, "console-begin\n%s\nconsole-end\n", shown.c_str());
        std::fclose(file);
      }
    }
    return code;
  }
  if (command == L"resources" && argc == 3) return resources(argv[2]);
  std::fprintf(stderr, "usage: win32_probe run|debug|console PROGRAM [TAIL] | resources FILE\n");
  return 2;
}
