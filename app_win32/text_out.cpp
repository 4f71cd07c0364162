/*
 * Tries up to three places in turn and stops at the first that takes the text: the standard handle
 * the process was given, the console of the parent process, and last a message box. WriteTo tells
 * a console from a byte stream for each handle, so both handle routes share it.
 */
#include "app_win32/text_out.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "panel_core/application_title.h"
#include "win32/wide_text.h"

namespace fancfg::app_win32 {
namespace {

// GetStdHandle gives null when the process has no such handle, and CreateFileW reports failure
// with INVALID_HANDLE_VALUE, so both are tested.
bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool WriteTo(HANDLE handle, std::string_view text) {
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode) != FALSE) {
        // A console takes UTF-16, whatever its code page.
        const std::wstring wide = win32::Widen(text);
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr) != FALSE;
    }
    DWORD written = 0;
    return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) !=
           FALSE;
}

}  // namespace

void SayText(std::string_view text, bool failure) {
    const DWORD which = failure ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (const HANDLE given = ::GetStdHandle(which); Usable(given) && WriteTo(given, text)) {
        return;
    }
    if (::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        // Read access is needed as well, because WriteTo calls GetConsoleMode first; without it
        // the console would be taken for a byte stream.
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = Usable(console) && WriteTo(console, text);
        if (Usable(console)) {
            ::CloseHandle(console);
        }
        ::FreeConsole();
        if (written) {
            return;
        }
    }
    ::MessageBoxW(nullptr, win32::Widen(text).c_str(),
                  win32::Widen(panel_core::kApplicationTitle).c_str(),
                  MB_OK | (failure ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace fancfg::app_win32
