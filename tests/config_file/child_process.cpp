/*
 * Runs a test body in a forked child and passes its result back as the exit code, which keeps only
 * the low 8 bits. RunUnprivileged uses this to drop root first.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fancfg::config_file::testing {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::optional<int> RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

std::optional<int> RunUnprivileged(const std::function<int()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    return RunInChild([&] {
        // Groups and group id go before the user id, because after setuid the process may no
        // longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return kChildCannotSetUp;
        }
        return body();
    });
}

}  // namespace fancfg::config_file::testing
