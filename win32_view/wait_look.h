#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fancfg::win32_view {

// Whether the window shows the wait cursor now (Win32Busy, win32_view/busy.h), as a property
// of the window: its WM_SETCURSOR asks, for itself and for every control on it.
inline constexpr wchar_t kWaitLookProperty[] = L"fancfg.waitLook";

inline bool IsWaitLookOn(HWND window) {
    return window != nullptr && ::GetPropW(window, kWaitLookProperty) != nullptr;
}

}  // namespace fancfg::win32_view
