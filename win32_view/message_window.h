#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fancfg::win32_view {

// A message-only window of the calling thread whose messages go to `procedure`, with `owner` as
// its GWLP_USERDATA. The class is registered on first use.
HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner);

}  // namespace fancfg::win32_view
