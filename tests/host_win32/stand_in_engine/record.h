#pragma once

// The record of a stand-in engine run: one line per event, appended (UTF-8) to the file named by
// the environment variable TAMREL_STANDIN_RECORD. The Windows host's test driver reads it.
// Without the variable nothing is written.

#include <windows.h>

#include <string>

namespace stand_in {

// Appends one line (a newline is added).
void record(const std::string& line);

// An environment variable's value in UTF-8; empty when it is not set.
std::string environment(const wchar_t* name);

// The bytes of a text as lower-case hexadecimal digits ("" stays "").
std::string hex(const std::string& bytes);

// "left,top,right,bottom"
std::string rectText(const RECT& rect);

// A window's rectangle in screen coordinates.
RECT windowRect(HWND window);

// A child window's rectangle in the client coordinates of its parent.
RECT childRect(HWND child);

}  // namespace stand_in
