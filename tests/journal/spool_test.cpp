// The spool against real failures of the journal's file: a read-only file system, a full one and
// a second process holding the write lock. What the store cannot take waits in the spool, across
// the end of the program, and reaches the store in order once it can be written; a spool that
// cannot be written either is said aloud. And the files the journal makes are the user's only.
#include <sqlite3.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../config_file/temp_dir.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/sqlite_store.h"
#ifndef _WIN32
#include "tests/journal/tmpfs_mount.h"
#endif

namespace fancfg::journal {
namespace {

using config_file::testing::TempDir;
#ifndef _WIN32
using journal::testing::TmpfsMount;
#endif
using namespace std::chrono_literals;
namespace fs = std::filesystem;

Entry Numbered(int n) {
    Entry e;
    e.kind = EntryKind::Write;
    e.port = "/dev/ttyUSB0";
    e.program = "fancfg-cli";
    e.result = "ok";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    return e;
}

struct Notices {
    std::vector<std::string> lines;
    NoticeSink Sink() {
        return [this](std::string_view line, bool) { lines.emplace_back(line); };
    }
    bool Has(const std::string& words) const {
        for (const std::string& line : lines) {
            if (line.find(words) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

std::unique_ptr<SqliteStore> Spool(const fs::path& path) {
    return std::make_unique<SqliteStore>(path.string(), 5s, SqliteStore::Creation::OnFirstWrite);
}

// The first byte of each entry's record, oldest first.
std::vector<int> NumbersIn(const std::string& path) {
    Journal reader(std::make_unique<SqliteStore>(path), nullptr);
    std::string error;
    std::vector<int> numbers;
    for (const StoredEntry& stored : reader.List({}, error)) {
        numbers.insert(numbers.begin(), stored.entry.record ? stored.entry.record->bytes[0] : -1);
    }
    EXPECT_EQ(error, "");
    return numbers;
}

#ifndef _WIN32  // Linux's mounts and processes started by fork
// A real failure of the store's file, made and then mended.
enum class Failure { ReadOnlyFileSystem, FullFileSystem, LockedByAnotherProcess };

std::string CaseName(const ::testing::TestParamInfo<Failure>& info) {
    switch (info.param) {
        case Failure::ReadOnlyFileSystem:
            return "ReadOnlyFileSystem";
        case Failure::FullFileSystem:
            return "FullFileSystem";
        case Failure::LockedByAnotherProcess:
            return "LockedByAnotherProcess";
    }
    return "Unknown";
}

class FailingStore {
  public:
    FailingStore(Failure failure, const fs::path& folder)
        : failure_(failure), folder_(folder), mount_(folder, "size=1m") {}
    ~FailingStore() {
        Mend();
        for (const int fd : {locked_[0], locked_[1], release_[0], release_[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    FailingStore(const FailingStore&) = delete;
    FailingStore& operator=(const FailingStore&) = delete;

    bool NeedsMount() const { return failure_ != Failure::LockedByAnotherProcess; }
    const TmpfsMount& Mount() const { return mount_; }

    // Makes the file fail; true when it does.
    bool Fail(const std::string& path) {
        switch (failure_) {
            case Failure::ReadOnlyFileSystem:
                return mount_.Remount(true);
            case Failure::FullFileSystem: {
                std::ofstream out(folder_ / "filler", std::ios::binary);
                const std::array<char, 4096> block{};
                while (out.write(block.data(), block.size())) {
                }
                return true;
            }
            case Failure::LockedByAnotherProcess:
                return Lock(path);
        }
        return false;
    }

    void Mend() {
        switch (failure_) {
            case Failure::ReadOnlyFileSystem:
                if (mount_.Mounted()) {
                    mount_.Remount(false);
                }
                break;
            case Failure::FullFileSystem: {
                std::error_code ignored;
                fs::remove(folder_ / "filler", ignored);
                break;
            }
            case Failure::LockedByAnotherProcess:
                if (child_ > 0) {
                    char byte = 'R';
                    EXPECT_EQ(::write(release_[1], &byte, 1), 1);
                    int status = 0;
                    EXPECT_EQ(::waitpid(child_, &status, 0), child_);
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                    child_ = -1;
                }
                break;
        }
    }

    // The words the notice names the cause in; empty where SQLite's own serve.
    std::string Words() const {
        switch (failure_) {
            case Failure::ReadOnlyFileSystem:
                return "The journal's file system is read-only: choose another --journal or "
                       "--journal none";
            case Failure::FullFileSystem:
                return "The disk holding the journal is full";
            case Failure::LockedByAnotherProcess:
                return "database is locked";
        }
        return {};
    }

  private:
    bool Lock(const std::string& path) {
        if (::pipe(locked_.data()) != 0 || ::pipe(release_.data()) != 0) {
            return false;
        }
        child_ = ::fork();
        if (child_ == 0) {
            sqlite3* db = nullptr;
            int code = 1;
            if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                char byte = 'L';
                code = ::write(locked_[1], &byte, 1) == 1 && ::read(release_[0], &byte, 1) == 1 ? 0
                                                                                                : 2;
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
            _exit(code);
        }
        char byte = 0;
        return child_ > 0 && ::read(locked_[0], &byte, 1) == 1;
    }

    Failure failure_;
    fs::path folder_;
    TmpfsMount mount_;
    std::array<int, 2> locked_{-1, -1};
    std::array<int, 2> release_{-1, -1};
    pid_t child_ = -1;
};

class SpoolAgainst : public ::testing::TestWithParam<Failure> {};

TEST_P(SpoolAgainst, EntriesWaitInTheSpoolAcrossARestartAndReachTheStoreInOrder) {
    TempDir dir;
    const fs::path folder = dir / "store";
    fs::create_directory(folder);
    FailingStore failing(GetParam(), folder);
    if (failing.NeedsMount() && !failing.Mount().Mounted()) {
        GTEST_SKIP() << "this failure needs a tmpfs of its own, which needs root: "
                     << failing.Mount().Why();
    }
    const std::string path = (folder / "journal.sqlite3").string();
    const fs::path spool = dir / "data" / "fancfg" / "spool.sqlite3";
    {
        Journal first(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(first.Record(Numbered(1)));
    }
    ASSERT_TRUE(failing.Fail(path));

    int recorded = 1;
    Notices notices;
    {
        Journal journal(std::make_unique<SqliteStore>(path, 100ms), notices.Sink(), Spool(spool));
        // A full file system may still take a few entries in pages it holds free.
        int refused = 0;
        while (refused == 0 && recorded < 300) {
            refused += journal.Record(Numbered(++recorded)) ? 0 : 1;
        }
        ASSERT_EQ(refused, 1) << "the store never failed";
        const int firstRefused = recorded;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(journal.Record(Numbered(++recorded)));
        }
        EXPECT_EQ(journal.Spooled(), static_cast<std::size_t>(recorded - firstRefused + 1));
        EXPECT_EQ(journal.InMemory(), 0u);
        ASSERT_EQ(notices.lines.size(), 1u);
        EXPECT_NE(notices.lines[0].find(failing.Words()), std::string::npos) << notices.lines[0];
        EXPECT_NE(notices.lines[0].find("entries wait in " + spool.string()), std::string::npos)
            << notices.lines[0];
    }  // the program ends with the store still failing
    EXPECT_EQ(fs::status(spool).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(spool.parent_path()).permissions(), fs::perms(0700));

    failing.Mend();
    Notices later;
    Journal next(std::make_unique<SqliteStore>(path), later.Sink(), Spool(spool));
    EXPECT_TRUE(next.Flush());
    EXPECT_EQ(next.Spooled(), 0u);
    std::vector<int> expected;
    for (int n = 1; n <= recorded; ++n) {
        expected.push_back(n);
    }
    EXPECT_EQ(NumbersIn(path), expected);
    ASSERT_EQ(later.lines.size(), 1u);
    EXPECT_TRUE(later.Has("that waited in " + spool.string() + " are recorded")) << later.lines[0];
}

INSTANTIATE_TEST_SUITE_P(RealFailures, SpoolAgainst,
                         ::testing::Values(Failure::ReadOnlyFileSystem, Failure::FullFileSystem,
                                           Failure::LockedByAnotherProcess),
                         CaseName);
#endif

TEST(Spool, NoneIsMadeUntilAnEntryWaits) {
    TempDir dir;
    const fs::path spool = dir / "spool.sqlite3";
    Journal journal(std::make_unique<SqliteStore>((dir / "journal.sqlite3").string()), nullptr,
                    Spool(spool));
    EXPECT_TRUE(journal.Record(Numbered(1)));
    EXPECT_EQ(journal.Waiting(), 0u);
    EXPECT_FALSE(fs::exists(spool));
}

// Past the 10,000 entries that once waited in memory at most: the spool is bounded by the disk.
TEST(Spool, KeepsEveryEntryHoweverManyWait) {
    TempDir dir;
    const fs::path path = dir / "journal.sqlite3";
    fs::create_directory(path);  // a folder where the file should be: never writable
    const fs::path spool = dir / "spool.sqlite3";
    constexpr int kEntries = 10100;
    {
        Journal journal(std::make_unique<SqliteStore>(path.string()), nullptr, Spool(spool));
        for (int n = 1; n <= kEntries; ++n) {
            ASSERT_FALSE(journal.Record(Numbered(n)));
        }
        EXPECT_EQ(journal.Spooled(), static_cast<std::size_t>(kEntries));
        EXPECT_EQ(journal.InMemory(), 0u);
    }
    fs::remove(path);
    Journal next(std::make_unique<SqliteStore>(path.string()), nullptr, Spool(spool));
    ASSERT_TRUE(next.Flush());
    const std::vector<int> numbers = NumbersIn(path.string());
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kEntries));
    for (int n = 1; n <= kEntries; ++n) {
        ASSERT_EQ(numbers[static_cast<std::size_t>(n - 1)], n % 256) << "entry " << n;
    }
}

// Two programs finding one spool full at once (two fancfg-cli runs starting together) deliver
// each entry once: a batch is taken under the spool's write lock.
TEST(Spool, TwoDeliveringAtOnceDeliverEachEntryOnce) {
    TempDir dir;
    const fs::path path = dir / "journal.sqlite3";
    const fs::path spool = dir / "spool.sqlite3";
    constexpr int kEntries = 2000;
    {
        std::vector<Entry> entries;
        for (int n = 1; n <= kEntries; ++n) {
            entries.push_back(Numbered(n));
        }
        ASSERT_EQ(Spool(spool)->Append(entries), "");
    }
    std::vector<std::jthread> deliverers;
    std::array<bool, 2> delivered{};
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        deliverers.emplace_back([&, i] {
            Journal journal(std::make_unique<SqliteStore>(path.string()), nullptr, Spool(spool));
            delivered[i] = journal.Flush();
        });
    }
    deliverers.clear();
    EXPECT_TRUE(delivered[0] && delivered[1]);
    const std::vector<int> numbers = NumbersIn(path.string());
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kEntries));
    for (int n = 1; n <= kEntries; ++n) {
        ASSERT_EQ(numbers[static_cast<std::size_t>(n - 1)], n % 256) << "entry " << n;
    }
}

// Neither the store nor its spool can be written: entries wait in memory, said aloud with what it
// means, and go to the spool as soon as it can take them.
TEST(Spool, ThatCannotBeWrittenEitherIsSaidAndTheEntriesWaitInMemory) {
    TempDir dir;
    const fs::path path = dir / "journal.sqlite3";
    fs::create_directory(path);
    const fs::path blocker = dir / "data";
    { std::ofstream(blocker) << "a file where the spool's folder should be\n"; }
    const fs::path spool = blocker / "spool.sqlite3";
    Notices notices;
    Journal journal(std::make_unique<SqliteStore>(path.string()), notices.Sink(), Spool(spool));
    EXPECT_FALSE(journal.Record(Numbered(1)));
    EXPECT_FALSE(journal.Record(Numbered(2)));
    EXPECT_EQ(journal.InMemory(), 2u);
    EXPECT_EQ(journal.Spooled(), 0u);
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_TRUE(notices.Has("nor its spool " + spool.string())) << notices.lines[0];
    EXPECT_TRUE(notices.Has("they are lost if the program ends")) << notices.lines[0];

    fs::remove(blocker);
    EXPECT_FALSE(journal.Record(Numbered(3)));
    EXPECT_EQ(journal.InMemory(), 0u);
    EXPECT_EQ(journal.Spooled(), 3u);
    ASSERT_EQ(notices.lines.size(), 2u);
    EXPECT_TRUE(notices.Has("wait there now")) << notices.lines[1];

    fs::remove(path);
    EXPECT_TRUE(journal.Flush());
    EXPECT_EQ(NumbersIn(path.string()), (std::vector<int>{1, 2, 3}));
}

#ifndef _WIN32  // the Linux default journal's place; Linux's file modes
// Every journal has a spool of its own, beside the default journal: entries never go to another.
TEST(Spool, EachJournalHasItsOwnBesideTheDefaultJournal) {
    const auto env = [](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_DATA_HOME") {
            return "/d";
        }
        return std::nullopt;
    };
    const JournalLocation byDefault = ParseJournalLocation("", env);
    const JournalLocation other = ParseJournalLocation("/mnt/stick/j.sqlite3", env);
    const JournalLocation sameOther = ParseJournalLocation("/mnt/stick/../stick/j.sqlite3", env);
    const JournalLocation server = ParseJournalLocation("postgresql://db/line", env);
    for (const JournalLocation* location : {&byDefault, &other, &server}) {
        EXPECT_EQ(fs::path(location->spool).parent_path(), "/d/fancfg") << location->target;
    }
    EXPECT_NE(byDefault.spool, other.spool);
    EXPECT_NE(other.spool, server.spool);
    EXPECT_EQ(other.spool, sameOther.spool);
    EXPECT_EQ(ParseJournalLocation("none", env).spool, "");
}

// The journal holds every configuration of every unit with the station's name: made for the user
// only whatever the umask, in folders made for the user only; a file that exists keeps its mode.
TEST(JournalFiles, ANewJournalIsPrivateAndAnOldOneKeepsItsMode) {
    TempDir dir;
    const mode_t was = ::umask(022);
    const fs::path made = dir / "share" / "fancfg";
    const fs::path fresh = made / "journal.sqlite3";
    const fs::path old = dir / "old.sqlite3";
    {
        Journal journal(std::make_unique<SqliteStore>(fresh.string()), nullptr);
        EXPECT_TRUE(journal.Record(Numbered(1)));
        EXPECT_EQ(fs::status(fresh.string() + "-wal").permissions(), fs::perms(0600));
        EXPECT_EQ(fs::status(fresh.string() + "-shm").permissions(), fs::perms(0600));
    }
    { std::ofstream(old) << ""; }
    fs::permissions(old, fs::perms(0644));
    {
        Journal journal(std::make_unique<SqliteStore>(old.string()), nullptr);
        EXPECT_TRUE(journal.Record(Numbered(1)));
    }
    ::umask(was);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(made.parent_path()).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(old).permissions(), fs::perms(0644));
}
#endif

}  // namespace
}  // namespace fancfg::journal
