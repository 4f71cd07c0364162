/*
 * Checks how the text a user gives for a port becomes a device path. ComNumber decides whether the
 * text is a COM name at all, and Resolve then answers with a mapping, the default device or the
 * unchanged text. Mappings enter either as one "name=path" string through AddMapping or as two
 * parts through Map, and both feed the same lookup.
 */
#include "serial/port_names.h"

#include <gtest/gtest.h>

namespace fancfg::serial {
namespace {

// PrintTo is found by googletest when it names a case; the quotes keep the empty name and the ones
// with blanks readable.
struct ComNumberCase {
    const char* name;
    std::optional<int> number;
    friend void PrintTo(const ComNumberCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class ComNumberTest : public ::testing::TestWithParam<ComNumberCase> {};

TEST_P(ComNumberTest, RecognisesOnlyComOneToTwoFiftyFive) {
    EXPECT_EQ(PortNameMap::ComNumber(GetParam().name), GetParam().number) << GetParam().name;
}

// The match covers the whole text and ignores case. Leading zeros, signs and blanks are refused
// even where a lenient number parser would still read a 1.
INSTANTIATE_TEST_SUITE_P(
    Names, ComNumberTest,
    ::testing::Values(ComNumberCase{"COM1", 1}, ComNumberCase{"COM22", 22},
                      ComNumberCase{"com255", 255}, ComNumberCase{"Com7", 7},
                      ComNumberCase{"COM0", std::nullopt}, ComNumberCase{"COM256", std::nullopt},
                      ComNumberCase{"COM01", std::nullopt}, ComNumberCase{"COM", std::nullopt},
                      ComNumberCase{"COM+1", std::nullopt}, ComNumberCase{"COM-1", std::nullopt},
                      ComNumberCase{"COM1 ", std::nullopt}, ComNumberCase{" COM1", std::nullopt},
                      ComNumberCase{"COM1000", std::nullopt}, ComNumberCase{"CO1", std::nullopt},
                      ComNumberCase{"/dev/ttyUSB0", std::nullopt},
                      ComNumberCase{"", std::nullopt}));

TEST(PortNameMapTest, ComNamesMapToSerialDevicesCountingFromZero) {
    const PortNameMap names;
    EXPECT_EQ(names.Resolve("COM1"), "/dev/ttyS0");
    EXPECT_EQ(names.Resolve("com12"), "/dev/ttyS11");
    EXPECT_EQ(names.Resolve("COM255"), "/dev/ttyS254");
}

TEST(PortNameMapTest, OtherTextIsADevicePathAsItStands) {
    const PortNameMap names;
    // COM0 and COM256 fall just outside the range, so they get no device number and come back
    // unchanged like any path.
    for (const char* text : {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_X-if00-port0", "COM0",
                             "COM256", "ttyACM0", ""}) {
        EXPECT_EQ(names.Resolve(text), text);
    }
}

TEST(PortNameMapTest, MappingsOverrideTheDefaultForTheirNameOnly) {
    PortNameMap names;
    ASSERT_TRUE(names.AddMapping("COM3=/dev/pts/7"));
    ASSERT_TRUE(names.Map("com4", "/dev/ttyUSB1"));
    ASSERT_TRUE(names.AddMapping("COM3=/tmp/fancfg-sim"));  // a later mapping wins
    // Case is ignored on both sides: a mapping stored as "com4" is found as "COM4", and one stored
    // as "COM3" as "com3". COM5 has no mapping and keeps its default, 5 - 1 = 4.
    EXPECT_EQ(names.Resolve("COM3"), "/tmp/fancfg-sim");
    EXPECT_EQ(names.Resolve("com3"), "/tmp/fancfg-sim");
    EXPECT_EQ(names.Resolve("COM4"), "/dev/ttyUSB1");
    EXPECT_EQ(names.Resolve("COM5"), "/dev/ttyS4");
}

TEST(PortNameMapTest, MalformedMappingsAreRefusedAndChangeNothing) {
    PortNameMap names;
    for (const char* bad : {"COM3", "COM3=", "=/dev/ttyS9", "COM0=/dev/x", "COM256=/dev/x",
                            "/dev/ttyS0=/dev/x", ""}) {
        EXPECT_FALSE(names.AddMapping(bad)) << bad;
    }
    EXPECT_FALSE(names.Map("ttyS1", "/dev/x"));
    // The defaults must still hold: had "COM3=" been stored, COM3 would now resolve to an empty
    // path.
    EXPECT_EQ(names.Resolve("COM3"), "/dev/ttyS2");
    EXPECT_EQ(names.Resolve("COM1"), "/dev/ttyS0");
}

TEST(PortNameMapTest, PathMayContainEqualsSign) {
    PortNameMap names;
    // The split is at the first equals sign. Splitting at the last would leave "COM2=/tmp/a" as
    // the name, which is no COM name.
    ASSERT_TRUE(names.AddMapping("COM2=/tmp/a=b"));
    EXPECT_EQ(names.Resolve("COM2"), "/tmp/a=b");
}

}  // namespace
}  // namespace fancfg::serial
