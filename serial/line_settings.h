#pragma once

#include <cstdint>

namespace fancfg::serial {

enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2 };
enum class StopBits : std::uint8_t { One = 0, Two = 2 };

// The caller's line record. Only byteSize, parity and stopBits are used: the port always runs at
// 9600 baud whatever baudRate says.
struct LineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
};

}  // namespace fancfg::serial
