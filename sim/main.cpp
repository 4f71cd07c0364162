// fancfg-sim: the simulated controller as a program of its own, for trying the utility without
// hardware: fancfg-sim --link /tmp/fan0, then open /tmp/fan0 in the utility.

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string_view>
#include <variant>
#include <vector>

#include "posix/unique_fd.h"
#include "sim/command_line.h"
#include "sim/pty_controller.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    using namespace fancfg::sim;
    const std::string_view program = argc > 0 ? argv[0] : "fancfg-sim";
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = ParseCommandLine(args);
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        std::fprintf(stderr, "fancfg-sim: %s\nTry '%.*s --help'.\n", error->message.c_str(),
                     static_cast<int>(program.size()), program.data());
        return kUsageError;
    }
    auto& line = std::get<CommandLine>(parsed);
    if (line.help) {
        std::fputs(HelpText(program).c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::puts(VersionLine().c_str());
        return 0;
    }

    // Blocked before the serving thread starts, so that it inherits the mask and the signals
    // are taken only here, through the descriptor.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("fancfg-sim: pthread_sigmask");
        return 1;
    }
    const UniqueFd signals(::signalfd(-1, &stopSignals, SFD_CLOEXEC));
    if (!signals.Valid()) {
        std::perror("fancfg-sim: signalfd");
        return 1;
    }

    try {
        PtyController controller(line.options, line.linkPath);
        std::printf("%s\n", controller.DevicePath().c_str());
        std::fflush(stdout);
        signalfd_siginfo info{};
        while (::read(signals.Get(), &info, sizeof info) < 0 && errno == EINTR) {
        }
        if (line.options.log) {
            line.options.log(info.ssi_signo == SIGINT ? "stopping on SIGINT"
                                                      : "stopping on SIGTERM");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fancfg-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
