#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "cli/program_start.h"
#include "win32/wide_text.h"

namespace fancfg::cli {
namespace {

constexpr std::size_t kConsoleBuffer = 16 * 1024;

// The C runtime's argv is in the ANSI code page, where a character outside it arrives as '?' or
// as its nearest look-alike; the wide command line holds every one.
std::vector<std::string> WideArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + (argc > 0 ? 1 : 0), argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(win32::Narrow(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

bool IsConsole(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

ProgramStart::ProgramStart(int argc, char** argv) : arguments_(WideArguments(argc, argv)) {
    // The same bytes as on Linux, lines ending in LF, for the scripts that read them.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // A console shows the bytes it is given in its output code page (the OEM one, 437 or 850):
    // UTF-8 text needs it told so, and is given its own back on the way out. A pipe or a file
    // takes the bytes as they are, and the console of a program whose output goes to neither is
    // not ours to change.
    const bool outToConsole = IsConsole(stdout);
    const bool errToConsole = IsConsole(stderr);
    if (outToConsole || errToConsole) {
        const UINT before = ::GetConsoleOutputCP();
        if (before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
            consoleCodePage_ = before;
        }
    }
    // Unbuffered, the C runtime hands a console some texts a byte at a time, and the console
    // decodes each piece on its own: a character of several bytes would show as as many
    // replacement marks. Buffered, the text goes out in the pieces it is written in; every
    // writer of the tool flushes what must be seen at once.
    if (outToConsole) {
        std::setvbuf(stdout, nullptr, _IOFBF, kConsoleBuffer);
    }
    if (errToConsole) {
        std::setvbuf(stderr, nullptr, _IOFBF, kConsoleBuffer);
    }
}

ProgramStart::~ProgramStart() {
    if (consoleCodePage_ != 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::SetConsoleOutputCP(consoleCodePage_);
    }
}

}  // namespace fancfg::cli
