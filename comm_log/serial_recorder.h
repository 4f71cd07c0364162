#pragma once
// Puts what the serial worker reports into the record, each frame and read in words.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "comm_log/comm_log.h"
#include "protocol/frame_formatter.h"
#include "serial/link_observer.h"

namespace fancfg::comm_log {

class SerialRecorder final : public serial::LinkObserver {
  public:
    // Asked, on the worker thread, for what the shown values depend on (the panel's input mode);
    // it must not block. Empty: the default context.
    using ContextSource = std::function<protocol::DisplayContext()>;

    explicit SerialRecorder(CommLog& log, ContextSource context = {});

    void OnLinkEvent(const serial::LinkEvent& event) override;

  private:
    protocol::DisplayContext Context() const;

    CommLog& log_;
    ContextSource context_;
};

// Records a message shown to the user.
void RecordMessage(CommLog& log, std::string_view text);

// "no reply within 1000 ms": what a request that heard nothing back leaves in the record.
std::string NoReplyText(std::chrono::milliseconds within);
// Records that a request on `port` heard no reply within `within`.
void RecordNoReply(CommLog& log, std::string_view port, std::chrono::milliseconds within);

}  // namespace fancfg::comm_log
