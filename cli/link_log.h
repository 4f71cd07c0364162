#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "cli/exchange.h"
#include "comm_log/comm_log.h"
#include "comm_log/serial_recorder.h"

namespace fancfg::cli {

// Puts one unit's exchanges into the shared communication record, in hex and in words, in the
// panel's words for frames written, not written and read.
class LinkLog final : public LineObserver {
  public:
    LinkLog(comm_log::CommLog& log, std::string port)
        : log_(log), recorder_(log, {}), port_(std::move(port)) {}

    void Sent(std::span<const std::uint8_t> frame) override;
    void NotSent(std::span<const std::uint8_t> frame, std::string_view why) override;
    void Received(std::span<const std::uint8_t> reply) override;
    void Dropped(std::span<const std::uint8_t> kept, std::size_t notKept) override;
    void Unanswered(std::chrono::milliseconds within) override;

  private:
    comm_log::CommLog& log_;
    comm_log::SerialRecorder recorder_;
    std::string port_;
};

}  // namespace fancfg::cli
