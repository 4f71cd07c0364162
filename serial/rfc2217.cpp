/*
 * Runs the client's half of a Telnet serial session as a state machine fed by received bytes.
 * Start queues the option requests; after that Receive decodes the input, passes each event to
 * Handle and returns the length of the data left. Once binary mode both ways and COM-PORT-OPTION
 * are in force the settings go out, and the state becomes Ready when the last awaited answer
 * matches, or one of the refused states. Replies gather in outgoing_, so the caller has to send
 * what TakeOutgoing returns after each Receive.
 */
#include "serial/rfc2217.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace fancfg::serial::rfc2217 {
namespace {

using telnet::Verb;

constexpr std::uint8_t Code(Command command) {
    return static_cast<std::uint8_t>(command);
}

}  // namespace

// The fields are filled in one by one, so after false wire may be half written and must not be
// used.
bool ToWireSettings(const LineSettings& settings, WireSettings& wire) {
    if (settings.byteSize < 5 || settings.byteSize > 8) {
        return false;
    }
    wire.dataSize = settings.byteSize;
    switch (settings.parity) {
        case Parity::None:
            wire.parity = 1;
            break;
        case Parity::Odd:
            wire.parity = 2;
            break;
        case Parity::Even:
            wire.parity = 3;
            break;
        default:
            return false;
    }
    switch (settings.stopBits) {
        case StopBits::One:
            wire.stopSize = 1;
            break;
        case StopBits::Two:
            wire.stopSize = 2;
            break;
        default:
            return false;
    }
    return true;
}

ComPortSession::ComPortSession(WireSettings settings) : wanted_(settings) {}

std::vector<std::uint8_t> ComPortSession::Start() {
    // Marked before any reply can arrive: the server's DO or WILL then counts as an answer and is
    // not answered in turn.
    binary_.ours.requested = true;
    binary_.theirs.requested = true;
    comPort_.ours.requested = true;
    telnet::AppendNegotiation(outgoing_, Verb::Will, telnet::option::kBinary);
    telnet::AppendNegotiation(outgoing_, Verb::Do, telnet::option::kBinary);
    telnet::AppendNegotiation(outgoing_, Verb::Will, telnet::option::kComPort);
    return TakeOutgoing();
}

std::size_t ComPortSession::Receive(std::span<std::uint8_t> bytes) {
    const std::size_t data = decoder_.Decode(bytes, events_);
    for (const auto& event : events_) {
        Handle(event);
    }
    events_.clear();
    return data;
}

std::vector<std::uint8_t> ComPortSession::TakeOutgoing() {
    return std::exchange(outgoing_, {});
}

void ComPortSession::AppendData(std::vector<std::uint8_t>& out,
                                std::span<const std::uint8_t> data) const {
    telnet::AppendEscaped(out, data);
}

ComPortSession::OptionState* ComPortSession::Tracked(std::uint8_t option) {
    switch (option) {
        case telnet::option::kBinary:
            return &binary_;
        case telnet::option::kSuppressGoAhead:
            return &suppressGoAhead_;
        case telnet::option::kComPort:
            return &comPort_;
        default:
            return nullptr;
    }
}

void ComPortSession::Handle(const telnet::Event& event) {
    if (!event.subnegotiation) {
        HandleNegotiation(event.verb, event.option);
    } else if (event.option == telnet::option::kComPort && !event.payload.empty()) {
        HandleAnswer(event.payload);
    }
    // Tried after every event, since any agreement may be the last one missing and they can come
    // in any order.
    SendSettingsOnceAgreed();
}

void ComPortSession::HandleNegotiation(Verb verb, std::uint8_t option) {
    OptionState* tracked = Tracked(option);
    // COM-PORT-OPTION runs one way only: the client WILL, the server DO.
    const bool theirsAllowed = tracked != nullptr && option != telnet::option::kComPort;
    // An answer to our own request needs no answer back; a request does (RFC 1143's rule that
    // keeps two sides from answering each other for ever).
    const auto settle = [&](OptionSide& side, bool enable, Verb agree, Verb decline) {
        // An unasked WILL for an option not yet in force gets DO; a repeat of it finds enabled
        // already true and gets nothing, and so does the reply to a request.
        if (side.enabled != enable && !side.requested) {
            telnet::AppendNegotiation(outgoing_, enable ? agree : decline, option);
        }
        // A no counts as a refusal only if the option was asked for or in force. It is worked out
        // before the two flags it reads are overwritten.
        side.refused = !enable && (side.requested || side.enabled);
        side.enabled = enable;
        side.requested = false;
    };
    switch (verb) {
        case Verb::Will:
            if (!theirsAllowed) {
                telnet::AppendNegotiation(outgoing_, Verb::Dont, option);
                return;
            }
            settle(tracked->theirs, true, Verb::Do, Verb::Dont);
            return;
        case Verb::Wont:
            if (theirsAllowed) {
                settle(tracked->theirs, false, Verb::Do, Verb::Dont);
            }
            break;
        case Verb::Do:
            if (tracked == nullptr) {
                telnet::AppendNegotiation(outgoing_, Verb::Wont, option);
                return;
            }
            settle(tracked->ours, true, Verb::Will, Verb::Wont);
            return;
        case Verb::Dont:
            if (tracked != nullptr) {
                settle(tracked->ours, false, Verb::Will, Verb::Wont);
            }
            break;
    }
    // Agreements have returned above, so this runs after WONT and DONT. Suppress-go-ahead is left
    // out: the session goes on without it.
    if (binary_.ours.refused || binary_.theirs.refused || comPort_.ours.refused) {
        Refuse(SessionState::OptionRefused);
    }
}

void ComPortSession::HandleAnswer(std::span<const std::uint8_t> payload) {
    if (payload[0] < kServerOffset) {
        return;  // a request of the server's; none of them needs an answer from this client
    }
    const std::uint8_t code = payload[0] - kServerOffset;
    // The server's own requests to hold and resume what this side sends; no answer is due.
    if (code == Code(Command::FlowControlSuspend) || code == Code(Command::FlowControlResume)) {
        // 108 minus the offset gives 8 and suspends, 109 gives 9 and resumes.
        suspended_ = code == Code(Command::FlowControlSuspend);
        return;
    }
    const auto value = payload.subspan(1);
    const auto awaited = std::find(awaited_.begin(), awaited_.end(), code);
    // Answers nobody waits for end here, such as those to SetControl and the two masks, or a
    // second answer to the same command.
    if (awaited == awaited_.end()) {
        return;
    }
    awaited_.erase(awaited);
    const auto is = [&](std::uint8_t wanted) { return value.size() == 1 && value[0] == wanted; };
    bool asked = true;
    switch (static_cast<Command>(code)) {
        case Command::SetBaudRate:
            // Four bytes, highest first: 0, 0, 37, 128 is 37 * 256 + 128 = 9600.
            asked = value.size() == 4 &&
                    ((std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                     (std::uint32_t{value[2]} << 8) | value[3]) == kBaudRate;
            break;
        case Command::SetDataSize:
            asked = is(wanted_.dataSize);
            break;
        case Command::SetParity:
            asked = is(wanted_.parity);
            break;
        case Command::SetStopSize:
            asked = is(wanted_.stopSize);
            break;
        default:
            // PurgeData ends up here: its answer has to come, but its value is not compared.
            break;
    }
    if (!asked) {
        Refuse(SessionState::SettingsRefused);
    } else if (awaited_.empty() && state_ == SessionState::Negotiating) {
        // Reached with the last of the five awaited answers; after a refusal the state stays as it
        // is, even when the rest match.
        state_ = SessionState::Ready;
    }
}

void ComPortSession::SendSettingsOnceAgreed() {
    // settingsSent_ makes this happen once, even if an option is later withdrawn and agreed again.
    if (settingsSent_ || state_ != SessionState::Negotiating || !binary_.ours.enabled ||
        !binary_.theirs.enabled || !comPort_.ours.enabled) {
        return;
    }
    settingsSent_ = true;
    const auto send = [&](Command command, std::initializer_list<std::uint8_t> value) {
        std::vector<std::uint8_t> payload{Code(command)};
        payload.insert(payload.end(), value);
        telnet::AppendSubnegotiation(outgoing_, telnet::option::kComPort, payload);
    };
    send(Command::SetBaudRate,
         {static_cast<std::uint8_t>(kBaudRate >> 24), static_cast<std::uint8_t>(kBaudRate >> 16),
          static_cast<std::uint8_t>(kBaudRate >> 8), static_cast<std::uint8_t>(kBaudRate)});
    send(Command::SetDataSize, {wanted_.dataSize});
    send(Command::SetParity, {wanted_.parity});
    send(Command::SetStopSize, {wanted_.stopSize});
    send(Command::SetControl, {kNoOutboundFlowControl});
    send(Command::SetControl, {kNoInboundFlowControl});
    // Line and modem changes are of no use to this link; unasked, they would only wake reads.
    send(Command::SetLineStateMask, {0});
    send(Command::SetModemStateMask, {0});
    send(Command::PurgeData, {kPurgeReceived});
    // Ready hangs on these five alone. The list is set in the same call that queues the commands,
    // before any answer to them can be received.
    awaited_ = {Code(Command::SetBaudRate), Code(Command::SetDataSize), Code(Command::SetParity),
                Code(Command::SetStopSize), Code(Command::PurgeData)};
}

void ComPortSession::Refuse(SessionState why) {
    // The first refusal decides; a later one, or one after Ready, leaves the state alone.
    if (state_ == SessionState::Negotiating) {
        state_ = why;
    }
}

}  // namespace fancfg::serial::rfc2217
