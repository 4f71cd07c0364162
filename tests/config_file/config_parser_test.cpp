/*
 * Checks how file text becomes up to eleven optional numbers. Each case is parsed twice, in one
 * call and one byte at a time, and both results must agree, so the parser has to carry its state
 * across Feed calls. A separate test covers what Feed reports once the eleventh line has ended.
 */
#include "config_file/config_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace fancfg::config_file {
namespace {

using namespace std::string_literals;

// Stops at the first missing value, so a number behind a gap would not show up here.
std::vector<std::int64_t> Present(const ConfigFileLines& lines) {
    std::vector<std::int64_t> values;
    for (const auto& value : lines.values) {
        if (!value) {
            break;
        }
        values.push_back(*value);
    }
    return values;
}

// Finish has to come before Lines: it closes a last line that has no line end, such as the 6 in
// "4\r\n6".
ConfigFileLines ParseByteByByte(std::string_view text) {
    ConfigFileParser parser;
    for (std::size_t i = 0; i < text.size(); ++i) {
        parser.Feed(text.substr(i, 1));
    }
    parser.Finish();
    return parser.Lines();
}

TEST(ParseConfigText, ReadsEachLinesLeadingNumber) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        // A std::string, because the NUL cases hold zero bytes that would cut a C string short.
        // Their literals are split so that a following digit is not read as part of the escape.
        std::string text;
        std::vector<std::int64_t> values;
    } cases[] = {
        {"crlf",
         "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n",
         {1, 1, 255, 1, 0, 0, 0, 3, -1, -1, 5}},
        {"lf only", "1\n1\n255\n1\n0\n0\n0\n3\n-1\n-1\n5\n", {1, 1, 255, 1, 0, 0, 0, 3, -1, -1, 5}},
        {"fewer lines", "2\r\n1\r\n", {2, 1}},
        {"empty file", "", {}},
        {"last line without line end", "4\r\n6", {4, 6}},
        {"lines after the eleventh",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"empty lines and letters", "\r\nabc\r\n\n7\r\n", {0, 0, 0, 7}},
        {"leading blanks", "  7\r\n\t 8\r\n \r9\r\n", {7, 8, 9}},
        {"signs", "+5\n-0\n-12\n--3\n+-4\n- 5\n", {5, 0, -12, 0, 0, 0}},
        {"digits up to the first other character", "12abc\n3 4\n300\n1.5\n", {12, 3, 300, 1}},
        {"blank lines only", "   \r\n\r\n", {0, 0}},
        {"a lone carriage return does not end a line", "5\r6\n", {5}},
        {"nul bytes",
         "\0"s
         "5\n7\0"s
         "9\n",
         {0, 7}},
        {"bytes above ascii",
         "\xff\xfe\n\x80"
         "1\n",
         {0, 0}},
        {"saturates",
         "99999999999999999999\n-99999999999999999999",
         {kMax, std::numeric_limits<std::int64_t>::min()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Present(ParseConfigText(c.text)), c.values) << c.name;
        // Compares the whole ConfigFileLines, so it also covers values that Present would cut off.
        EXPECT_EQ(ParseByteByByte(c.text), ParseConfigText(c.text)) << c.name;
    }
}

TEST(ConfigFileParser, StopsUsingInputAfterTheEleventhLine) {
    const std::string lines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\r\n";
    ConfigFileParser parser;
    // The eleven lines take 25 bytes, the last "\r\n" included. Feed is given 30 and must report
    // 25 as used.
    EXPECT_EQ(parser.Feed(lines + "12\n13"), lines.size());
    EXPECT_TRUE(parser.Complete());
    EXPECT_EQ(parser.Feed("14\n"), 0U);
    // Finish after a complete parse must not disturb the eleventh value.
    parser.Finish();
    EXPECT_EQ(parser.Lines().values.back(), 11);
}

}  // namespace
}  // namespace fancfg::config_file
