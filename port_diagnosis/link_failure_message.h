#pragma once
// What the user is told of a failure the transport reports: the message, and below it what went
// wrong and what to do. The panel's boxes and fancfg-cli word the transport's failures here.

#include <functional>
#include <string>
#include <string_view>

#include "serial/link_failure.h"
#include "serial/port.h"

namespace fancfg::port_diagnosis {

inline constexpr std::string_view kMsgGetConfigurationFailed =
    "Get configuration port has problem.";
inline constexpr std::string_view kMsgSetConfigurationFailed =
    "Set configuration port has problem.";
inline constexpr std::string_view kMsgWriteFailed = "Writing of serial communication has problem.";
inline constexpr std::string_view kMsgCloseFailed = "Port Closing Failed.";
inline constexpr std::string_view kMsgReadFailed = "Reading of serial communication has problem.";
// Below kMsgReadFailed when the link fails under an open port: the cause, then what follows.
inline constexpr std::string_view kExplainLinkLost =
    "The device went away: the cable was pulled or the adapter reset.\n"
    "The port has been closed and the panel switched off; anything not yet sent was dropped. "
    "Plug the adapter in again, choose its port and click Open.";

// The cause of a failed open and what to do about it, as the lines below its message. Run after
// the port has let go of the device.
using OpenFailureExplainer = std::function<std::string(const serial::OpenError&)>;

struct LinkFailureMessage {
    std::string_view text;
    // Empty: the message stands alone.
    std::string explanation;
};

// "Get configuration port has problem." for a failed open, "Set configuration port has
// problem." when the line settings were refused, each with explain's cause and fix below it
// (nothing below when explain is empty); "Writing of serial communication has problem.",
// "Port Closing Failed.", and "Reading of serial communication has problem." with
// kExplainLinkLost below it for a lost link.
LinkFailureMessage WordLinkFailure(const serial::LinkFailure& failure,
                                   const OpenFailureExplainer& explain);

}  // namespace fancfg::port_diagnosis
