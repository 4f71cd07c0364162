#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/config_record.h"

namespace fancfg::protocol {

// What one read of the port delivered: up to 300 bytes. Nothing in it is validated; every
// position past the bytes received reads as zero, and only the reply that starts at byte 0 counts.
class ResponseFrame {
  public:
    static constexpr std::size_t kMaxSize = 300;
    static constexpr std::size_t kCodeAt = 4;
    static constexpr std::size_t kValueAt = 5;
    static constexpr std::size_t kFirmwareAt = 5;
    static constexpr std::size_t kFirmwareLength = 5;

    explicit ResponseFrame(std::span<const std::uint8_t> received)
        : received_(received.first(std::min(received.size(), kMaxSize))) {}

    std::uint8_t At(std::size_t position) const {
        return position < received_.size() ? received_[position] : 0;
    }
    std::uint8_t Code() const { return At(kCodeAt); }
    std::uint8_t Value() const { return At(kValueAt); }
    // Bytes 5 to 9 as characters; a zero byte ends the text early.
    std::string FirmwareText() const;
    // Reply bytes 8 to 22 as the configuration record.
    ConfigRecord Record() const;
    std::size_t ReceivedSize() const { return received_.size(); }
    std::span<const std::uint8_t> Received() const { return received_; }

  private:
    std::span<const std::uint8_t> received_;
};

}  // namespace fancfg::protocol
