#pragma once

#include <string_view>

namespace fancfg::serial {

// Where the transport's failure messages go. The caller of ShowMessage waits until the message
// has been acknowledged (a message box dismissed), as a technician expects from a modal box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(std::string_view text) = 0;
};

// Writes each message as one line to standard error; used when no other sink is given.
MessageSink& StandardErrorSink();

inline constexpr std::string_view kMsgGetConfigurationFailed =
    "Get configuration port has problem.";
inline constexpr std::string_view kMsgSetConfigurationFailed =
    "Set configuration port has problem.";
inline constexpr std::string_view kMsgWriteFailed = "Writing of serial communication has problem.";
inline constexpr std::string_view kMsgCloseFailed = "Port Closing Failed.";
inline constexpr std::string_view kMsgReadFailed = "Reading of serial communication has problem.";

}  // namespace fancfg::serial
