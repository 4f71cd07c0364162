/*
 * Pins down how text that begins with a number becomes a threshold byte and a 64-bit integer.
 * Leading blanks and a sign are accepted, text after the number is ignored, and a number too large
 * either wraps or saturates.
 */
#include "protocol/leading_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace fancfg::protocol {
namespace {

// The result is the number modulo 256: 300 - 256 = 44, and -5 + 256 = 251. In "- 5" the blank
// parts the sign from the digit, so no number is read.
TEST(ThresholdValue, ConvertsTheLeadingNumberModulo256) {
    const struct {
        std::string text;
        int value;
    } cases[] = {
        {"75 degrees", 75},
        {"80  degrees", 80},
        {"  110x", 110},
        {"           ", 0},
        {"", 0},
        {"300 degrees", 44},
        {"-5", 251},
        {"+7", 7},
        {"degrees 75", 0},
        {"\t 220", 220},
        {"- 5", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThresholdValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(LeadingNumber, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(LeadingNumber("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(LeadingNumber("-99999999999999999999999"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(LeadingNumber("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(LeadingNumber("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(LeadingNumber("-1"), -1);
}

}  // namespace
}  // namespace fancfg::protocol
