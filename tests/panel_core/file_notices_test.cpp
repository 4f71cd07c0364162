// The panel's words about configuration files and journal records, as the technician reads them.

#include "panel_core/file_notices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "config_file/config_lines.h"

namespace fancfg::panel {
namespace {

// Compares the notices with their expected wording as whole strings, so a changed space or full
// stop fails too. The question about lines that are not whole numbers runs once for each row of a
// table, while the caption, the refusal and the short-file question have plain tests of their own.
struct LinesCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    std::string name;
    std::vector<std::size_t> lines;
    std::string expected;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // contents.
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class NotWholeNumbers : public ::testing::TestWithParam<LinesCase> {};

TEST_P(NotWholeNumbers, NameEveryLineOnceInOrder) {
    EXPECT_EQ(NotWholeNumbersQuestion("/some/folder/fan.QMT", GetParam().lines),
              GetParam().expected);
}

// One row for each form of the sentence: singular, two joined by "and", and a longer list with
// commas before the final "and", as {1, 2, 5} gives "1, 2 and 5".
INSTANTIATE_TEST_SUITE_P(
    Lines, NotWholeNumbers,
    ::testing::Values(
        LinesCase{"One",
                  {3},
                  "Line 3 of fan.QMT is not a whole number; it would load as the number it "
                  "starts with, or as 0.\n\nLoad anyway?"},
        LinesCase{"Two",
                  {3, 5},
                  "Lines 3 and 5 of fan.QMT are not whole numbers; they would load as the number "
                  "each starts with, or as 0.\n\nLoad anyway?"},
        LinesCase{"Three",
                  {1, 2, 5},
                  "Lines 1, 2 and 5 of fan.QMT are not whole numbers; they would load as the "
                  "number each starts with, or as 0.\n\nLoad anyway?"}),
    [](const ::testing::TestParamInfo<LinesCase>& param) { return param.param.name; });

TEST(FileNotices, NameTheFileWithoutItsFolder) {
    EXPECT_EQ(CaptionWithFile("Fan Configuration", "/home/tech/units/fan.QMT"),
              "Fan Configuration - fan.QMT");
    // The reason is passed without a closing full stop, since the notice adds its own.
    EXPECT_EQ(FileRefusedText("/home/tech/fan.QMT", "line 3 (AnalogSelection) is 7"),
              "fan.QMT cannot be loaded: line 3 (AnalogSelection) is 7. Nothing was loaded.");
}

TEST(FileNotices, AShortFileIsCountedAgainstTheLinesAFileHas) {
    EXPECT_EQ(ShortFileQuestion(5), "The file gives 5 of " +
                                        std::to_string(config_file::kLineCount) +
                                        " lines. Keep the controller's values for the others?");
}

}  // namespace
}  // namespace fancfg::panel
