// Two fancfg-cli processes, four units each, writing at once into one PostgreSQL journal: every
// unit's backup and write arrive, each under its own port.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "../journal/pg_server.h"
#include "cli_fixture.h"
#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "protocol/commands.h"
#include "tests/support/wait_until.h"

// Runs the real fancfg-cli program as child processes against a PostgreSQL server started for the
// test, and judges it by exit status, output and the frames the simulated controllers received.
// One group of tests freezes the server first, to show that a run ends within its bound and what
// it says then. The other test lets two processes write at the same time and reads the journal
// back once both have ended. Where no server can be had, the tests are skipped instead of failing.
extern char** environ;

namespace fancfg::cli::test {
namespace {

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";
constexpr std::size_t kUnits = 8;

// Starts the program named by args[0], a full path since PATH is not searched, and returns without
// waiting. The caller must wait for the returned process; -1 means that none was started.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        // posix_spawn takes char* for historical reasons but does not write to the strings, so the
        // const_cast is sound.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
}

// How a fancfg-cli process ended, and what it said.
struct Finished {
    // These defaults are what a caller sees when the process could not be started at all.
    bool ended = false;
    int status = -1;
    std::string out;
    std::string err;
};

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs fancfg-cli with its output in files of `dir`, waiting for it to end; one that has not
// ended well after the journal's bound is stopped and reported as not ended.
Finished RunProcess(const std::vector<std::string>& args, const ScratchDir& dir) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Each call truncates the same two files, so a second run in one folder replaces the output of
    // the first.
    const std::string outPath = (dir.Path() / "out.txt").string();
    const std::string errPath = (dir.Path() / "err.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions take effect in the child alone: descriptors 1 and 2 are opened on the files
    // while the test keeps its own output.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Entries the frozen server does not take are spooled beside the default journal: the
    // child's own data folder keeps them inside the test's scratch folder.
    const std::string dataHome = "XDG_DATA_HOME=" + (dir.Path() / "data-home").string();
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // An inherited XDG_DATA_HOME is left out, since with two entries of one name the child
        // could pick up the wrong one. rfind with position 0 tests just the start of the string.
        if (std::string_view(*variable).rfind("XDG_DATA_HOME=", 0) != 0) {
            environment.push_back(*variable);
        }
    }
    // The list holds a bare pointer, so dataHome has to outlive the spawn.
    environment.push_back(const_cast<char*>(dataHome.c_str()));
    environment.push_back(nullptr);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&files);
    Finished finished;
    if (spawned != 0) {
        return finished;
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the condition holds once the
    // child has ended and been reaped, with its status stored.
    finished.ended = test_support::WaitUntil(
        [&] { return waitpid(child, &status, WNOHANG) == child; }, 3 * test_support::kWaitDeadline);
    if (!finished.ended) {
        ::kill(child, SIGKILL);
        // After SIGKILL a blocking wait reaps the child, so no zombie is left. A killed process
        // did not exit by itself, so its status becomes -1 below.
        waitpid(child, &status, 0);
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read after the child has ended, when its output is complete.
    finished.out = Contents(outPath);
    finished.err = Contents(errPath);
    return finished;
}

// A journal server that accepts connections and then answers nothing: SIGSTOPped, as one on a
// hung machine is. It goes on again when the test ends, so that it can be stopped.
class FrozenServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server_.Problem().empty()) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << server_.Problem();
        }
        ASSERT_TRUE(server_.Freeze(true));
    }
    // GoogleTest calls TearDown after a skip or a failed assertion in SetUp too, and before
    // server_ is destroyed, so the server is running again when its destructor stops it.
    void TearDown() override { server_.Freeze(false); }

    journal::testing::PgServer server_;
    ScratchDir dir_;
    std::unique_ptr<sim::PtyController> unit_ = StartController();
};

TEST_F(FrozenServer, AReadEndsAfterTheBoundAndSaysTheServerDidNotAnswer) {
    const Finished run = RunProcess(
        {FANCFG_CLI_PATH, "--journal", server_.Uri(), "read", "--port", unit_->DevicePath()}, dir_);
    ASSERT_TRUE(run.ended) << "fancfg-cli waits for the frozen server";
    // Without --require-journal a journal that does not answer costs a message but not the result:
    // the read still ends with status 0.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, ::testing::HasSubstr(": ok"));
    EXPECT_THAT(run.err,
                ::testing::HasSubstr("(the journal server did not answer within 5 s); the work "
                                     "goes on"));
}

TEST_F(FrozenServer, RequireJournalFailsTheWriteAsAJournalError) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const Finished run =
        RunProcess({FANCFG_CLI_PATH, "--journal", server_.Uri() + "&connect_timeout=1",
                    "--require-journal", "write", file.string(), "--port", unit_->DevicePath()},
                   dir_);
    ASSERT_TRUE(run.ended) << "fancfg-cli waits for the frozen server";
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_THAT(run.out, ::testing::HasSubstr("journal-error"));
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("port-error")));
    EXPECT_THAT(run.err, ::testing::HasSubstr("did not answer within 1 s"));
    // The run has to fail before the unit is changed, so no write frame may have reached it.
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);
}

TEST_F(FrozenServer, NoFormOfThePasswordIsShownOrLogged) {
    // Skips the five characters of "host=" and takes the rest of the URI as the folder.
    const std::string socketFolder = server_.Uri().substr(server_.Uri().find("host=") + 5);
    // The password is given twice, before the @ and as a query parameter. The first holds a colon,
    // so hiding that stops at the wrong colon would leave a piece in sight.
    const std::string uri = "postgresql://fancfg:se:cr%65t@/postgres?host=" + socketFolder +
                            "&password=x7%21pw&connect_timeout=1";
    const auto log = dir_.Path() / "link.log";
    const auto results = dir_.Path() / "results.csv";
    const Finished run =
        RunProcess({FANCFG_CLI_PATH, "--journal", uri, "--log", log.string(), "--results",
                    results.string(), "read", "--port", unit_->DevicePath()},
                   dir_);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.err, ::testing::HasSubstr("postgresql://fancfg:***@/postgres?host="));
    EXPECT_THAT(run.err, ::testing::HasSubstr("password=***"));
    EXPECT_THAT(run.err, ::testing::HasSubstr("other users of this computer can see in the "
                                              "process list; keep it in ~/.pgpass"));
    for (const std::string& text : {run.out, run.err, Contents(log), Contents(results)}) {
        // The pieces cover the encoded and the decoded forms, %65 being e and %21 being !, so a
        // password that was decoded before it was printed is found as well.
        for (const char* secret : {"se:cr", "cr%65t", "cret", "x7%21", "x7!"}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
        }
    }
}

TEST(CliPostgresqlJournal, EightUnitsWrittenAtOnceFromTwoProcessesAreAllRecorded) {
    journal::testing::PgServer server;
    if (!server.Problem().empty()) {
        GTEST_SKIP() << "no PostgreSQL server for the test: " << server.Problem();
    }
    ScratchDir dir;
    const auto file = dir.Write("fan.QMT", kAnalogFile);
    std::vector<std::unique_ptr<sim::PtyController>> units;
    for (std::size_t i = 0; i < kUnits; ++i) {
        units.push_back(StartController());
    }
    std::vector<pid_t> processes;
    for (std::size_t half = 0; half < 2; ++half) {
        std::vector<std::string> args{FANCFG_CLI_PATH,     "--quiet", "--journal",  server.Uri(),
                                      "--require-journal", "write",   file.string()};
        // Evaluated from left to right, this gives units 0 to 3 for the first process and 4 to 7
        // for the second.
        for (std::size_t i = half * kUnits / 2; i < (half + 1) * kUnits / 2; ++i) {
            args.insert(args.end(), {"--port", units[i]->DevicePath()});
        }
        // Both processes are started before either is waited for; otherwise they would not write
        // at the same time.
        processes.push_back(Spawn(args));
        ASSERT_GT(processes.back(), 0);
    }
    for (const pid_t process : processes) {
        int status = 0;
        ASSERT_EQ(waitpid(process, &status, 0), process);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    journal::Journal journal(std::make_unique<journal::PostgresqlStore>(server.Uri()), nullptr);
    std::string error;
    const auto entries = journal.List({}, error);
    ASSERT_EQ(error, "");
    std::map<std::string, std::vector<journal::EntryKind>> kinds;
    for (const auto& stored : entries) {
        kinds[stored.entry.port].push_back(stored.entry.kind);
        EXPECT_EQ(stored.entry.result, "ok");
    }
    // Checked before the loop below, because kinds[...] would silently add an empty list for a
    // port that has no entries.
    ASSERT_EQ(kinds.size(), kUnits);
    for (const auto& unit : units) {
        // List gives the newest entry first, so the write comes before the backup that was stored
        // ahead of it.
        const std::vector<journal::EntryKind> expected{journal::EntryKind::Write,
                                                       journal::EntryKind::BackupBeforeWrite};
        EXPECT_EQ(kinds[unit->DevicePath()], expected) << unit->DevicePath();
        EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_ALL), 1u);
    }
}

}  // namespace
}  // namespace fancfg::cli::test
