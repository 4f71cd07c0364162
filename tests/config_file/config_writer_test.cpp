/*
 * Saves values with SaveConfigFile into a temporary directory, then checks the result from
 * outside: the exact bytes, what ReadConfigFile makes of them, and the names left in the
 * directory. Refused and failed saves are checked by their outcome.
 */
#include "config_file/config_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_file/config_reader.h"
#include "temp_dir.h"

namespace fancfg::config_file {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// In line order, so index i belongs to line i + 1.
constexpr ConfigFileValues kValues{1, 1, 255, 1, 0, 0, 0, 3, -1, -1, 5};

TEST(SaveConfigFile, SavesWhatOpenFileReadsBack) {
    TempDir dir;
    const SaveResult saved = SaveConfigFile(dir / "fan.QMT", kValues);
    ASSERT_EQ(saved.outcome, SaveOutcome::Saved);
    // Pins the CRLF after every line, the last included. Reading back alone would not notice a
    // change, since the parser also takes a bare line feed.
    EXPECT_EQ(ReadBytes(dir / "fan.QMT"),
              "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n");

    const ReadResult read = ReadConfigFile(dir / "fan.QMT");
    ASSERT_EQ(read.outcome, ReadOutcome::Loaded);
    for (std::size_t i = 0; i < kLineCount; ++i) {
        EXPECT_EQ(read.lines.values[i], kValues[i]) << "line " << i + 1;
    }
}

TEST(SaveConfigFile, ANameWithoutTheCapitalExtensionTouchesNothing) {
    TempDir dir;
    WriteBytes(dir / "kept.qmt", "old");
    for (const char* name : {"fan.qmt", "fan", "fan.QMT.bak", "kept.qmt"}) {
        EXPECT_EQ(SaveConfigFile(dir / name, kValues).outcome, SaveOutcome::WrongExtension) << name;
    }
    // Listing the directory also catches a stray file under another name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept.qmt"});
    EXPECT_EQ(ReadBytes(dir / "kept.qmt"), "old");
}

TEST(SaveConfigFile, AFailedSaveReportsItsCause) {
    TempDir dir;
    const SaveResult result = SaveConfigFile(dir / "missing" / "fan.QMT", kValues);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    EXPECT_EQ(result.status.cause, FileErrorCause::BadPath);
}

}  // namespace
}  // namespace fancfg::config_file
