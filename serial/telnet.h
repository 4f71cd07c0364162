#pragma once
// The Telnet byte stream (RFC 854/855): data with every 0xFF doubled, two- and three-byte
// commands after IAC, and subnegotiations between IAC SB and IAC SE.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fancfg::serial::telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

enum class Verb : std::uint8_t { Will = 251, Wont = 252, Do = 253, Dont = 254 };

namespace option {
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;
}  // namespace option

// An option request or answer (IAC verb option), or a subnegotiation's payload (unescaped).
struct Event {
    bool subnegotiation = false;
    Verb verb = Verb::Will;  // negotiation only
    std::uint8_t option = 0;
    std::vector<std::uint8_t> payload;  // subnegotiation only
    bool operator==(const Event&) const = default;
};

// Appends data as it travels: every 0xFF doubled.
void AppendEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data);
// Appends IAC verb option.
void AppendNegotiation(std::vector<std::uint8_t>& out, Verb verb, std::uint8_t option);
// Appends IAC SB option payload IAC SE, the payload escaped.
void AppendSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t option,
                          std::span<const std::uint8_t> payload);

// Splits what arrives into data and events. A command or subnegotiation may straddle two
// calls. Other commands (NOP, data mark, break...) carry nothing for a serial link and are
// skipped, and so is a subnegotiation too long to be one this link understands.
class Decoder {
  public:
    static constexpr std::size_t kLongestSubnegotiation = 64;

    // Decodes bytes in place: the data ends up at the front of `bytes`, and its length is
    // returned; events are appended to `events`.
    std::size_t Decode(std::span<std::uint8_t> bytes, std::vector<Event>& events);

  private:
    enum class State { Data, Command, Option, SubOption, Sub, SubCommand };
    void EndSubnegotiation(std::vector<Event>& events);

    State state_ = State::Data;
    Verb verb_ = Verb::Will;
    Event sub_;
    bool subTooLong_ = false;
};

}  // namespace fancfg::serial::telnet
