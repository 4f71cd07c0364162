/*
 * Checks what counts as a line holding a whole number, at three levels: the one-call
 * IsWholeNumberLine, the WholeNumberLineScanner fed in pieces, and ConfigFileParser, which lists
 * the offending lines of a text. The answers must not depend on how the input is cut up.
 */
#include "config_file/whole_number_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_file/config_parser.h"

namespace fancfg::config_file {
namespace {

TEST(IsWholeNumberLine, SignDigitsAndBlanksAroundOnly) {
    // The shape decides, not the range: twenty nines pass although they exceed 64 bits. The last
    // case is two bytes long, a digit and a NUL, and needs the explicit length to keep the NUL.
    const struct {
        std::string line;
        bool whole;
    } cases[] = {
        {"0", true},      {"255", true},   {"-1", true},    {"+7", true},
        {"  12  ", true}, {"\t3\r", true}, {"300", true},   {"99999999999999999999", true},
        {"", false},      {"   ", false},  {"abc", false},  {"-", false},
        {"- 3", false},   {"1.5", false},  {"7 up", false}, {"3 4", false},
        {"12abc", false}, {"--1", false},  {"0x1F", false}, {std::string("1\0", 2), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWholeNumberLine(c.line), c.whole) << '"' << c.line << '"';
        // The same answer however the line arrives.
        WholeNumberLineScanner scanner;
        // With one byte per call the scanner must remember what came before: in "3 4" the second
        // digit is wrong only because a blank already ended the number.
        for (const char ch : c.line) {
            scanner.Feed(std::string_view(&ch, 1));
        }
        EXPECT_EQ(scanner.IsWholeNumber(), c.whole) << '"' << c.line << "\" byte by byte";
    }
}

TEST(ConfigFileParser, NamesTheLinesThatAreNotWholeNumbers) {
    const struct {
        const char* name;
        std::string text;
        // Counted from 1: in "1\n\n3\n4.5\n" the empty second line and the decimal on the fourth
        // give 2 and 4.
        std::vector<std::size_t> lines;
    } cases[] = {
        {"as saved", "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n", {}},
        {"letters", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"an empty line and a decimal", "1\n\n3\n4.5\n", {2, 4}},
        {"last line without line end", "1\r\nx", {2}},
        {"after the eleventh line nothing counts", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nabc\n", {}},
    };
    for (const auto& c : cases) {
        ConfigFileParser whole;
        whole.Feed(c.text);
        whole.Finish();
        EXPECT_EQ(whole.LinesNotWholeNumbers(), c.lines) << c.name;

        ConfigFileParser pieces;
        // Steps of three bytes cut through lines, as in "a\nb" then "\nc\n"; substr shortens the
        // last piece.
        for (std::size_t i = 0; i < c.text.size(); i += 3) {
            pieces.Feed(std::string_view(c.text).substr(i, 3));
        }
        pieces.Finish();
        EXPECT_EQ(pieces.LinesNotWholeNumbers(), c.lines) << c.name << " in pieces";
    }
}

}  // namespace
}  // namespace fancfg::config_file
