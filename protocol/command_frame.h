#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/config_record.h"

namespace fancfg::protocol {

// A frame to the controller: '>' node length 0x0F 0x01 code payload checksum. Two forms exist:
// the 8-byte short form with one value byte, and the 22-byte Set All form carrying the record.
class CommandFrame {
  public:
    static constexpr std::size_t kShortSize = 8;
    static constexpr std::size_t kSetAllSize = 22;
    static constexpr std::uint8_t kStartByte = 0x3E;
    static constexpr std::size_t kCodeAt = 5;

    static CommandFrame Short(std::uint8_t node, std::uint8_t code, std::uint8_t value);
    static CommandFrame SetAll(std::uint8_t node, const ConfigRecord& record);

    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t Code() const { return bytes_[kCodeAt]; }

  private:
    CommandFrame(std::uint8_t node, std::uint8_t code, std::span<const std::uint8_t> payload);

    std::array<std::uint8_t, kSetAllSize> bytes_{};
    std::size_t size_ = 0;
};

}  // namespace fancfg::protocol
