#pragma once
// Frames in both directions, built by the protocol core (commands) and by the simulated
// controller's reply layout (replies), for tests that craft or expect them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/command_frame.h"
#include "protocol/config_record.h"
#include "protocol/value_lists.h"
#include "sim/reply_layout.h"

namespace fancfg::panel::testing {

inline std::vector<std::uint8_t> ShortFrame(std::uint8_t code, std::uint8_t value) {
    const auto frame = protocol::CommandFrame::Short(protocol::kNodeAddress, code, value);
    return {frame.bytes().begin(), frame.bytes().end()};
}

inline std::vector<std::uint8_t> SetAllFrame(const protocol::ConfigRecord& record) {
    const auto frame = protocol::CommandFrame::SetAll(protocol::kNodeAddress, record);
    return {frame.bytes().begin(), frame.bytes().end()};
}

inline std::vector<std::uint8_t> ValueReply(std::uint8_t code, std::uint8_t value) {
    return sim::ValueReply(protocol::kNodeAddress, code, value);
}

inline std::vector<std::uint8_t> RecordReply(std::uint8_t code,
                                             const protocol::ConfigRecord& record) {
    return sim::RecordReply(protocol::kNodeAddress, code, record);
}

inline protocol::ConfigRecord MakeRecord(std::initializer_list<std::uint8_t> bytes) {
    protocol::ConfigRecord record;
    std::size_t k = 0;
    for (const auto b : bytes) {
        record.bytes.at(k++) = b;
    }
    return record;
}

}  // namespace fancfg::panel::testing
