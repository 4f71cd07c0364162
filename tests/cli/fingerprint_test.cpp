// The fingerprint of what a unit holds, as read, write, verify, diff and the journal report it,
// and the fingerprint of a whole file, which is the unit's once the unit holds the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "cli_fixture.h"
#include "config_file/config_reader.h"
#include "config_file/fingerprint.h"
#include "config_file/mode_thresholds.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;

// The fingerprint a text report gives ("  fingerprint: 0123456789ab"); empty for none.
std::string FingerprintIn(const std::string& text) {
    std::smatch found;
    static const std::regex kLine("\n  fingerprint: ([0-9a-f]{12})\n");
    return std::regex_search(text, found, kLine) ? found[1].str() : std::string();
}

std::string FileFingerprintOf(const std::filesystem::path& path) {
    const auto read = config_file::ReadConfigFile(path.string());
    EXPECT_EQ(read.outcome, config_file::ReadOutcome::Loaded);
    return config_file::FileFingerprint(read.lines).value_or("none");
}

class CliFingerprint : public ::testing::Test {
  protected:
    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();

    CliRun Run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--journal", journal_, "--port", unit_->DevicePath()});
        return RunTool(args);
    }
};

// An Analog Sensor configuration: only that input mode gives its thresholds by file lines.
constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

TEST_F(CliFingerprint, AFileWrittenToAUnitHasTheFingerprintTheUnitReports) {
    ASSERT_EQ(Run({"write", dir_.Write("analog.QMT", kAnalogFile).string()}).status, 0);
    // The unit's own configuration as a file, then one value changed in it. The lines the
    // file's input mode does not carry stay the unit's, so the unit ends up holding the file.
    const auto saved = dir_.Path() / "unit.QMT";
    const CliRun read = Run({"read", "--save", saved.string()});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string held = FingerprintIn(read.out);
    ASSERT_EQ(held, config_file::Fingerprint(unit_->Snapshot().record));
    EXPECT_EQ(FileFingerprintOf(saved), held);

    config_file::ConfigFileValues values = config_file::FileValuesFor(unit_->Snapshot().record);
    auto& runTime = values[static_cast<std::size_t>(config_file::LineOf(protocol::RecordByte::StartRunTime))];
    runTime = runTime == 3 ? 1 : 3;
    std::string text;
    for (const int value : values) {
        text += std::to_string(value) + "\r\n";
    }
    const auto file = dir_.Write("changed.QMT", text);
    const std::string wanted = FileFingerprintOf(file);
    ASSERT_NE(wanted, held);

    const CliRun write = Run({"write", file.string()});
    ASSERT_EQ(write.status, 0) << write.out << write.err;
    EXPECT_EQ(FingerprintIn(write.out), wanted);
    EXPECT_EQ(FingerprintIn(Run({"read"}).out), wanted);
    EXPECT_EQ(FingerprintIn(Run({"verify", file.string()}).out), wanted);
    EXPECT_EQ(FingerprintIn(Run({"diff", saved.string()}).out), wanted);
    EXPECT_THAT(Run({"read", "--json"}).out, HasSubstr("\"fingerprint\":\"" + wanted + "\""));

    EXPECT_THAT(RunTool({"history", "--json", "--journal", journal_}).out,
                HasSubstr("\"fingerprint\":\"" + wanted + "\"}"));

    // Every entry keeps the fingerprint of what the unit held: the backup the old one, the
    // write and the reads after it the new one.
    const CliRun history = RunTool({"history", "--journal", journal_});
    ASSERT_EQ(history.status, 0) << history.err;
    std::vector<std::string> fingerprints;
    static const std::regex kLastColumn("\t([0-9a-f]{12})\n");
    for (auto it = std::sregex_iterator(history.out.begin(), history.out.end(), kLastColumn);
         it != std::sregex_iterator(); ++it) {
        fingerprints.push_back((*it)[1].str());
    }
    // Newest first: read, diff, verify, read, write, backup, read (and the first write's two).
    ASSERT_EQ(fingerprints.size(), 9u) << history.out;
    fingerprints.resize(7);
    EXPECT_EQ(fingerprints,
              (std::vector<std::string>{wanted, wanted, wanted, wanted, wanted, held, held}));
}

}  // namespace
}  // namespace fancfg::cli::test
