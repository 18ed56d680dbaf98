/*
 * Turns Win32 values into text and rectangles that callers can join into lines, and appends such
 * lines to a file. Nothing is kept between calls, and a line that cannot be written is dropped
 * silently.
 */
#include "record.h"

#include <vector>

namespace stand_in {

void record(const std::string& line) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"TAMREL_STANDIN_RECORD", path, MAX_PATH * 4);
  // Zero means no usable value; a path that does not fit returns the size it needs.
  if (length == 0 || length >= MAX_PATH * 4) return;

  // Opened and closed for every line, so the record is complete whenever the process ends.
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string environment(const wchar_t* name) {
  const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) return std::string();
  std::vector<wchar_t> value(length);
  GetEnvironmentVariableW(name, value.data(), length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, value.data(), -1, nullptr, 0, nullptr, nullptr);
  // The size counts the terminator, so 1 is an empty value and 0 a failed conversion.
  if (size <= 1) return std::string();
  std::string utf8(size - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, value.data(), -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Unsigned, so bytes from 0x80 up cannot give a negative index: 0xe9 becomes "e9".
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

std::string rectText(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT childRect(HWND child) {
  RECT rect = windowRect(child);
  // Maps the corners as two points from the screen: left 110 becomes 10 if the parent's client
  // area starts at 100.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace stand_in
