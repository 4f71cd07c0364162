// Measures how long a Windows program takes from its start until its first window is painted
// and it waits for the user: the time CreateProcess takes until WaitForInputIdle returns (a
// program is idle once its queue, paint messages included, is empty). Each run's program is
// ended afterwards.
//
//   fancfg-startup-probe RUNS PROGRAM.exe [PROGRAM.exe ...]
// prints, per program, the median and the spread of the runs in milliseconds.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double StartOnce(const std::wstring& program) {
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = std::chrono::steady_clock::now();
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) == FALSE) {
        std::fprintf(stderr, "cannot start %ls (error %lu)\n", program.c_str(), ::GetLastError());
        std::exit(1);
    }
    const DWORD idle = ::WaitForInputIdle(process.hProcess, 60000);
    const auto end = std::chrono::steady_clock::now();
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (idle != 0) {
        std::fprintf(stderr, "%ls never waited for input\n", program.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: fancfg-startup-probe RUNS PROGRAM.exe [PROGRAM.exe ...]\n", stderr);
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    for (int p = 2; p < argc; ++p) {
        StartOnce(argv[p]);  // the first start reads the program from disk: not counted
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            times.push_back(StartOnce(argv[p]));
        }
        std::sort(times.begin(), times.end());
        std::printf("%ls: median %.0f ms, %.0f .. %.0f ms over %d runs\n", argv[p],
                    times[times.size() / 2], times.front(), times.back(), runs);
    }
    return 0;
}
