#pragma once

#include <string>
#include <string_view>

namespace fancfg::serial {

// Where the transport's failure messages go. The caller of ShowMessage waits until the message
// has been acknowledged (a message box dismissed), as a technician expects from a modal box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(std::string_view text) = 0;
    // A message with an explanation below it (what went wrong and what to do). The text stays
    // the message itself; a sink that shows boxes puts the explanation under it. This default
    // shows both as one message, text first.
    virtual void ShowExplainedMessage(std::string_view text, std::string_view explanation) {
        if (explanation.empty()) {
            ShowMessage(text);
            return;
        }
        std::string joined(text);
        joined.append("\n").append(explanation);
        ShowMessage(joined);
    }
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
// Below kMsgReadFailed when the link fails under an open port: the cause, then what follows.
inline constexpr std::string_view kExplainLinkLost =
    "The device went away: the cable was pulled or the adapter reset.\n"
    "The port has been closed and the panel switched off; anything not yet sent was dropped. "
    "Plug the adapter in again, choose its port and click Open.";

}  // namespace fancfg::serial
