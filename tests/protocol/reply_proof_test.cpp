// What a reply proves: a well-formed reply of a code the panel knows, never bytes read at their
// fixed positions.

#include "protocol/reply_proof.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/commands.h"
#include "tests/protocol/reply_bytes.h"

namespace fancfg::protocol {
namespace {

using test_bytes::Concat;
using test_bytes::Reply;

// One read, the code that was asked for, and whether the read counts as proof of an answer to it.
struct ProofCase {
    std::string name;
    std::vector<std::uint8_t> read;
    std::uint8_t code;
    bool proves;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of
    // dumping its bytes.
    friend void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.name; }
};

// Reply picks the checksum so that all bytes add up to 0 modulo 256; one more makes the sum 1, and
// nothing but the checksum is wrong.
std::vector<std::uint8_t> WrongChecksum() {
    auto bytes = Reply(CMD_GET_START_RUN_TIME, {2});
    ++bytes.back();
    return bytes;
}

class Proof : public ::testing::TestWithParam<ProofCase> {};

TEST_P(Proof, OnlyAWellFormedReplyOfTheCodeAskedForProves) {
    const ProofCase& c = GetParam();
    EXPECT_EQ(ProvenReply(c.read, c.code).has_value(), c.proves);
    // The same verdict must come out of the two-step route. Proves is not told which code was
    // asked for, so the comparison is needed: in AnotherCode the reply is well formed and known,
    // yet answers a different request.
    EXPECT_EQ(Proves(ReadReply(c.read)) && ReadReply(c.read).code == c.code, c.proves);
}

// The last lambda turns each case's name into part of the test's name, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Reads, Proof,
    ::testing::Values(
        ProofCase{"WellFormed", Reply(CMD_GET_START_RUN_TIME, {2}), CMD_GET_START_RUN_TIME, true},
        ProofCase{"AfterNoise",
                  Concat({0x01, 0x17, 0x99}, Reply(CMD_GET_ALL, std::vector<std::uint8_t>(18))),
                  CMD_GET_ALL, true},
        ProofCase{"WrongChecksum", WrongChecksum(), CMD_GET_START_RUN_TIME, false},
        ProofCase{"CutShort", std::vector<std::uint8_t>{0x3C, 0x05, 0x01, 0x0F, 0x17},
                  CMD_GET_START_RUN_TIME, false},
        // The code where a reply's code stands, read at fixed positions: no proof.
        ProofCase{"FixedPositionsOnly",
                  std::vector<std::uint8_t>{0x00, 0x1B, 0x07, 0x00, 0x43, 0x02}, CMD_GET_ALL,
                  false},
        ProofCase{"AnotherCode", Reply(CMD_GET_START_RUN_TIME, {2}), CMD_GET_PWM_INVERTED, false},
        ProofCase{"UnknownCode", Reply(0x77, {2}), 0x77, false}),
    [](const auto& instance) { return instance.param.name; });

TEST(PrintableText, ControlBytesAreShownAsEscapesAndTextIsKept) {
    EXPECT_EQ(PrintableText("FW1.3"), "FW1.3");
    // The explicit lengths count the raw bytes, 5 here and 3 below, where a plain C string would
    // end at the embedded zero byte.
    EXPECT_EQ(PrintableText(std::string("\x1b[2J\x07", 5)), "\\x1B[2J\\x07");
    EXPECT_EQ(PrintableText(std::string("a\0\xff", 3)), "a\\x00\\xFF");
}

TEST(InterruptedWriteText, SaysWhatWasSentAndWhatTheUnitMayHold) {
    EXPECT_EQ(InterruptedWriteText("Set All"),
              "Set All was sent, but the controller was lost before it could be read back: the "
              "unit may hold the new configuration");
}

}  // namespace
}  // namespace fancfg::protocol
