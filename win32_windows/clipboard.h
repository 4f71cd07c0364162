#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace fancfg::win32_windows {

// Puts `text` (UTF-8) on the clipboard as Unicode text, in the place of what it held, with its
// lines ended as Windows' programs end them (CR LF), as a copy from any Windows program pastes.
// `owner`: the window the clipboard is opened for. False when the clipboard could not be had.
bool PutTextOnClipboard(HWND owner, std::string_view text);

// Line feeds as CR LF; a CR LF already there stays as it is.
std::wstring WithWindowsLineEnds(std::wstring_view text);

}  // namespace fancfg::win32_windows
