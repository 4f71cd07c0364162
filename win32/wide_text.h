/*
 * Converts text between UTF-8 and UTF-16. Each direction calls Windows twice, first to measure and
 * then to fill a string of that size. Empty input and a failed measurement both give an empty
 * string, so callers cannot tell them apart.
 */
#pragma once
// The utility speaks UTF-8; Windows' own API speaks UTF-16.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace fancfg::win32 {

inline std::wstring Widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // The explicit length means the view needs no terminator, and none is counted in the result.
    const int size = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (wide <= 0) {
        return {};
    }
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), wide);
    return out;
}

inline std::string Narrow(std::wstring_view text) {
    // Windows treats a length of 0 as an error, so empty text returns early.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int narrow =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), narrow, nullptr, nullptr);
    return out;
}

}  // namespace fancfg::win32
