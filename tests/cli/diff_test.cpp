// diff against two simulated units, one holding the file's configuration and one not: what is
// printed per unit, the JSON objects, the exit statuses and the journal's read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "protocol/commands.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The simulated unit's own PWM configuration with Motor Start Run Time 1.0s; its threshold lines
// hold no selection (-1), so the unit's thresholds are not compared.
constexpr const char* kPwmFile = "1\n1\n0\n1\n0\n0\n0\n3\n-1\n-1\n2\n";

// Each test gets two fresh simulated controllers that start out alike; SetUp changes one value in
// the first, so exactly one unit agrees with the file. Run builds the command line for one or
// both, and ExpectOnlyReads then checks what the controllers received.
class Diff : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both units start at 0.5s while the file's eighth line means 1.0s, so this set removes
        // the only compared difference from matching_. With the journal off, it leaves no entry in
        // journal_ for the history test to trip over.
        ASSERT_EQ(RunTool({"set", "StartRunTime", "1.0s", "--port", matching_->DevicePath(),
                           "--journal", "none"})
                      .status,
                  0);
        // Taken after the set, so that ExpectOnlyReads can pass over the frames of this
        // preparation.
        setFrames_ = matching_->ReceivedFrames().size();
    }

    CliRun Run(std::vector<std::string> args, bool both = true) const {
        // Naming a journal here keeps RunTool from putting its shared one in front, so a later
        // history run can read the same file.
        args.insert(args.end(),
                    {file_.string(), "--journal", journal_, "--port", matching_->DevicePath()});
        if (both) {
            args.insert(args.end(), {"--port", differing_->DevicePath()});
        }
        return RunTool(args);
    }

    // Nothing but the firmware version and Get All went to either unit.
    void ExpectOnlyReads() const {
        for (const auto* unit : {matching_.get(), differing_.get()}) {
            const auto frames = unit->ReceivedFrames();
            // Only matching_ was prepared by a write; differing_ is checked from its first frame.
            const std::size_t skip = unit == matching_.get() ? setFrames_ : 0;
            for (std::size_t i = skip; i < frames.size(); ++i) {
                // The command code is the byte at index 5; at() throws on a shorter frame, which
                // fails the test.
                const std::uint8_t code = frames[i].at(5);
                EXPECT_TRUE(code == protocol::CMD_GET_ALL ||
                            code == protocol::CMD_GET_FIRMWARE_VERSION)
                    << static_cast<int>(code);
            }
        }
    }

    std::unique_ptr<sim::PtyController> matching_ = StartController();
    std::unique_ptr<sim::PtyController> differing_ = StartController();
    // Must stay declared ahead of file_ and journal_, whose initializers use it.
    ScratchDir dir_;
    std::filesystem::path file_ = dir_.Write("fan.QMT", kPwmFile);
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();
    std::size_t setFrames_ = 0;
};

TEST_F(Diff, PrintsEachDifferingParameterWithTheFilesValueAndTheUnitsAndStatus1) {
    const CliRun run = Run({"diff"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(matching_->DevicePath() + ": ok (firmware FW1.3)\n"));
    // Eleven lines less the two thresholds at -1 leave 9 compared.
    EXPECT_THAT(run.out, HasSubstr("note: 0 of 9 compared parameters differ; 2 not compared"));
    EXPECT_THAT(run.out, HasSubstr(differing_->DevicePath() +
                                   ": mismatch (firmware FW1.3): 1 of 9 compared parameters "
                                   "differs; 2 not compared\n  StartRunTime: file 1.0s, unit "
                                   "0.5s\n"));
    // Which lines were not compared, and why.
    EXPECT_THAT(run.out, HasSubstr("note: not given: StartThreshold (line 9), the controller's "
                                   "100 Percent kept; FullSpeedThreshold (line 10)"));
    EXPECT_THAT(run.out, Not(HasSubstr("expected")));
    ExpectOnlyReads();
}

TEST_F(Diff, JsonGivesOneObjectPerUnitWithTheFilesAndTheUnitsValues) {
    const CliRun run = Run({"diff", "--json"});
    // One differing unit is enough for status 1, though the other matches.
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines;
    // Only text ended by a newline counts as a line: "a\nb\n" gives two, and an unfinished tail
    // would be left out.
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(run.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 2u) << run.out;
    for (const auto& line : lines) {
        EXPECT_THAT(line, HasSubstr("\"subcommand\":\"diff\""));
        // The device path tells which unit an object belongs to, so the order of the two is not
        // relied on.
        if (line.find(differing_->DevicePath()) != std::string::npos) {
            EXPECT_THAT(line, HasSubstr("\"result\":\"mismatch\""));
            EXPECT_THAT(line, HasSubstr("\"differences\":[{\"parameter\":\"StartRunTime\","
                                        "\"file\":\"1.0s\",\"unit\":\"0.5s\"}]"));
        } else {
            EXPECT_THAT(line, HasSubstr("\"result\":\"ok\""));
            EXPECT_THAT(line, HasSubstr("\"differences\":[]"));
        }
    }
}

TEST_F(Diff, EveryUnitMatchingIsStatus0AndEachDiffIsRecordedAsARead) {
    const CliRun run = Run({"diff"}, false);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectOnlyReads();
    const CliRun history = RunTool({"history", "--journal", journal_});
    EXPECT_THAT(history.out, HasSubstr("\tread\t"));
    EXPECT_THAT(history.out, Not(HasSubstr("\tbackup\t")));
}

}  // namespace
}  // namespace fancfg::cli::test
