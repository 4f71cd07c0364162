/*
 * Feeds plain strings to the checks behind the station's requests, with no server or socket
 * running. Near misses stand beside the accepted forms, so that a check by prefix or substring
 * alone would fail. The lookups answer nullopt for a value that is absent or malformed.
 */
#include "station/request_guard.h"

#include <set>

#include <gtest/gtest.h>

namespace fancfg::station {
namespace {

struct AddressCase {
    const char* address;
    bool loopback;
};

class Loopback : public testing::TestWithParam<AddressCase> {};

TEST_P(Loopback, IsOnlyWhatThisMachineAloneReaches) {
    EXPECT_EQ(IsLoopbackAddress(GetParam().address), GetParam().loopback) << GetParam().address;
}

// The whole 127 block is loopback, hence 127.0.0.2. The last rows look close but are no such
// address: a host name that starts like one, a part above 255, an empty part and no text at all.
INSTANTIATE_TEST_SUITE_P(Cases, Loopback,
                         testing::Values(AddressCase{"127.0.0.1", true},
                                         AddressCase{"127.0.0.2", true},
                                         AddressCase{"localhost", true}, AddressCase{"::1", true},
                                         AddressCase{"[::1]", true}, AddressCase{"0.0.0.0", false},
                                         AddressCase{"192.168.1.20", false},
                                         AddressCase{"127.0.0.1.evil.example", false},
                                         AddressCase{"127.0.0.1000", false},
                                         AddressCase{"127..0.1", false}, AddressCase{"", false}));

TEST(RequestGuard, ALoopbackStationAnswersOnlyLoopbackNamesWithItsPort) {
    EXPECT_TRUE(LoopbackHostHeader("127.0.0.1:8470", 8470));
    EXPECT_TRUE(LoopbackHostHeader("localhost:8470", 8470));
    EXPECT_TRUE(LoopbackHostHeader("[::1]:8470", 8470));
    EXPECT_FALSE(LoopbackHostHeader("127.0.0.1:8471", 8470));
    EXPECT_FALSE(LoopbackHostHeader("rebound.example:8470", 8470));
    // Without a port the header means HTTP's default of 80, which is not this station's.
    EXPECT_FALSE(LoopbackHostHeader("127.0.0.1", 8470));
}

TEST(RequestGuard, OnlyThePagesOwnOriginIsSameOrigin) {
    EXPECT_TRUE(SameOrigin("http://127.0.0.1:8470", "127.0.0.1:8470"));
    EXPECT_FALSE(SameOrigin("http://127.0.0.1:8471", "127.0.0.1:8470"));
    // An origin is scheme, host and port together, so the scheme alone makes it foreign.
    EXPECT_FALSE(SameOrigin("https://127.0.0.1:8470", "127.0.0.1:8470"));
    EXPECT_FALSE(SameOrigin("http://evil.example", "127.0.0.1:8470"));
    // Browsers send the word null for an origin they do not disclose, such as that of a sandboxed
    // frame.
    EXPECT_FALSE(SameOrigin("null", "127.0.0.1:8470"));
    EXPECT_FALSE(SameOrigin("", "127.0.0.1:8470"));
    // With the scheme cut off, both sides are empty and equal; that must still not count as a
    // match.
    EXPECT_FALSE(SameOrigin("http://", ""));
}

TEST(RequestGuard, TokensAreLongAndDifferEachTime) {
    std::set<std::string> tokens;
    for (int i = 0; i < 50; ++i) {
        const std::string token = RandomToken();
        // 32 hex digits are 128 bits, so a repeat among 50 tokens would mean a broken source, not
        // chance.
        EXPECT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 50u);
}

TEST(RequestGuard, SecretsCompareWholly) {
    EXPECT_TRUE(SameSecret("s3cret", "s3cret"));
    EXPECT_FALSE(SameSecret("s3cret", "s3cre"));
    EXPECT_FALSE(SameSecret("s3cret", "s3cret!"));
    EXPECT_FALSE(SameSecret("s3cret", "S3cret"));
    EXPECT_FALSE(SameSecret("", "x"));
}

TEST(RequestGuard, CookiesAndFormFieldsAreFoundByName) {
    EXPECT_EQ(CookieValue("a=1; fancfg_station_session=abc; b=2", "fancfg_station_session"), "abc");
    // The name must match whole; here it is only the end of a longer one.
    EXPECT_EQ(CookieValue("xfancfg_station_session=abc", "fancfg_station_session"), std::nullopt);
    EXPECT_EQ(CookieValue("", "s"), std::nullopt);
    // The escaped plus stays a plus while the bare one becomes a space, so plus signs must be
    // turned into spaces before the escapes are decoded, not after.
    EXPECT_EQ(FormValue("token=a%2Bb+c&x=1", "token"), "a+b c");
    EXPECT_EQ(FormValue("x=1", "token"), std::nullopt);
    // A broken escape, with wrong digits or cut short, voids the value instead of giving part of
    // it.
    EXPECT_EQ(FormValue("token=%zz", "token"), std::nullopt);
    EXPECT_EQ(FormValue("token=%4", "token"), std::nullopt);
}

}  // namespace
}  // namespace fancfg::station
