// history --check against a journal changed behind the program's back with the sqlite3 tool,
// as someone with access to the file would change it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

// Builds a journal of real entries by running the tool against a simulated controller, may then
// edit that journal from a child sqlite3 process, and checks what history --check reports. The
// fixture fills the journal before each test body, so the edits meet rows the program itself
// wrote. Status 0 means an unbroken journal, status 6 one where a changed or missing entry was
// found.
extern char** environ;

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;

// Runs the sqlite3 command-line tool on the journal; its exit status.
int Sqlite3Tool(const std::string& journal, const std::string& sql) {
    std::vector<std::string> args{"sqlite3", journal, sql};
    std::vector<char*> argv;
    // The pointers in argv point into args, so args must stay alive and unmoved until the spawn
    // returns.
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "sqlite3", nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HistoryCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Four reads give entries 1 to 4, which leaves neighbours on both sides of the ones the
        // tests change or remove.
        for (int i = 0; i < 4; ++i) {
            const CliRun read =
                RunTool({"read", "--journal", journal_, "--port", unit_->DevicePath()});
            ASSERT_EQ(read.status, 0) << read.err;
        }
    }
    CliRun Check() const { return RunTool({"history", "--check", "--journal", journal_}); }

    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();
};

TEST_F(HistoryCheck, PassesOnAJournalNobodyTouched) {
    const CliRun check = Check();
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_THAT(check.out, HasSubstr(": 4 entries, none changed or removed\n"));
}

TEST_F(HistoryCheck, NamesAnEntryChangedWithTheSqlite3Tool) {
    ASSERT_EQ(Sqlite3Tool(journal_,
                          "UPDATE entries SET result = 'ok', firmware = 'FW1.4' "
                          "WHERE id = 2"),
              0)
        << "the sqlite3 tool is needed: scripts/setup.sh installs it";
    const CliRun check = Check();
    EXPECT_EQ(check.status, 6);
    EXPECT_THAT(check.out, HasSubstr("entry 2 was changed"));
    // The check goes from the oldest entry on: with entry 2 changed, entry 1 is the one counted as
    // sound.
    EXPECT_THAT(check.out, HasSubstr("1 entries before it are sound"));
}

TEST_F(HistoryCheck, NamesTheEntryAfterOneRemoved) {
    ASSERT_EQ(Sqlite3Tool(journal_, "DELETE FROM entries WHERE id = 3"), 0)
        << "the sqlite3 tool is needed: scripts/setup.sh installs it";
    const CliRun check = Check();
    EXPECT_EQ(check.status, 6);
    // The gap shows at the next entry: with 3 gone, 4 is compared with 2 and does not follow it.
    EXPECT_THAT(check.out, HasSubstr("entry 4 does not follow the entry before it: an entry "
                                     "after entry 2 was removed"));
}

}  // namespace
}  // namespace fancfg::cli::test
