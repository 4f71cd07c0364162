#pragma once
// Forced into every source file of the Windows build (cmake/windows.cmake): the few POSIX names
// the Qt-free layers use that MinGW's C runtime spells otherwise or does without.

#ifdef __cplusplus
#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

// Windows tells an exhausted quota as a full disk.
#ifndef EDQUOT
#define EDQUOT ENOSPC
#endif

// Not handed on to child processes: Windows' spelling of close-on-exec.
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// Windows has no controlling terminals and no non-blocking files; ports are not opened this way.
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
// A new directory named after pattern, its trailing XXXXXX made unique (the tests' scratch
// folders).
inline char* mkdtemp(char* pattern) {
    const std::string original(pattern);
    for (int attempt = 0; attempt < 26; ++attempt) {
        std::strcpy(pattern, original.c_str());
        if (::_mktemp_s(pattern, original.size() + 1) != 0) {
            return nullptr;
        }
        if (::_mkdir(pattern) == 0) {
            return pattern;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}
#endif
