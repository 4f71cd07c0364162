/*
 * Drives the client side of a Telnet com-port negotiation with byte arrays in place of a network
 * connection. Start returns the opening requests, Receive takes what the server sent, and
 * TakeOutgoing hands over and clears the replies that have piled up. The helpers build the
 * server's half. A session stays in Negotiating until both the options and the settings are
 * answered, then becomes Ready or ends in one of the refused states.
 */
#include "serial/rfc2217.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace fancfg::serial::rfc2217 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using telnet::kIac;
using telnet::kSb;
using telnet::kSe;

// WILL and WONT speak about the sender's own side, DO and DONT about the receiver's. A WILL is
// therefore answered by DO or DONT, and a DO by WILL or WONT.
constexpr std::uint8_t kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr std::uint8_t kComPort = 44;

// A server answers with the client's command code plus an offset, which RFC 2217 sets at 100, so
// command 1 comes back as 101. The code goes in front of the value before the whole is wrapped.
Bytes Answer(std::uint8_t code, Bytes value) {
    Bytes out;
    value.insert(value.begin(), static_cast<std::uint8_t>(code + kServerOffset));
    telnet::AppendSubnegotiation(out, kComPort, value);
    return out;
}

// What a server that agrees to everything sends: its answers to the options, then each setting
// answered as asked.
Bytes Agreement() {
    // Matches Start request by request: DO 0 answers its WILL 0, WILL 0 its DO 0, and DO kComPort
    // its WILL kComPort.
    return {kIac, kDo, 0, kIac, kWill, 0, kIac, kDo, kComPort};
}
// The baud rate travels as four bytes, highest first: 9600 is 0x2580 and becomes 00 00 25 80.
// Command 12 is answered first although it was sent last, so the order of answers must not matter.
// Commands 10 and 11 get no answer and the two requests with command 5 share one; the session has
// to become Ready all the same.
Bytes SettingsAnswered(std::uint32_t baud = 9600, std::uint8_t dataSize = 8) {
    Bytes out;
    for (const Bytes& part :
         {Answer(12, {1}),
          Answer(1, {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                     static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)}),
          Answer(2, {dataSize}), Answer(3, {1}), Answer(4, {1}), Answer(5, {1})}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Takes its own copy, because Receive rewrites the buffer it is given.
std::size_t Feed(ComPortSession& session, Bytes bytes) {
    return session.Receive(bytes);
}

// Uses the default line settings, which the defaults of SettingsAnswered have to match. EXPECT is
// used because googletest's ASSERT macros only work in functions returning void.
ComPortSession Session() {
    WireSettings wire;
    EXPECT_TRUE(ToWireSettings(LineSettings{}, wire));
    return ComPortSession(wire);
}

TEST(Rfc2217, StartsByAskingForBinaryBothWaysAndTheComPortOption) {
    auto session = Session();
    EXPECT_EQ(session.Start(), (Bytes{kIac, kWill, 0, kIac, kDo, 0, kIac, kWill, kComPort}));
    EXPECT_EQ(session.State(), SessionState::Negotiating);
}

TEST(Rfc2217, OnceAgreedSetsTheLineDropsFlowControlAndPurgesTheFarBuffer) {
    auto session = Session();
    session.Start();
    Feed(session, Agreement());
    const Bytes expected{
        kIac, kSb, kComPort, 1,  0x00, 0x00, 0x25, 0x80, kIac, kSe,  // 9600 baud
        kIac, kSb, kComPort, 2,  8,    kIac, kSe,                    // 8 data bits
        kIac, kSb, kComPort, 3,  1,    kIac, kSe,                    // no parity
        kIac, kSb, kComPort, 4,  1,    kIac, kSe,                    // one stop bit
        kIac, kSb, kComPort, 5,  1,    kIac, kSe,                    // no flow control out
        kIac, kSb, kComPort, 5,  14,   kIac, kSe,                    // nor in
        kIac, kSb, kComPort, 10, 0,    kIac, kSe,                    // no line state reports
        kIac, kSb, kComPort, 11, 0,    kIac, kSe,                    // no modem state reports
        kIac, kSb, kComPort, 12, 1,    kIac, kSe,                    // drop what the far line got
    };
    // Sending the settings isn't enough for Ready; the server's answers are still to come.
    EXPECT_EQ(session.TakeOutgoing(), expected);
    EXPECT_EQ(session.State(), SessionState::Negotiating);
    Feed(session, SettingsAnswered());
    EXPECT_EQ(session.State(), SessionState::Ready);
    EXPECT_TRUE(session.TakeOutgoing().empty());
}

TEST(Rfc2217, SettingsWaitUntilTheServerAgreedToEveryOption) {
    auto session = Session();
    session.Start();
    // Agrees to the com-port option and one binary direction only. The WILL 0 that follows
    // completes the set and releases the settings.
    Feed(session, {kIac, kDo, kComPort, kIac, kDo, 0});
    EXPECT_TRUE(session.TakeOutgoing().empty());
    Feed(session, {kIac, kWill, 0});
    EXPECT_FALSE(session.TakeOutgoing().empty());
}

TEST(Rfc2217, TheServersOwnRequestsAreAnsweredOnce) {
    auto session = Session();
    session.Start();
    // ser2net's greeting: WILL SGA, DO SGA, WILL ECHO, DONT ECHO, DO BINARY, WILL BINARY, DO COM.
    Feed(session, {kIac, kWill, 3, kIac, kDo, 3, kIac, kWill, 1, kIac, kDont, 1});
    // Four requests get three replies. Option 3 is accepted in both directions and the server's
    // offer of option 1 is declined, while DONT 1 asks for what already holds and needs no reply.
    EXPECT_EQ(session.TakeOutgoing(), (Bytes{kIac, kDo, 3, kIac, kWill, 3, kIac, kDont, 1}));
    // Asked again: already in force, nothing more to say; an unknown option is declined.
    Feed(session, {kIac, kWill, 3, kIac, kDo, 24});
    EXPECT_EQ(session.TakeOutgoing(), (Bytes{kIac, kWont, 24}));
}

// What the server sends after Start, and the state the session must end in.
struct RefusalCase {
    const char* label;
    Bytes fromServer;
    SessionState expected;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class Rfc2217Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Rfc2217Refusal, EndsTheNegotiation) {
    auto session = Session();
    session.Start();
    Feed(session, GetParam().fromServer);
    EXPECT_EQ(session.State(), GetParam().expected);
}

Bytes Then(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A refused option ends the negotiation at once, without waiting for the remaining answers. A
// refused setting shows only in the value sent back: 9600 was asked for, so an answer of 19200
// means the server didn't take it.
INSTANTIATE_TEST_SUITE_P(
    Answers, Rfc2217Refusal,
    ::testing::Values(
        // ser2net with Telnet but without rfc2217 in its accepter.
        RefusalCase{"ComPortOptionRefused", {kIac, kDont, kComPort}, SessionState::OptionRefused},
        RefusalCase{"BinaryRefused", {kIac, kWont, 0}, SessionState::OptionRefused},
        RefusalCase{"BaudRateNotTaken", Then(Agreement(), SettingsAnswered(19200)),
                    SessionState::SettingsRefused},
        RefusalCase{"DataSizeNotTaken", Then(Agreement(), SettingsAnswered(9600, 7)),
                    SessionState::SettingsRefused}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(Rfc2217, DataComesOutUnescapedAndAnswersInBetweenAreTakenOut) {
    auto session = Session();
    session.Start();
    Feed(session, Then(Agreement(), SettingsAnswered()));
    ASSERT_EQ(session.State(), SessionState::Ready);
    // The doubled 0xFF stands for one data byte, and the com-port message before 0x35 must vanish
    // without splitting the data around it.
    Bytes wire{0x3E, 0xFF, 0xFF, kIac, kSb, kComPort, 106, 0x60, kIac, kSe, 0x35};
    // Receive packs the data at the front of the same buffer and returns its length, here 3 of 11
    // bytes. What lies beyond n is left over and must not be read as data.
    const std::size_t n = session.Receive(wire);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(n)),
              (Bytes{0x3E, 0xFF, 0x35}));
    Bytes out;
    // Sending does the reverse: 0xFF would read as a command, so it goes out doubled and three
    // bytes become four.
    session.AppendData(out, Bytes{0x3E, 0xFF, 0x01});
    EXPECT_EQ(out, (Bytes{0x3E, 0xFF, 0xFF, 0x01}));
}

TEST(Rfc2217, AFramingRfc2217CannotExpressIsRefusedBeforeAnythingIsSent) {
    WireSettings wire;
    // Nine data bits have no wire value, so the conversion fails before a session exists.
    EXPECT_FALSE(ToWireSettings(LineSettings{9600, 9, Parity::None, StopBits::One}, wire));
    EXPECT_TRUE(ToWireSettings(LineSettings{9600, 7, Parity::Even, StopBits::Two}, wire));
    EXPECT_EQ(wire.dataSize, 7);
    // Wire values are codes of their own: no parity was sent as 1 above, and even parity is 3.
    EXPECT_EQ(wire.parity, 3);
    EXPECT_EQ(wire.stopSize, 2);
}

}  // namespace
}  // namespace fancfg::serial::rfc2217
