#include "comm_log/log_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "posix/unique_fd.h"

namespace fancfg::comm_log {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fancfg-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::vector<std::string> Lines(const fs::path& path) {
        std::ifstream in(path);
        return Split(std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    static std::vector<std::string> Split(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Waits, with a deadline, until the file holds `count` lines.
    static bool WaitForLines(const fs::path& path, std::size_t count) {
        const auto end = SteadyClock::now() + 10s;
        while (Lines(path).size() < count) {
            if (SteadyClock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // A FIFO with a reader that reads only when told to (as a stalled `tail` or a hung pipe).
    fs::path MakeFifo() const {
        const fs::path path = dir_ / "link.fifo";
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    static posix::UniqueFd OpenReader(const fs::path& fifo) {
        return posix::UniqueFd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
    // Fills the FIFO up to what it holds, as a reader that stopped long ago leaves it.
    static void FillUp(const fs::path& fifo) {
        const posix::UniqueFd filler(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(filler.Valid());
        const std::string block(4096, '\n');
        while (::write(filler.Get(), block.data(), block.size()) > 0) {
        }
    }
    // Reads everything the writer puts into the FIFO until it has nothing left to write.
    static std::string Drain(int reader, LogFile& file) {
        std::string text;
        const auto end = SteadyClock::now() + 20s;
        char buffer[65536];
        while (SteadyClock::now() < end) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // Nothing waiting in the FIFO: done once the writer is idle and nothing came since.
            if (file.WaitWritten(0ms)) {
                const ssize_t last = ::read(reader, buffer, sizeof buffer);
                if (last <= 0) {
                    break;
                }
                text.append(buffer, static_cast<std::size_t>(last));
                continue;
            }
            pollfd fd{reader, POLLIN, 0};
            ::poll(&fd, 1, 10);
        }
        return text;
    }

    fs::path dir_;
};

TEST_F(LogFileTest, AppendsOneLinePerEntryAsItHappens) {
    const fs::path path = dir_ / "link.log";
    { std::ofstream(path) << "kept from before\n"; }
    std::string error;
    auto file = LogFile::Open(path.string(), error);
    ASSERT_NE(file, nullptr) << error;
    CommLog log;
    auto following = file->Follow(log);
    log.Add(EntryKind::Opened, "COM1", "", "port opened (/dev/ttyS0)");
    // On disk while the file is still open: nothing waits in a buffer for more lines.
    ASSERT_TRUE(WaitForLines(path, 2));
    log.Add(EntryKind::Message, "", "", "two\nlines");
    ASSERT_TRUE(file->WaitWritten(10s));

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "kept from before");
    const auto entries = log.Entries();
    EXPECT_EQ(lines[1], FormatLine(*entries[0]));
    EXPECT_EQ(lines[2], FormatLine(*entries[1]));
    EXPECT_EQ(FormatLines(log), lines[1] + "\n" + lines[2] + "\n");
    EXPECT_EQ(file->FailedLines(), 0u);
    EXPECT_EQ(file->DroppedLines(), 0u);
}

// A new log holds the station's ports and every configuration sent: the user's only, whatever
// the umask; a log that exists keeps the mode its owner gave it.
TEST_F(LogFileTest, ANewLogIsPrivateAndAnOldOneKeepsItsMode) {
    const mode_t was = ::umask(022);
    const fs::path fresh = dir_ / "new.log";
    const fs::path old = dir_ / "old.log";
    { std::ofstream(old) << "kept\n"; }
    fs::permissions(old, fs::perms(0644));
    std::string error;
    auto first = LogFile::Open(fresh.string(), error);
    auto second = LogFile::Open(old.string(), error);
    ::umask(was);
    ASSERT_NE(first, nullptr) << error;
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(old).permissions(), fs::perms(0644));
}

// The writer gathers the entries of a burst rather than being woken for each; here it would
// gather for an hour, so each line below reaches the file only through a wake-up that must come.
TEST_F(LogFileTest, AGatheringWriterIsWokenWhenTheQueueIsHalfFullWhenWaitedForAndWhenClosed) {
    const fs::path path = dir_ / "link.log";
    std::string error;
    auto file = LogFile::Open(path.string(), error,
                              {.queuedEntries = 10, .closeGrace = 10s, .gatherFor = 1h});
    ASSERT_NE(file, nullptr) << error;
    CommLog log;
    auto following = file->Follow(log);
    const auto add = [&log](int count) {
        for (int i = 0; i < count; ++i) {
            log.Add(EntryKind::Message, "", "", "entry " + std::to_string(log.LastNumber() + 1));
        }
    };

    add(1);  // the writer was idle: written at once
    ASSERT_TRUE(WaitForLines(path, 1));
    add(5);  // half the queue
    ASSERT_TRUE(WaitForLines(path, 6));
    add(1);
    ASSERT_TRUE(file->WaitWritten(10s));
    EXPECT_EQ(Lines(path).size(), 7u);
    add(1);
    file.reset();

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i], ::testing::EndsWith("\tentry " + std::to_string(i + 1)));
    }
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedNamesItAndTheCause) {
    const fs::path fifo = MakeFifo();
    const struct {
        fs::path path;
        std::string cause;
    } cases[] = {
        {dir_ / "missing" / "link.log", "No such file or directory"},
        {dir_, "Is a directory"},
        // Refused at once: waiting for a reader would hold up everything before it started.
        {fifo, "it is a FIFO that no process is reading"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LogFile::Open(c.path.string(), error), nullptr);
        EXPECT_EQ(error, "cannot open log file '" + c.path.string() + "': " + c.cause);
    }
}

TEST_F(LogFileTest, AFullDeviceCountsTheLostLinesAndGoesOn) {
    std::string error;
    auto file = LogFile::Open("/dev/full", error);
    ASSERT_NE(file, nullptr) << error;
    CommLog log;
    auto following = file->Follow(log);
    testing::internal::CaptureStderr();
    log.Add(EntryKind::Message, "", "", "lost");
    ASSERT_TRUE(file->WaitWritten(10s));
    log.Add(EntryKind::Message, "", "", "lost too");
    ASSERT_TRUE(file->WaitWritten(10s));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(file->FailedLines(), 2u);
    EXPECT_EQ(said, "cannot write to log file '/dev/full': No space left on device\n");
}

// The count a note line of the file gives, or 0 when the line is no such note.
std::uint64_t DroppedCount(const std::string& line) {
    static const std::regex note("\tmessage\t\t([0-9]+) log lines? dropped: "
                                 "the log file did not keep up$");
    std::smatch match;
    return std::regex_search(line, match, note) ? std::stoull(match[1].str()) : 0;
}

TEST_F(LogFileTest, AReaderThatStallsNeverHoldsUpTheRecordAndTheFileSaysWhatItDropped) {
    const fs::path fifo = MakeFifo();
    const auto reader = OpenReader(fifo);
    ASSERT_TRUE(reader.Valid());
    std::string error;
    auto file = LogFile::Open(fifo.string(), error, {.queuedEntries = 50, .closeGrace = 10s});
    ASSERT_NE(file, nullptr) << error;
    CommLog log(100);
    auto following = file->Follow(log);

    // Far more than the FIFO holds while nobody reads it: every Add returns all the same.
    constexpr int kEntries = 5000;
    for (int i = 1; i <= kEntries; ++i) {
        log.Add(EntryKind::Written, "COM1", "3E 05 01 0F 01 43 00 69",
                "entry " + std::to_string(i) + " CMD_GET_ALL asks for the whole configuration");
    }
    EXPECT_EQ(log.LastNumber(), static_cast<std::uint64_t>(kEntries));
    EXPECT_GT(file->DroppedLines(), 0u);

    // The reader comes back: the file catches up, and says where it had to let entries go.
    const auto lines = Split(Drain(reader.Get(), *file));
    std::uint64_t kept = 0;
    std::uint64_t noted = 0;
    int last = 0;
    for (const auto& line : lines) {
        if (const auto dropped = DroppedCount(line); dropped > 0) {
            noted += dropped;
            continue;
        }
        const auto at = line.find("\tentry ");
        ASSERT_NE(at, std::string::npos) << line;
        const int number = std::stoi(line.substr(at + 7));
        EXPECT_GT(number, last) << "out of order";
        last = number;
        ++kept;
    }
    EXPECT_EQ(noted, file->DroppedLines());
    EXPECT_EQ(kept + noted, static_cast<std::uint64_t>(kEntries));
    EXPECT_EQ(file->FailedLines(), 0u);

    // Caught up, the file takes every entry again.
    log.Add(EntryKind::Message, "", "", "entry " + std::to_string(kEntries + 1));
    const auto after = Split(Drain(reader.Get(), *file));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_THAT(after[0], ::testing::EndsWith("\tentry " + std::to_string(kEntries + 1)));
}

TEST_F(LogFileTest, ClosingOverAReaderThatNeverReadsLetsTheRestGoAndCountsIt) {
    const fs::path fifo = MakeFifo();
    const auto reader = OpenReader(fifo);
    ASSERT_TRUE(reader.Valid());
    std::string error;
    auto file = LogFile::Open(fifo.string(), error, {.queuedEntries = 50, .closeGrace = 50ms});
    ASSERT_NE(file, nullptr) << error;
    FillUp(fifo);
    CommLog log(100);
    auto following = file->Follow(log);
    for (int i = 0; i < 3000; ++i) {
        log.Add(EntryKind::Read, "COM1", "3C 05 01 0F 35 00 7A",
                "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 0 (Disabled)");
    }
    following = {};
    const std::uint64_t droppedBefore = file->DroppedLines();
    EXPECT_GT(droppedBefore, 0u);
    testing::internal::CaptureStderr();
    file.reset();  // returns once the grace is out, though nobody ever reads
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, ::testing::MatchesRegex("log file '.*link.fifo': [0-9]+ log lines dropped: "
                                              "the log file did not keep up\n"));
}

TEST_F(LogFileTest, AReaderThatGoesAwayIsAWriteFailureNotTheEndOfTheProgram) {
    const fs::path fifo = MakeFifo();
    auto reader = OpenReader(fifo);
    ASSERT_TRUE(reader.Valid());
    std::string error;
    auto file = LogFile::Open(fifo.string(), error);
    ASSERT_NE(file, nullptr) << error;
    reader.Reset();
    CommLog log;
    auto following = file->Follow(log);
    testing::internal::CaptureStderr();
    log.Add(EntryKind::Opened, "COM1", "", "port opened (/dev/ttyS0)");
    ASSERT_TRUE(file->WaitWritten(10s));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(file->FailedLines(), 1u);
    EXPECT_EQ(said, "cannot write to log file '" + fifo.string() + "': Broken pipe\n");
}

}  // namespace
}  // namespace fancfg::comm_log
