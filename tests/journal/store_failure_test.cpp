// The journal against real failures of its file: a read-only folder, a full filesystem and a
// second process holding the write lock. What is recorded already stays, the caller hears once,
// and the entries that waited arrive once the file can be written again.
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../config_file/temp_dir.h"
#include "journal/journal.h"
#include "journal/sqlite_store.h"
#include "tests/journal/tmpfs_mount.h"

namespace fancfg::journal {
namespace {

using config_file::testing::TempDir;
using journal::testing::TmpfsMount;
using namespace std::chrono_literals;

// Every byte of the record holds n modulo 256, so an entry read back can be told by any one byte:
// n = 1 gives 1, n = 500 gives 244.
Entry Numbered(int n) {
    Entry e;
    e.kind = EntryKind::Write;
    e.port = "/dev/ttyUSB0";
    e.program = "fancfg-cli";
    e.result = "ok";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    e.sent = record;
    e.readBack = record;
    return e;
}

// The sink holds a pointer to this object, so a Notices must outlive the journal it is given to;
// the tests declare it first for that reason.
struct Notices {
    std::vector<std::string> lines;
    NoticeSink Sink() {
        return [this](std::string_view line, bool) { lines.emplace_back(line); };
    }
};

// Reads through a second store on the same path, so it counts what reached the file and not what a
// journal still holds in memory. The error is checked because a failed read could otherwise pass
// for a short count.
std::size_t CountIn(const std::string& path) {
    Journal reader(std::make_unique<SqliteStore>(path), nullptr);
    std::string error;
    const std::size_t count = reader.List({}, error).size();
    EXPECT_EQ(error, "");
    return count;
}

TEST(JournalFailure, ReadOnlyFolderKeepsWhatIsThereAndWritesTheQueueLater) {
    TempDir dir;
    const std::filesystem::path folder = dir / "store";
    std::filesystem::create_directory(folder);
    const bool asRoot = geteuid() == 0;
    // Declared after dir, so the mount is detached before dir is destroyed. Without root nothing
    // is mounted and the folder stays an ordinary one.
    TmpfsMount mount(folder, "size=4m");
    if (asRoot && !mount.Mounted()) {
        GTEST_SKIP() << "running as root and cannot mount a tmpfs to make read-only: "
                     << mount.Why();
    }
    const std::string path = (folder / "journal.sqlite3").string();
    {
        // The scope closes this journal before the folder turns read-only: a file still open for
        // writing makes a read-only remount fail with EBUSY.
        Journal first(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(first.Record(Numbered(1)));
        ASSERT_TRUE(first.Record(Numbered(2)));
    }
    // Root writes through permissions, so for root the folder is a read-only mount instead.
    const auto makeReadOnly = [&](bool readOnly) {
        if (asRoot) {
            return mount.Remount(readOnly);
        }
        // The file's mode stops writes to the database, the folder's stops SQLite from creating
        // its side files. 0555 keeps the search bit, so the file can still be reached to restore
        // its mode.
        const auto perms = readOnly ? std::filesystem::perms(0555) : std::filesystem::perms(0755);
        std::filesystem::permissions(folder, perms);
        std::filesystem::permissions(path, readOnly ? std::filesystem::perms(0444)
                                                    : std::filesystem::perms(0644));
        return true;
    };
    ASSERT_TRUE(makeReadOnly(true));

    Notices notices;
    Journal journal(std::make_unique<SqliteStore>(path, 100ms), notices.Sink());
    EXPECT_FALSE(journal.Record(Numbered(3)));
    EXPECT_FALSE(journal.Record(Numbered(4)));
    EXPECT_EQ(journal.Waiting(), 2u);
    // Two refused entries, one notice: the second failure adds no line.
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_NE(notices.lines[0].find("cannot be written"), std::string::npos) << notices.lines[0];

    ASSERT_TRUE(makeReadOnly(false));
    EXPECT_TRUE(journal.Flush());
    EXPECT_EQ(journal.Waiting(), 0u);
    ASSERT_EQ(notices.lines.size(), 2u);
    EXPECT_NE(notices.lines[1].find("can be written again"), std::string::npos);
    // Two entries from before the failure and the two that waited.
    EXPECT_EQ(CountIn(path), 4u);
}

TEST(JournalFailure, FullFilesystemKeepsWhatIsThereAndWritesTheQueueLater) {
    TempDir dir;
    const std::filesystem::path folder = dir / "store";
    std::filesystem::create_directory(folder);
    TmpfsMount mount(folder, "size=1m");
    if (!mount.Mounted()) {
        GTEST_SKIP() << "a full filesystem needs a tmpfs of its own, which needs root: "
                     << mount.Why();
    }
    const std::string path = (folder / "journal.sqlite3").string();
    Notices notices;
    Journal journal(std::make_unique<SqliteStore>(path), notices.Sink());
    // Written while there is room, so the database exists before the space runs out.
    ASSERT_TRUE(journal.Record(Numbered(1)));

    const std::filesystem::path filler = folder / "filler";
    {
        // Writes blocks until the stream fails; 1 MiB holds at most 256 of them. The scope closes
        // the file, since a removed file that is still open would keep its space.
        std::ofstream out(filler, std::ios::binary);
        const std::array<char, 4096> block{};
        while (out.write(block.data(), block.size())) {
        }
    }
    int failed = 0;
    // The database may still have room inside its own pages, so some entries can succeed on a full
    // filesystem. The loop stops at the first refusal, within 398 tries.
    for (int n = 2; n < 400 && failed == 0; ++n) {
        failed += journal.Record(Numbered(n)) ? 0 : 1;
    }
    ASSERT_EQ(failed, 1) << "the filesystem never filled";
    const std::size_t waiting = journal.Waiting();
    EXPECT_FALSE(journal.Record(Numbered(500)));
    EXPECT_EQ(journal.Waiting(), waiting + 1);
    ASSERT_EQ(notices.lines.size(), 1u);

    std::filesystem::remove(filler);
    EXPECT_TRUE(journal.Flush());
    std::string error;
    const auto all = journal.List({}, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(all.empty());
    // The list runs newest first: the last entry queued, 500, is in front with byte 244, and entry
    // 1, written before the disk filled, is at the back.
    EXPECT_EQ(all.front().entry.record->bytes[0], static_cast<std::uint8_t>(500 % 256));
    EXPECT_EQ(all.back().entry.record->bytes[0], 1);
    EXPECT_EQ(notices.lines.size(), 2u);
}

TEST(JournalFailure, SecondProcessHoldingTheWriteLockOnlyDelaysEntries) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    {
        // Creates the file and closes it before the fork, because an SQLite connection must not be
        // carried into a child process.
        Journal first(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(first.Record(Numbered(1)));
    }
    // The child reports on locked that it has the lock; the parent tells it on release to let go.
    std::array<int, 2> locked{};
    std::array<int, 2> release{};
    ASSERT_EQ(pipe(locked.data()), 0);
    ASSERT_EQ(pipe(release.data()), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        int code = 1;
        // BEGIN IMMEDIATE takes the write lock at once, without a write. The exit code is 1 if the
        // lock was not taken, 2 if a pipe failed and 0 if all went well.
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            char byte = 'L';
            code = write(locked[1], &byte, 1) == 1 && read(release[0], &byte, 1) == 1 ? 0 : 2;
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        // Leaves without the exit handlers and buffered output inherited from the test process.
        _exit(code);
    }
    char byte = 0;
    // Blocks until the child holds the lock, so the entries below are sure to meet it.
    ASSERT_EQ(read(locked[0], &byte, 1), 1);

    Notices notices;
    Journal journal(std::make_unique<SqliteStore>(path, 50ms), notices.Sink());
    EXPECT_FALSE(journal.Record(Numbered(2)));
    EXPECT_FALSE(journal.Record(Numbered(3)));
    EXPECT_EQ(journal.Waiting(), 2u);
    EXPECT_EQ(notices.lines.size(), 1u);

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    // Waiting for the child's exit puts its COMMIT before the next Record.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {locked[0], locked[1], release[0], release[1]}) {
        close(fd);
    }
    // No Flush here: a Record that succeeds also writes the waiting entries, so the file holds 1,
    // 2, 3 and 4.
    EXPECT_TRUE(journal.Record(Numbered(4)));
    EXPECT_EQ(journal.Waiting(), 0u);
    EXPECT_EQ(CountIn(path), 4u);
}

// Without a spool, entries wait in memory however many they are: none is dropped.
TEST(JournalFailure, WithoutASpoolEveryEntryWaitsInMemory) {
    TempDir dir;
    // A folder where the file should be: the store can never be opened.
    const std::filesystem::path path = dir / "journal.sqlite3";
    std::filesystem::create_directory(path);
    Notices notices;
    Journal journal(std::make_unique<SqliteStore>(path.string()), notices.Sink());
    constexpr int kEntries = 10100;  // past the 10,000 the queue once held
    for (int n = 1; n <= kEntries; ++n) {
        ASSERT_FALSE(journal.Record(Numbered(n)));
    }
    EXPECT_EQ(journal.Waiting(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(journal.InMemory(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(notices.lines.size(), 1u);

    // The folder is empty, so it can be removed, and SQLite can then create its file under that
    // name.
    std::filesystem::remove(path);
    EXPECT_TRUE(journal.Flush());
    EXPECT_EQ(CountIn(path.string()), static_cast<std::size_t>(kEntries));
    ASSERT_EQ(notices.lines.size(), 2u);
    EXPECT_NE(notices.lines[1].find("the 10100 entries that waited are recorded"),
              std::string::npos)
        << notices.lines[1];
}

}  // namespace
}  // namespace fancfg::journal
