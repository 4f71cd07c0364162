#pragma once
// Forced into every source file of the Windows build (cmake/windows.cmake): the few POSIX names
// the Qt-free layers use that MinGW's C runtime spells otherwise or does without.

#ifdef __cplusplus
#include <cerrno>
#include <fcntl.h>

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
#endif
