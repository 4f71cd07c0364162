// Runs the built program the way a user does and looks at what it says and how it ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

// Starts the built program as a child process and checks its exit status, its ending signal and
// its text. Each test goes through RunProgram, which prepares the environment and arguments, joins
// both output streams in one pipe, reads it to the end and then collects the child. Most tests
// choose whether a display is on offer, since that decides how far the program gets.
extern char** environ;

namespace {

struct Outcome {
    // Stays -1 with signal 0 when the program could not be started at all.
    int status = -1;     // exit status, or -1 when the program did not exit normally
    int signal = 0;      // the signal that ended it, if any
    std::string output;  // standard output and standard error together
};

// Runs the program with the given arguments, with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// removed from the environment when `withoutDisplay` is set, and `extraEnv` added.
Outcome RunProgram(const std::vector<std::string>& args, bool withoutDisplay,
                   const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool display = entry.starts_with("DISPLAY=") ||
                             entry.starts_with("WAYLAND_DISPLAY=") ||
                             entry.starts_with("QT_QPA_PLATFORM=");
        // Dropped only when both hold; with `withoutDisplay` unset the child gets the whole
        // environment of the test.
        if (!(withoutDisplay && display)) {
            env.push_back(entry);
        }
    }
    // Added after the filter, so a test can remove the machine's display and still offer one of
    // its own.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // The pointers lead into the strings of `env`, so `env` must not grow or change from here
    // until the spawn. The null at the end marks the end of the list, as it does for argv below.
    std::vector<char*> envp;
    for (auto& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // By convention the first argument is the program itself; it also serves as the path to start.
    std::vector<std::string> argStrings{FANCFG_EXECUTABLE};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    std::array<int, 2> pipeFds{};
    EXPECT_EQ(pipe(pipeFds.data()), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go to the same pipe, so the tests see warnings and errors together with normal
    // output.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    Outcome outcome;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the read loop below would never see the end
    // of the output, even after the child has exited.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    std::array<char, 512> buffer{};
    ssize_t n = 0;
    // Read to the end before waitpid: a child that fills the pipe blocks until someone reads, and
    // waiting for it first would hang both.
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
        outcome.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // An exit sets only the status and a signal sets only the signal, so a crash shows as status
    // -1 with a signal above 0.
    if (WIFEXITED(wstatus)) {
        outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        outcome.signal = WTERMSIG(wstatus);
    }
    return outcome;
}

TEST(Executable, HelpListsEveryOption) {
    // Run without a display, so the help must come before anything that needs one.
    const Outcome outcome = RunProgram({"--help"}, true);
    EXPECT_EQ(outcome.status, 0);
    for (const char* option :
         {"--port COMn=PATH", "--simulate", "--list-ports", "--log FILE",
          "--journal PATH|postgresql://...|none", "--help", "--version",
          "-style"}) {
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
    }
}

TEST(Executable, ListPortsPrintsOneDeviceALineWithoutADisplayAndSucceeds) {
    const Outcome outcome = RunProgram({"--list-ports"}, false);
    EXPECT_EQ(outcome.status, 0);
    // Whatever this machine has: each line is name, node and description, tab-separated.
    std::size_t start = 0;
    // No ports means no output, and the loop then checks nothing: a machine without serial devices
    // passes. Otherwise each round takes one line and moves past its newline.
    while (start < outcome.output.size()) {
        const auto end = outcome.output.find('\n', start);
        ASSERT_NE(end, std::string::npos) << outcome.output;
        const std::string line = outcome.output.substr(start, end - start);
        // Two tabs separate the three fields.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        EXPECT_TRUE(line.starts_with("/dev/")) << line;
        start = end + 1;
    }
}

TEST(Executable, VersionNamesTheProgramsVersion) {
    const Outcome outcome = RunProgram({"--version"}, true);
    EXPECT_EQ(outcome.status, 0);
    // The whole output is compared, so even one extra warning on standard error fails the test.
    EXPECT_EQ(outcome.output, "fancfg V2.18\n");
}

TEST(Executable, WithoutADisplayItSaysSoInOneLineAndFails) {
    // The simulated controller replaces the hardware but not the panel, so --simulate must fail
    // for want of a display as well.
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--simulate"}}) {
        const Outcome outcome = RunProgram(args, true);
        EXPECT_EQ(outcome.signal, 0);
        // Above 0 rules out success and also the -1 of a program that did not exit normally.
        EXPECT_GT(outcome.status, 0);
        EXPECT_NE(outcome.output.find("no display"), std::string::npos) << outcome.output;
        // The first newline is the last character, so there is exactly one line. Empty output
        // would pass here too, as npos equals 0 - 1 in size_t; the check above for the message
        // rules that out.
        EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
    }
}

TEST(Executable, ADisplayThatCannotBeReachedEndsInOneLineNotACrash) {
    // Display 97 on this machine has no server: the toolkit would abort with a core dump.
    const Outcome outcome = RunProgram({}, true, {"DISPLAY=:97"});
    // An abort would show here as a signal, which tells an orderly failure from a crash.
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("cannot open the display"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
}

TEST(Executable, BadOptionsEndWithStatusTwo) {
    // One option that does not exist, and one that does but whose port name does not fit COMn.
    for (const auto& args : {std::vector<std::string>{"--frobnicate"},
                             std::vector<std::string>{"--port", "COMX=/dev/null"}}) {
        const Outcome outcome = RunProgram(args, false);
        // Status 2 marks a bad command line, apart from the 1 of a display that cannot be reached.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.output.find("--help"), std::string::npos) << outcome.output;
    }
}

TEST(Executable, ALogFileThatCannotBeOpenedEndsWithStatusTwoAndSaysWhy) {
    const std::string path = "/nonexistent-fancfg-dir/link.log";
    // A display is offered, so that the log file is the only thing wrong.
    const Outcome outcome = RunProgram({"--log", path}, true, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 2);
    // Compared whole, so the message must name the path and the system's reason, with nothing
    // before or after it.
    EXPECT_EQ(outcome.output,
              "fancfg: cannot open log file '" + path + "': No such file or directory\n");
}

TEST(Executable, AJournalUrlCarryingAPasswordIsWarnedOfInOneLine) {
    // No display: the program stops right after its start, and says both.
    const Outcome outcome =
        RunProgram({"--journal", "postgresql://line:s3cr:et@db.plant/fancfg"}, true);
    // Position 0: the warning comes first, and what the missing display adds may only follow it.
    EXPECT_EQ(outcome.output.find("fancfg: warning: the --journal URL carries a password, which "
                                  "other users of this computer can see in the process list; "
                                  "keep it in ~/.pgpass (or the file PGPASSFILE names) or in "
                                  "PGPASSWORD instead\n"),
              0u)
        << outcome.output;
    // The password itself holds a colon; no output, the warning included, may repeat its
    // beginning.
    EXPECT_EQ(outcome.output.find("s3cr"), std::string::npos) << outcome.output;

    // The counterpart: a URL with a user name but no password must not set off the warning.
    const Outcome without = RunProgram({"--journal", "postgresql://line@db.plant/fancfg"}, true);
    EXPECT_EQ(without.output.find("password"), std::string::npos) << without.output;
}

}  // namespace
