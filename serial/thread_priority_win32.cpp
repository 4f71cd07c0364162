#include "serial/thread_priority.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace fancfg::serial {

void RaiseCurrentThreadPriority() {
    // The top of the normal class short of time-critical, which is meant for work that never
    // waits long and would keep the user interface from the processor while a read window
    // runs. Refused, the thread stays at normal priority.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
}

}  // namespace fancfg::serial
