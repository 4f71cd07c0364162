#include "serial/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fancfg::serial {

namespace {

// The nice values of time-shared threads; lower runs first.
constexpr int kHighestNice = -20;
constexpr int kNiceRange = 20;

}  // namespace

void RaiseCurrentThreadPriority() {
    // On Linux a nice value set for a thread id applies to that thread alone.
    const auto self = static_cast<id_t>(::gettid());
    if (::setpriority(PRIO_PROCESS, self, kHighestNice) == 0) {
        return;
    }
    // Without CAP_SYS_NICE, RLIMIT_NICE says how far a thread may go: nice 20 - limit.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return;
    }
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, self);
    if (errno != 0) {
        return;
    }
    const int allowed = std::max(kHighestNice, kNiceRange - static_cast<int>(limit.rlim_cur));
    if (allowed < current) {
        ::setpriority(PRIO_PROCESS, self, allowed);
    }
}

}  // namespace fancfg::serial
