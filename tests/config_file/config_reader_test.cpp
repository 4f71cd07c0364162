/*
 * Checks what reading a configuration file yields: the outcome, the cause of a failure, the parsed
 * lines and the hash of the content. Most tests write a file into a temporary folder and pass its
 * path to ReadConfigFile, which also judges the name and the kind of file. The last two call
 * ReadConfigLines on an open descriptor, because a read that fails after a successful open, and
 * the number of bytes consumed, can't be arranged through a path.
 */
#include "config_file/config_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "child_process.h"
#include "config_file/posix_io.h"
#include "temp_dir.h"

namespace fancfg::config_file {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Eleven lines ending in CR LF. 255 stands only on the third line and 5 only on the last, so
// finding them under their record bytes shows that the lines are assigned by position.
constexpr char kExample[] = "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n";

class ReadConfigFileTest : public ::testing::Test {
  protected:
    TempDir dir_;
};

TEST_F(ReadConfigFileTest, LoadsAConfigurationFile) {
    WriteBytes(dir_ / "fan.QMT", kExample);
    const ReadResult result = ReadConfigFile(dir_ / "fan.QMT");
    ASSERT_EQ(result.outcome, ReadOutcome::Loaded);
    EXPECT_TRUE(result.status.Ok());
    EXPECT_EQ(result.lines[protocol::RecordByte::AnalogSelection], 255);
    EXPECT_EQ(result.lines[protocol::RecordByte::StartThreshold], -1);
    EXPECT_EQ(result.lines[protocol::RecordByte::PwmOutputFrequency], 5);
}

// The hash covers the file, not the parsed values: text after the eleventh line changes it without
// changing the outcome. An empty file still counts as loaded and has the hash of no bytes.
TEST_F(ReadConfigFileTest, HashesEveryByteOfTheFile) {
    // The digests are sha256sum's of the same bytes: the eleven lines alone, and with a note
    // after them that no line reads but the file holds.
    const struct {
        const char* name;
        std::string bytes;
        const char* sha256;
    } cases[] = {
        {"eleven lines", kExample,
         "4efd83bf7dc682efefc690c46fb10e15daa4ed960cf6058f7367a8f34bf8449e"},
        {"text past them", std::string(kExample) + "notes past the eleventh line\n",
         "e4132f935615df3f246b59af36180872d4cb041129d93f0e5345e5a6cb006f4b"},
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& c : cases) {
        // Each case reuses the same name, so the previous content must be replaced completely or
        // the hash would be off.
        WriteBytes(dir_ / "fan.QMT", c.bytes);
        const ReadResult result = ReadConfigFile(dir_ / "fan.QMT");
        EXPECT_EQ(result.outcome, ReadOutcome::Loaded) << c.name;
        EXPECT_EQ(result.sha256, c.sha256) << c.name;
    }
}

TEST_F(ReadConfigFileTest, AFileNotReadHasNoHash) {
    // This file exists and its content is good; the name alone keeps it from being hashed.
    WriteBytes(dir_ / "fan.txt", kExample);
    EXPECT_EQ(ReadConfigFile(dir_ / "fan.txt").sha256, "");
    EXPECT_EQ(ReadConfigFile(dir_ / "missing.QMT").sha256, "");
}

// Tells a missing file from a bad path: FileNotFound when only the last name is absent, BadPath
// when a folder on the way is absent or is a plain file.
TEST_F(ReadConfigFileTest, ReportsWhyAFileCannotBeOpened) {
    WriteBytes(dir_ / "plain.QMT", kExample);
    ASSERT_EQ(::mkdir((dir_ / "folder.QMT").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir_ / "pipe.QMT").c_str(), 0644), 0);
    const struct {
        const char* name;
        FileErrorCause cause;
    } cases[] = {
        {"missing.QMT", FileErrorCause::FileNotFound},
        // Opened before the extension is looked at, as the file dialog's caller always did.
        {"missing.qmt", FileErrorCause::FileNotFound},
        {"no-such-folder/fan.QMT", FileErrorCause::BadPath},
        {"plain.QMT/fan.QMT", FileErrorCause::BadPath},
        {"folder.QMT", FileErrorCause::AccessDenied},
        // A pipe could block or never end.
        {"pipe.QMT", FileErrorCause::InvalidFile},
    };
    for (const auto& c : cases) {
        const ReadResult result = ReadConfigFile(dir_ / c.name);
        EXPECT_EQ(result.outcome, ReadOutcome::OpenFailed) << c.name;
        EXPECT_EQ(result.status.cause, c.cause) << c.name;
        // A failed open leaves the lines at their defaults, so no caller sees half a
        // configuration.
        EXPECT_EQ(result.lines, ConfigFileLines{}) << c.name;
    }
}

TEST_F(ReadConfigFileTest, RefusesANameWithoutTheCapitalExtension) {
    // The match is case-sensitive and looks at the end of the name, so "fan.QMT.bak" is refused
    // although it contains the extension. All four hold valid content, which leaves the name as
    // the only reason.
    for (const char* name : {"fan.qmt", "fan.Qmt", "fan", "fan.QMT.bak"}) {
        WriteBytes(dir_ / name, kExample);
        const ReadResult result = ReadConfigFile(dir_ / name);
        EXPECT_EQ(result.outcome, ReadOutcome::WrongExtension) << name;
        EXPECT_EQ(result.lines, ConfigFileLines{}) << name;
    }
}

// A search for the last dot of the whole path would accept "v1.QMT/fan", and one for the first dot
// would refuse "v1.2/fan.QMT".
TEST_F(ReadConfigFileTest, DotsInFolderNamesDoNotCount) {
    ASSERT_EQ(::mkdir((dir_ / "v1.QMT").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir_ / "v1.2").c_str(), 0755), 0);
    WriteBytes(dir_ / "v1.QMT" / "fan", kExample);
    WriteBytes(dir_ / "v1.2" / "fan.QMT", kExample);
    EXPECT_EQ(ReadConfigFile(dir_ / "v1.QMT" / "fan").outcome, ReadOutcome::WrongExtension);
    EXPECT_EQ(ReadConfigFile(dir_ / "v1.2" / "fan.QMT").outcome, ReadOutcome::Loaded);
}

TEST_F(ReadConfigFileTest, UnreadableFileIsAccessDenied) {
    WriteBytes(dir_ / "fan.QMT", kExample);
    WriteBytes(dir_ / "locked.QMT", kExample);
    // The reading may happen as another user, who needs to get through the folder and to read the
    // first file; only the second is locked.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir_ / "fan.QMT").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((dir_ / "locked.QMT").c_str(), 0), 0);
    // Permission bits don't stop root, so the reads run unprivileged. That may be in a forked
    // child, where a failed expectation would not reach this process, so the result comes back as
    // a number.
    const auto code = testing::RunUnprivileged([&] {
        // The readable file loads, so a refusal below is the file's own permission.
        if (ReadConfigFile(dir_ / "fan.QMT").outcome != ReadOutcome::Loaded) {
            return 100;
        }
        return static_cast<int>(ReadConfigFile(dir_ / "locked.QMT").status.cause);
    });
    if (code == testing::kChildCannotSetUp) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(code, static_cast<int>(FileErrorCause::AccessDenied));
}

TEST(ReadConfigLines, AFailedReadIsCauseOneAndKeepsNothingUnread) {
    TempDir dir;
    // A folder can be opened for reading, but read() on it fails with EISDIR, which gives a
    // dependable read error after a good open.
    const UniqueFd folder(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.Valid());
    const ReadResult result = ReadConfigLines(folder.Get());
    EXPECT_EQ(result.outcome, ReadOutcome::ReadFailed);
    EXPECT_EQ(result.status.cause, FileErrorCause::Generic);
    EXPECT_EQ(result.status.osError, EISDIR);
    EXPECT_EQ(result.lines, ConfigFileLines{});
}

// Bytes taken from a pipe can't be put back, so what is left in it shows how far the reader went.
TEST(ReadConfigLines, ReadsNoFurtherThanTheEleventhLineNeeds) {
    std::array<int, 2> pipeEnds{};
    ASSERT_EQ(::pipe2(pipeEnds.data(), O_CLOEXEC), 0);
    const UniqueFd readEnd(pipeEnds[0]);
    UniqueFd writeEnd(pipeEnds[1]);
    // Each line holds its own number, so the value 11 below can only come from the eleventh line.
    const std::string lines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";
    // Holds no line end, so a reader looking for one more line would swallow it all. Both writes
    // happen before anyone reads and would block if they exceeded the pipe's capacity.
    const std::string tail(60 * 1024, '7');  // fits the pipe
    ASSERT_EQ(::write(writeEnd.Get(), lines.data(), lines.size()),
              static_cast<ssize_t>(lines.size()));
    ASSERT_EQ(::write(writeEnd.Get(), tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
    // With the last write end closed, the counting loop below meets the end of the data instead of
    // waiting for more.
    writeEnd.Reset();

    const ReadResult result = ReadConfigLines(readEnd.Get());
    EXPECT_EQ(result.outcome, ReadOutcome::Loaded);
    EXPECT_EQ(result.lines[protocol::RecordByte::PwmOutputFrequency], 11);

    std::string left(tail.size(), '\0');
    std::size_t leftCount = 0;
    for (ssize_t got = 0; (got = ::read(readEnd.Get(), left.data(), left.size())) > 0;) {
        leftCount += static_cast<std::size_t>(got);
    }
    // At most one read's worth past the eleven lines was taken.
    EXPECT_GE(leftCount, tail.size() - 16 * 1024);
}

}  // namespace
}  // namespace fancfg::config_file
