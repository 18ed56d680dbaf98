// The title-bar seam of the host program in the test build: sets the attribute as the program
// does, then records the decision, which the window manager under wine does not show.

#include "title_bar.h"

#include "record.h"

#include <dwmapi.h>

void SetImmersiveDarkMode(HWND window, BOOL dark) {
  constexpr DWORD kUseImmersiveDarkMode = 20;
  const HRESULT result = DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
  stand_in::record("title-bar dark=" + std::to_string(dark) +
                   " visible=" + std::to_string(IsWindowVisible(window) ? 1 : 0) +
                   " result=" + std::to_string(static_cast<long>(result)));
}
