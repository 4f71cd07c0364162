#include "comm_log/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fancfg::comm_log {
namespace {

namespace fs = std::filesystem;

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
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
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
    // On disk before the next entry: nothing waits in a buffer.
    EXPECT_EQ(Lines(path).size(), 2u);
    log.Add(EntryKind::Message, "", "", "two\nlines");

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "kept from before");
    const auto entries = log.Entries();
    EXPECT_EQ(lines[1], FormatLine(*entries[0]));
    EXPECT_EQ(lines[2], FormatLine(*entries[1]));
    EXPECT_EQ(FormatLines(log), lines[1] + "\n" + lines[2] + "\n");
    EXPECT_EQ(file->FailedLines(), 0u);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedNamesItAndTheCause) {
    const struct {
        fs::path path;
        std::string cause;
    } cases[] = {
        {dir_ / "missing" / "link.log", "No such file or directory"},
        {dir_, "Is a directory"},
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
    Entry entry;
    entry.text = "lost";
    testing::internal::CaptureStderr();
    file->Append(entry);
    file->Append(entry);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(file->FailedLines(), 2u);
    EXPECT_EQ(said, "cannot write to log file '/dev/full': No space left on device\n");
}

}  // namespace
}  // namespace fancfg::comm_log
