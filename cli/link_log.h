#pragma once

#include <chrono>
#include <span>
#include <string>

#include "cli/exchange.h"
#include "comm_log/comm_log.h"

namespace fancfg::cli {

// Puts one unit's exchanges into the shared communication record, in hex and in words.
class LinkLog final : public LineObserver {
  public:
    LinkLog(comm_log::CommLog& log, std::string port) : log_(log), port_(std::move(port)) {}

    void Sent(std::span<const std::uint8_t> frame) override;
    void Received(std::span<const std::uint8_t> reply) override;
    void Dropped(std::span<const std::uint8_t> bytes) override;
    void Unanswered(std::chrono::milliseconds within) override;

  private:
    comm_log::CommLog& log_;
    std::string port_;
};

}  // namespace fancfg::cli
