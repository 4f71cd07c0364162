/*
 * Checks how selections become the eleven numbers of a config file, how those are written as text
 * and parsed back, and how each line maps to a record byte.
 */
#include "config_file/config_format.h"

#include <gtest/gtest.h>

#include <climits>

#include "config_file/config_lines.h"
#include "config_file/config_parser.h"

namespace fancfg::config_file {
namespace {

// Converts each selected index by the rule of its own line, so the array must be in line order.
ConfigFileValues SavedValues(const std::array<int, kLineCount>& selectedIndices) {
    ConfigFileValues values{};
    for (std::size_t i = 0; i < kLineCount; ++i) {
        values[i] = SavedLineValue(static_cast<ConfigLine>(i), selectedIndices[i]);
    }
    return values;
}

TEST(FormatConfigFile, WritesTheSelectionsAsElevenCrLfLines) {
    // Analog selection and both thresholds without a selection.
    const ConfigFileValues values = SavedValues({1, 1, -1, 1, 0, 0, 0, 3, -1, -1, 5});
    EXPECT_EQ(FormatConfigFile(values),
              "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n");
}

// The last case puts the int limits on the threshold lines, so neither sign nor size may be lost.
TEST(FormatConfigFile, ReadsBackWhatItWrote) {
    const ConfigFileValues cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {255, 2, 2, 2, 1, 1, 1, 3, 15, 24, 5},
        {7, 7, 7, 7, 7, 7, 7, 7, INT_MIN, INT_MAX, 7},
    };
    for (const auto& values : cases) {
        const ConfigFileLines lines = ParseConfigText(FormatConfigFile(values));
        for (std::size_t i = 0; i < kLineCount; ++i) {
            EXPECT_EQ(lines.values[i], values[i]) << "line " << i + 1;
        }
    }
}

TEST(ConfigLines, MapTheLinesToTheirRecordBytes) {
    // Lines 1 to 8 and 11 carry record bytes 3, 4, 5, 6, 7, 2, 10, 9, 8; lines 9 and 10 the
    // threshold positions behind bytes 0 and 1.
    constexpr std::array<std::size_t, kLineCount> kRecordByte{3, 4, 5, 6, 7, 2, 10, 9, 0, 1, 8};
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const LineEntry& entry = kLineTable[i];
        // Each entry sits at the index of its own line, so the table can be indexed by line.
        EXPECT_EQ(static_cast<std::size_t>(entry.line), i);
        EXPECT_EQ(static_cast<std::size_t>(entry.recordByte), kRecordByte[i]) << "line " << i + 1;
        EXPECT_EQ(entry.kind == LineKind::ThresholdPosition, i == 8 || i == 9) << "line " << i + 1;
    }
}

TEST(ConfigLines, CutLoadedValuesToTheirLowByte) {
    const struct {
        std::int64_t value;
        int byte;
    } cases[] = {{300, 44}, {255, 255}, {256, 0}, {-1, 255}, {0, 0}, {INT64_MAX, 255}};
    // 300 is 256 + 44 and gives 44; -1 has all bits set and gives 255.
    for (const auto& c : cases) {
        EXPECT_EQ(LowByte(c.value), c.byte) << c.value;
    }
}

}  // namespace
}  // namespace fancfg::config_file
