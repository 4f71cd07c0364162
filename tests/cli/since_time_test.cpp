/*
 * Checks how the text of a point in time is read: a date alone, or a date with a time, an optional
 * fraction and an optional zone. Each case in the table is parsed, and the moment is turned back
 * into the journal's UTC text for comparison, so the expected values are plain strings. Cases
 * without an expected text must be refused.
 */
#include "cli/since_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "journal/entry.h"

namespace fancfg::cli {
namespace {

struct SinceCase {
    const char* name;
    const char* text;
    std::optional<std::string> utc;  // in the journal's form; nothing: refused
};

class SinceTimes : public ::testing::TestWithParam<SinceCase> {};

TEST_P(SinceTimes, AreReadAsMomentsInUtcOrRefused) {
    const auto& c = GetParam();
    const auto moment = ParseSinceTime(c.text);
    if (!c.utc) {
        // The message dereferences the moment, which is fine because it is evaluated when the
        // check fails, that is, when a moment was returned.
        EXPECT_FALSE(moment) << c.text << " read as " << journal::UtcText(*moment);
        return;
    }
    // Fatal, so that the next line doesn't dereference an empty result.
    ASSERT_TRUE(moment) << c.text;
    EXPECT_EQ(journal::UtcText(*moment), *c.utc);
}

// A zone is subtracted to get UTC: 00:30+01:00 becomes 23:30 of the day before, and 22:00-0500 on
// the last day of 2027 becomes 03:00 in 2028. Fraction digits past the milliseconds are cut off,
// so ",1234" gives .123. The 29th of February passes for 2028, a leap year, and is refused for
// 2027.
const SinceCase kSinceCases[] = {
    {"Date", "2027-01-03", "2027-01-03T00:00:00.000Z"},
    {"LeapDay", "2028-02-29", "2028-02-29T00:00:00.000Z"},
    {"MinutesWithT", "2027-01-03T14:30", "2027-01-03T14:30:00.000Z"},
    {"SecondsWithSpace", "2027-01-03 14:30:05", "2027-01-03T14:30:05.000Z"},
    {"Fraction", "2027-01-03T14:30:05.25Z", "2027-01-03T14:30:05.250Z"},
    {"FractionWithComma", "2027-01-03T14:30:05,1234", "2027-01-03T14:30:05.123Z"},
    {"ZoneEast", "2027-01-03 00:30+01:00", "2027-01-02T23:30:00.000Z"},
    {"ZoneWestWithoutColon", "2027-12-31T22:00:00-0500", "2028-01-01T03:00:00.000Z"},
    {"ZoneHoursOnly", "2027-01-03T10:00+02", "2027-01-03T08:00:00.000Z"},
    {"Word", "yesterday", std::nullopt},
    {"NoSuchMonth", "2027-13-45", std::nullopt},
    {"NoSuchDay", "2027-02-29", std::nullopt},
    {"Hour24", "2027-01-03T24:00", std::nullopt},
    {"Minute60", "2027-01-03T10:60", std::nullopt},
    {"ShortDigits", "2027-1-3", std::nullopt},
    {"HourWithoutMinutes", "2027-01-03T10", std::nullopt},
    {"ZoneOnADate", "2027-01-03Z", std::nullopt},
    {"BadZone", "2027-01-03T10:00+25:00", std::nullopt},
    {"TrailingText", "2027-01-03T10:00:00Z now", std::nullopt},
    {"EmptyFraction", "2027-01-03T10:00:00.", std::nullopt},
    {"Empty", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, SinceTimes, ::testing::ValuesIn(kSinceCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fancfg::cli
