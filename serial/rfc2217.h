#pragma once
// The client's side of the Telnet COM-PORT-OPTION (RFC 2217): the far side of a network port is
// asked to run its serial line at 9600 baud with the controller's framing, without flow control,
// and to drop what its line received before this session, and each answer is checked. Pure
// protocol: bytes in, bytes out; the socket is the caller's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "serial/line_settings.h"
#include "serial/telnet.h"

namespace fancfg::serial::rfc2217 {

// The client's commands; the server answers each with its code plus kServerOffset.
enum class Command : std::uint8_t {
    Signature = 0,
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    FlowControlSuspend = 8,
    FlowControlResume = 9,
    SetLineStateMask = 10,
    SetModemStateMask = 11,
    PurgeData = 12,
};
inline constexpr std::uint8_t kServerOffset = 100;
inline constexpr std::uint32_t kBaudRate = 9600;

// SET-CONTROL values.
inline constexpr std::uint8_t kNoOutboundFlowControl = 1;
inline constexpr std::uint8_t kNoInboundFlowControl = 14;
// PURGE-DATA: the server's buffer of what its serial line received.
inline constexpr std::uint8_t kPurgeReceived = 1;

enum class SessionState {
    Negotiating,
    Ready,            // every setting answered as asked
    OptionRefused,    // the server will not take COM-PORT-OPTION or binary transmission
    SettingsRefused,  // it answered another baud rate or framing than asked
};

// The values on the wire for the controller's line, or nothing for a framing RFC 2217 cannot
// express.
struct WireSettings {
    std::uint8_t dataSize = 8;
    std::uint8_t parity = 1;    // 1 none, 2 odd, 3 even
    std::uint8_t stopSize = 1;  // 1 one, 2 two
};
bool ToWireSettings(const LineSettings& settings, WireSettings& wire);

class ComPortSession {
  public:
    explicit ComPortSession(WireSettings settings);

    // The option requests that open the session: binary both ways and COM-PORT-OPTION. The
    // settings follow by themselves once the server has agreed to those.
    std::vector<std::uint8_t> Start();

    // Takes bytes received, in place: the data ends up at the front of `bytes` and its length
    // is returned. Data that arrives before the session is Ready was on the far line before this
    // session (or is the server's word on why it turns the connection away): no reply to
    // anything sent, for the caller to drop.
    std::size_t Receive(std::span<std::uint8_t> bytes);

    // What the session has to send: answers to the server's requests and the settings.
    std::vector<std::uint8_t> TakeOutgoing();

    // Data as it travels to the server.
    void AppendData(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) const;

    SessionState State() const { return state_; }
    // The server asked this side to stop sending (FLOWCONTROL-SUSPEND) and has not yet asked it
    // to go on (FLOWCONTROL-RESUME): its buffers toward the serial line are full.
    bool Suspended() const { return suspended_; }

  private:
    // Each option this link uses, on each side: asked for by us, and whether in force.
    struct OptionSide {
        bool requested = false;
        bool enabled = false;
        bool refused = false;
    };
    struct OptionState {
        OptionSide ours;    // WILL/WONT from us, DO/DONT from the server
        OptionSide theirs;  // WILL/WONT from the server, DO/DONT from us
    };
    OptionState* Tracked(std::uint8_t option);
    void Handle(const telnet::Event& event);
    void HandleNegotiation(telnet::Verb verb, std::uint8_t option);
    void HandleAnswer(std::span<const std::uint8_t> payload);
    void SendSettingsOnceAgreed();
    void Refuse(SessionState why);

    WireSettings wanted_;
    telnet::Decoder decoder_;
    std::vector<telnet::Event> events_;
    std::vector<std::uint8_t> outgoing_;
    OptionState binary_;
    OptionState suppressGoAhead_;
    OptionState comPort_;
    bool settingsSent_ = false;
    // The answers still awaited, by command code.
    std::vector<std::uint8_t> awaited_;
    SessionState state_ = SessionState::Negotiating;
    bool suspended_ = false;
};

}  // namespace fancfg::serial::rfc2217
