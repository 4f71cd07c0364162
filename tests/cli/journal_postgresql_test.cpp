// Two fancfg-cli processes, four units each, writing at once into one PostgreSQL journal: every
// unit's backup and write arrive, each under its own port.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "../journal/pg_server.h"
#include "cli_fixture.h"
#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "protocol/commands.h"

// POSIX leaves the declaration of environ to the program. Passing it to posix_spawn gives the
// child the environment of the test process.
extern char** environ;

namespace fancfg::cli::test {
namespace {

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";
constexpr std::size_t kUnits = 8;

// Starts args[0] and returns at once with the child's pid, or -1 when posix_spawn reports an
// error. The caller has to collect the child with waitpid.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        // The pointers reach into args, so args must stay alive and unchanged until posix_spawn
        // has returned.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // argv has to end in a null pointer, which is how its length is known.
    argv.push_back(nullptr);
    pid_t child = -1;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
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
        std::vector<std::string> args{FANCFG_CLI_PATH, "--quiet",      "--journal",
                                      server.Uri(),    "--require-journal", "write",
                                      file.string()};
        // Half 0 takes units 0 to 3 (0 * 8 / 2 up to 1 * 8 / 2), half 1 takes units 4 to 7, so no
        // port is given to both processes.
        for (std::size_t i = half * kUnits / 2; i < (half + 1) * kUnits / 2; ++i) {
            args.insert(args.end(), {"--port", units[i]->DevicePath()});
        }
        processes.push_back(Spawn(args));
        ASSERT_GT(processes.back(), 0);
    }
    // Waiting starts only after both processes are running; waiting inside the loop above would
    // run them one after the other.
    for (const pid_t process : processes) {
        int status = 0;
        ASSERT_EQ(waitpid(process, &status, 0), process);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    journal::Journal journal(std::make_unique<journal::PostgresqlStore>(server.Uri()), nullptr);
    std::string error;
    const auto entries = journal.List({}, error);
    ASSERT_EQ(error, "");
    // Entries of different units may interleave in any order, so they are grouped by port and only
    // the order within one port is compared.
    std::map<std::string, std::vector<journal::EntryKind>> kinds;
    for (const auto& stored : entries) {
        kinds[stored.entry.port].push_back(stored.entry.kind);
        EXPECT_EQ(stored.entry.result, "ok");
    }
    // Checked before the lookups below, because operator[] would add an empty entry for a port
    // that is absent.
    ASSERT_EQ(kinds.size(), kUnits);
    for (const auto& unit : units) {
        const std::vector<journal::EntryKind> expected{journal::EntryKind::Write,
                                                       journal::EntryKind::BackupBeforeWrite};
        EXPECT_EQ(kinds[unit->DevicePath()], expected) << unit->DevicePath();
        EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_ALL), 1u);
    }
}

}  // namespace
}  // namespace fancfg::cli::test
