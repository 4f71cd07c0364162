/*
 * Checks the telnet layer in both directions: AppendEscaped and AppendSubnegotiation turn bytes
 * into wire form, and Decoder takes wire bytes apart into plain data and events. Decode works
 * inside the buffer it is given, leaving the data bytes at its front and returning their count,
 * while events are appended to a separate vector. A sequence may be cut between two calls, so the
 * decoder carries its state over and one instance has to see the whole stream in order.
 */
#include "serial/telnet.h"

#include <gtest/gtest.h>

#include <vector>

namespace fancfg::serial::telnet {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    Bytes data;
    std::vector<Event> events;
};

// Feeds the chunks one after another to one decoder.
Decoded DecodeChunks(std::initializer_list<Bytes> chunks) {
    Decoder decoder;
    Decoded out;
    // The copy is needed because Decode writes into its buffer and the elements of an
    // initializer_list are const.
    for (Bytes chunk : chunks) {
        const std::size_t n = decoder.Decode(chunk, out.events);
        out.data.insert(out.data.end(), chunk.begin(),
                        chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

TEST(Telnet, EscapingDoublesEveryIacAndNothingElse) {
    Bytes out;
    AppendEscaped(out, Bytes{0x3E, 0xFF, 0x0D, 0x00, 0xFF, 0xFF});
    // Six bytes become nine, since each of the three 0xFF bytes is doubled, even where two stand
    // side by side.
    EXPECT_EQ(out, (Bytes{0x3E, 0xFF, 0xFF, 0x0D, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Telnet, SubnegotiationPayloadIsEscaped) {
    Bytes out;
    AppendSubnegotiation(out, option::kComPort, Bytes{1, 0, 0, 0xFF, 0xFF});
    // The two 0xFF bytes of the payload become four, but the closing IAC SE stays single, or the
    // receiver would read it as data.
    EXPECT_EQ(out, (Bytes{kIac, kSb, 44, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, kIac, kSe}));
}

TEST(Telnet, DecodingUndoesEscapingAndKeepsEveryOtherByte) {
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    Bytes wire;
    AppendEscaped(wire, all);
    const auto decoded = DecodeChunks({wire});
    EXPECT_EQ(decoded.data, all);
    EXPECT_TRUE(decoded.events.empty());
}

TEST(Telnet, CommandsAreTakenOutOfTheData) {
    const auto decoded = DecodeChunks({{0x3E, kIac, 251, 3, 0x05, kIac, 241 /* NOP */, 0x01, kIac,
                                        kSb, 44, 101, 0, 0, 0x25, 0x80, kIac, kSe, 0x02}});
    // The NOP leaves neither data nor an event, so three commands on the wire yield two events.
    EXPECT_EQ(decoded.data, (Bytes{0x3E, 0x05, 0x01, 0x02}));
    ASSERT_EQ(decoded.events.size(), 2u);
    EXPECT_EQ(decoded.events[0], (Event{false, Verb::Will, 3, {}}));
    EXPECT_EQ(decoded.events[1], (Event{true, Verb::Will, 44, {101, 0, 0, 0x25, 0x80}}));
}

TEST(Telnet, SequencesSplitAcrossReadsAreJoined) {
    // Split after every byte: IAC IAC, IAC DO option, and a subnegotiation with an escaped IAC.
    const Bytes wire{0x3E, kIac, kIac, kIac, 253,  0, kIac, kSb, 44,
                     101,  0,    0,    kIac, kIac, 1, kIac, kSe, 0x07};
    // One decoder serves the 18 calls, each with a fresh one-byte buffer, so a half-read sequence
    // can survive only inside the decoder.
    Decoder decoder;
    Decoded out;
    for (std::uint8_t byte : wire) {
        Bytes one{byte};
        const std::size_t n = decoder.Decode(one, out.events);
        out.data.insert(out.data.end(), one.begin(), one.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(out.data, (Bytes{0x3E, 0xFF, 0x07}));
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0], (Event{false, Verb::Do, 0, {}}));
    // A subnegotiation event compares equal with Will in its verb field, even when the command
    // before it was a DO.
    EXPECT_EQ(out.events[1], (Event{true, Verb::Will, 44, {101, 0, 0, 0xFF, 1}}));
}

TEST(Telnet, OverlongSubnegotiationIsSkippedWithoutLosingTheDataAfterIt) {
    Bytes wire{kIac, kSb, 44};
    // Ten bytes past the limit: the event is dropped whole, yet IAC SE is still recognised and
    // 0x3E counts as data again.
    wire.insert(wire.end(), Decoder::kLongestSubnegotiation + 10, 0x55);
    wire.insert(wire.end(), {kIac, kSe, 0x3E});
    const auto decoded = DecodeChunks({wire});
    EXPECT_EQ(decoded.data, Bytes{0x3E});
    EXPECT_TRUE(decoded.events.empty());
}

TEST(Telnet, UnterminatedSubnegotiationEndsAtTheNextCommand) {
    const auto decoded = DecodeChunks({{kIac, kSb, 44, 106, 0x10, kIac, 251, 0, 0x3E}});
    EXPECT_EQ(decoded.data, Bytes{0x3E});
    ASSERT_EQ(decoded.events.size(), 2u);
    // The bytes gathered so far are reported first, then the WILL that cut them off, so neither is
    // lost.
    EXPECT_EQ(decoded.events[0], (Event{true, Verb::Will, 44, {106, 0x10}}));
    EXPECT_EQ(decoded.events[1], (Event{false, Verb::Will, 0, {}}));
}

}  // namespace
}  // namespace fancfg::serial::telnet
