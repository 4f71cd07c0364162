/*
 * Runs the simulator program as a real child process and checks what its user sees: exit status,
 * the text on both output streams, and the pseudo-terminal and link it serves. SimProcess spawns
 * the child and keeps the read ends of two pipes, from which the tests take the text. Streams are
 * read to their end before Wait, since a child stuck on a full pipe would never exit. Signals also
 * have to come before Wait, which forgets the process id.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "posix/unique_fd.h"
#include "protocol/commands.h"
#include "protocol/response_frame.h"
#include "protocol/value_lists.h"
#include "sim/command_line.h"
#include "tests/sim/raw_client.h"

extern char** environ;

namespace fancfg::sim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using posix::UniqueFd;

// fancfg-sim run as a child process with its standard output and error on pipes.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2");
        }
        out_.Reset(out[0]);
        err_.Reset(err[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made onto descriptors 1 and 2 lose the close-on-exec flag, while the four
        // pipe descriptors themselves keep it, so the child is left with just its standard
        // streams.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        args.insert(args.begin(), FANCFG_SIM_EXE);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not change between here and the
        // spawn.
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int rc =
            ::posix_spawn(&pid_, FANCFG_SIM_EXE, &actions, nullptr, argv.data(), environ);
        // The parent gives up its write ends once the child has its copies. If it kept them, the
        // pipes would never report end of file and Drain would stop only on its timeout.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        if (rc != 0) {
            throw std::runtime_error("posix_spawn " FANCFG_SIM_EXE);
        }
    }
    // A test left early by a failed ASSERT still has a running child here. SIGKILL cannot be
    // caught, so the Wait that reaps it does not hang.
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    // The first line of standard output, without its end.
    std::string FirstLine(std::chrono::milliseconds timeout) {
        std::string text;
        // The timeout applies to each read, not to the whole line. Without a line end the text so
        // far is returned, possibly empty; bytes read past the line end are dropped and AllOutput
        // will not see them.
        while (text.find('\n') == std::string::npos && Read(out_, text, timeout)) {
        }
        return text.substr(0, text.find('\n'));
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Exit status after the process ended; -1 if it did not exit normally.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Tells the destructor that the child is reaped, as the system may give its number to
        // another process.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string AllOutput() { return Drain(out_); }
    std::string AllErrors() { return Drain(err_); }

  private:
    static bool Read(const UniqueFd& fd, std::string& text, std::chrono::milliseconds timeout) {
        pollfd p{fd.Get(), POLLIN, 0};
        // Timeout, end of file and error all end in false. When the child has exited, poll reports
        // the hangup and read then returns 0.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char buffer[512];
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    static std::string Drain(const UniqueFd& fd) {
        std::string text;
        while (Read(fd, text, 5000ms)) {
        }
        return text;
    }

    pid_t pid_ = -1;
    UniqueFd out_;
    UniqueFd err_;
};

TEST(SimExecutableTest, HelpListsEveryOption) {
    SimProcess sim({"--help"});
    const std::string help = sim.AllOutput();
    EXPECT_EQ(sim.Wait(), 0);
    for (const auto& option : kOptionTable) {
        EXPECT_NE(help.find(std::string(option.name)), std::string::npos) << option.name;
    }
}

TEST(SimExecutableTest, VersionNamesTheProgramsVersion) {
    SimProcess sim({"--version"});
    EXPECT_EQ(sim.AllOutput(), "fancfg-sim " + protocol::VersionText() + "\n");
    EXPECT_EQ(sim.Wait(), 0);
}

TEST(SimExecutableTest, BadOptionsExitWithStatus2) {
    // An unknown option, two bad values and a missing value: each message has to name the option
    // at fault.
    const std::vector<std::vector<std::string>> cases = {
        {"--nonsense"}, {"--garbage", "lots"}, {"--firmware", "TOO LONG"}, {"--delay"}};
    for (const auto& args : cases) {
        SimProcess sim(args);
        const std::string errors = sim.AllErrors();
        EXPECT_EQ(sim.Wait(), 2) << args[0];
        EXPECT_NE(errors.find(args[0]), std::string::npos) << errors;
    }
}

TEST(SimExecutableTest, ServesThroughItsLinkUntilSignalledThenRemovesIt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // mkdtemp writes the final name over the X characters in place, so the string has to be
        // modifiable.
        std::string pattern = fs::temp_directory_path() / "fancfg-sim-exe-XXXXXX";
        const fs::path dir = ::mkdtemp(pattern.data());
        const fs::path link = dir / "fan0";

        SimProcess sim({"--link", link.string(), "--firmware", "XY9.1"});
        const std::string device = sim.FirstLine(5s);
        ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
        EXPECT_EQ(fs::read_symlink(link), device);

        testing::RawClient client(link.string());
        // Commands are served in order: the reply shows the relay command was handled too.
        client.Write(testing::ShortFrame(protocol::CMD_SET_AUX_RELAY, 1));
        client.Write(testing::ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION));
        const auto reply = client.ReadUntil(11, 3s);
        EXPECT_EQ(protocol::ResponseFrame(reply).FirmwareText(), "XY9.1");

        sim.Signal(signal);
        // Reading to end of file also waits for the child to close its stream. Status 0 then shows
        // that it handled the signal, because death by the signal would make Wait return -1.
        const std::string log = sim.AllErrors();
        EXPECT_EQ(sim.Wait(), 0);
        EXPECT_NE(log.find("get firmware version"), std::string::npos) << log;
        EXPECT_NE(log.find("aux relay ON"), std::string::npos) << log;
        // symlink_status looks at the link itself; following it would report a dangling link as
        // absent too.
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace fancfg::sim
