/*
 * Checks two steps between a config file's text and a record. The LineShape cases feed text to
 * ConfigFileParser and ask which line is the first that is not a plain whole number. The merge
 * test parses a ten-line text, lays it over a record prefilled with a marker byte, and passes the
 * threshold lists whose items the file's positions select.
 */
#include "config_file/config_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config_file/config_parser.h"

namespace fancfg::config_file {
namespace {

using protocol::RecordByte;

struct ShapeCase {
    const char* name;
    const char* text;
    // An index from 0, while the parser counts lines from 1; the test subtracts one before
    // comparing.
    int firstNotANumber;  // -1: every line is a number
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class LineShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LineShape, TellsTheFirstLineThatIsNoPlainNumber) {
    const auto lines = [&] {
        ConfigFileParser parser;
        parser.Feed(GetParam().text);
        parser.Finish();
        const auto numbers = parser.LinesNotWholeNumbers();  // counted from 1
        return numbers.empty() ? std::optional<std::size_t>{} : numbers.front() - 1;
    }();
    if (GetParam().firstNotANumber < 0) {
        EXPECT_FALSE(lines.has_value());
    } else {
        // Must be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, static_cast<std::size_t>(GetParam().firstNotANumber));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineShape,
    ::testing::Values(ShapeCase{"Written", "1\r\n-1\r\n255\r\n", -1},
                      ShapeCase{"BlanksAroundAndNoLastLineEnd", " 7 \n+3\t\n12", -1},
                      ShapeCase{"Letters", "1\nabc\n", 1}, ShapeCase{"Empty", "1\n\n2\n", 1},
                      ShapeCase{"OnlyACarriageReturn", "\r\n", 0},
                      ShapeCase{"DigitsThenLetters", "1\n2\n12 degrees\n", 2},
                      ShapeCase{"LoneSign", "-\n", 0}, ShapeCase{"Decimal", "1.5\n", 0},
                      ShapeCase{"PastTheEleventhLineNothingCounts",
                                "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\nnot read\n", -1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(MergeConfigLines, AppliesThePresentLinesAndTakesThresholdsFromTheNamedItems) {
    protocol::ConfigRecord base;
    // 0x77 appears nowhere in the input, so a byte that still holds it was left alone by the
    // merge.
    base.bytes.fill(0x77);
    const std::vector<std::string> start{"75 degrees", "80  degrees"};
    const std::vector<std::string> fullSpeed{"100 degrees"};
    const MergedConfig merged =
        MergeConfigLines(base, ParseConfigText("300\n1\n2\n0\n1\n1\n1\n3\n1\n5\n"),
                         {start, fullSpeed});
    EXPECT_EQ(merged.linesApplied, 10u);
    EXPECT_EQ(merged.record[RecordByte::IgnitionInput], 44);  // low eight bits of 300
    EXPECT_EQ(merged.record[RecordByte::StartThreshold], 80);
    EXPECT_EQ(merged.startThreshold->itemText, "80  degrees");
    // Past the end of its list: the threshold stays.
    EXPECT_EQ(merged.fullSpeedThreshold->position, -1);
    EXPECT_EQ(merged.record[RecordByte::FullSpeedThreshold], 0x77);
    // Line 11 and the reserved bytes were not in the file.
    EXPECT_EQ(merged.record[RecordByte::PwmOutputFrequency], 0x77);
    EXPECT_EQ(merged.record.bytes[14], 0x77);
}

}  // namespace
}  // namespace fancfg::config_file
