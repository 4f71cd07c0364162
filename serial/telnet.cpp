/*
 * Builds outgoing Telnet bytes and splits incoming ones back into data and events. The append
 * functions add to the end of the caller's vector, so several pieces can be gathered for one send.
 * Decoder walks a state machine byte by byte, and its state outlives each call, so a stream needs
 * its own decoder, fed in the order the bytes arrived.
 */
#include "serial/telnet.h"

namespace fancfg::serial::telnet {
namespace {

// Relies on the four verbs being consecutive, 251 to 254.
bool IsVerb(std::uint8_t byte) {
    return byte >= static_cast<std::uint8_t>(Verb::Will) &&
           byte <= static_cast<std::uint8_t>(Verb::Dont);
}

}  // namespace

void AppendEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) {
    for (const std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == kIac) {
            out.push_back(kIac);
        }
    }
}

void AppendNegotiation(std::vector<std::uint8_t>& out, Verb verb, std::uint8_t option) {
    out.insert(out.end(), {kIac, static_cast<std::uint8_t>(verb), option});
}

void AppendSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t option,
                          std::span<const std::uint8_t> payload) {
    out.insert(out.end(), {kIac, kSb, option});
    // A bare 0xFF in the payload would read as the start of a command and end the subnegotiation
    // early.
    AppendEscaped(out, payload);
    out.insert(out.end(), {kIac, kSe});
}

std::size_t Decoder::Decode(std::span<std::uint8_t> bytes, std::vector<Event>& events) {
    // Counts the data kept so far. It never passes the byte being read, so compacting in place
    // overwrites only bytes already taken: FF FF 41 becomes FF 41, and 2 is returned.
    std::size_t data = 0;
    for (const std::uint8_t byte : bytes) {
        switch (state_) {
            case State::Data:
                if (byte == kIac) {
                    state_ = State::Command;
                } else {
                    bytes[data++] = byte;
                }
                break;
            case State::Command:
                // Set first, so that a command not matched below is dropped and data resumes after
                // it.
                state_ = State::Data;
                if (byte == kIac) {
                    bytes[data++] = byte;
                } else if (IsVerb(byte)) {
                    verb_ = static_cast<Verb>(byte);
                    state_ = State::Option;
                } else if (byte == kSb) {
                    state_ = State::SubOption;
                }
                break;
            case State::Option:
                events.push_back(Event{false, verb_, byte, {}});
                state_ = State::Data;
                break;
            case State::SubOption:
                sub_ = Event{true, Verb::Will, byte, {}};
                subTooLong_ = false;
                state_ = State::Sub;
                break;
            case State::Sub:
                if (byte == kIac) {
                    state_ = State::SubCommand;
                } else if (sub_.payload.size() < kLongestSubnegotiation) {
                    sub_.payload.push_back(byte);
                } else {
                    // The 65th payload byte lands here. Reading goes on to the end of the
                    // subnegotiation, so the excess is not mistaken for data.
                    subTooLong_ = true;
                }
                break;
            case State::SubCommand:
                if (byte == kIac) {
                    state_ = State::Sub;
                    if (sub_.payload.size() < kLongestSubnegotiation) {
                        sub_.payload.push_back(byte);
                    } else {
                        subTooLong_ = true;
                    }
                    break;
                }
                EndSubnegotiation(events);
                // IAC SE ends it; any other command ends it too, and is then taken as itself.
                state_ = State::Data;
                if (IsVerb(byte)) {
                    verb_ = static_cast<Verb>(byte);
                    state_ = State::Option;
                } else if (byte == kSb) {
                    state_ = State::SubOption;
                }
                break;
        }
    }
    return data;
}

void Decoder::EndSubnegotiation(std::vector<Event>& events) {
    // An overlong subnegotiation yields no event, rather than a truncated one.
    if (!subTooLong_) {
        events.push_back(std::move(sub_));
    }
    sub_ = Event{};
}

}  // namespace fancfg::serial::telnet
