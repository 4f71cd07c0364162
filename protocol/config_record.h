#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fancfg::protocol {

// Positions of the parameters in the 15-byte configuration record: each configuration parameter
// is known by its byte (its row of protocol/parameter_table.h is row k for byte k).
enum class RecordByte : std::size_t {
    StartThreshold = 0,      // a value in degrees, not a list position
    FullSpeedThreshold = 1,  // a value in degrees, not a list position
    OverrideInput = 2,
    IgnitionInput = 3,
    InputSelection = 4,
    AnalogSelection = 5,
    PwmInputFrequency = 6,
    CanInput = 7,
    PwmOutputFrequency = 8,
    StartRunTime = 9,
    PwmInputInverted = 10,
    // 11 to 14 are reserved: carried from a Get All reply to Set All unchanged.
};

inline constexpr std::size_t kRecordSize = 15;
inline constexpr std::size_t kReservedFirst = 11;
// Record byte k travels as byte kGetAllReplyOffset + k of the Get All reply and as byte
// kSetAllFrameOffset + k of the Set All frame.
inline constexpr std::size_t kGetAllReplyOffset = 8;
inline constexpr std::size_t kSetAllFrameOffset = 6;

// The controller's whole configuration; starts as fifteen zero bytes.
struct ConfigRecord {
    std::array<std::uint8_t, kRecordSize> bytes{};

    constexpr std::uint8_t& operator[](RecordByte b) { return bytes[static_cast<std::size_t>(b)]; }
    constexpr std::uint8_t operator[](RecordByte b) const {
        return bytes[static_cast<std::size_t>(b)];
    }
    friend constexpr bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

// The panel's selection mirrors in the order they are loaded from the record (a Get All reply
// and the stored-configuration display copy bytes 4, 3, 5, 6, 7, 2, 10, 9, 0, 1, 8 in turn).
inline constexpr std::array kMirrorLoadOrder{
    RecordByte::InputSelection,     RecordByte::IgnitionInput,      RecordByte::AnalogSelection,
    RecordByte::PwmInputFrequency,  RecordByte::CanInput,           RecordByte::OverrideInput,
    RecordByte::PwmInputInverted,   RecordByte::StartRunTime,       RecordByte::StartThreshold,
    RecordByte::FullSpeedThreshold, RecordByte::PwmOutputFrequency,
};

}  // namespace fancfg::protocol
