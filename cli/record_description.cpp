// A record as fancfg-cli reports it: each parameter in the panel's words, then the reserved
// bytes in hex.

#include <array>
#include <cstdio>

#include "cli/unit_job.h"

namespace fancfg::cli {
namespace {

using protocol::ConfigRecord;
using protocol::RecordByte;

// The number is the byte's offset in the whole record, not its place among the reserved bytes.
std::string ReservedName(std::size_t k) {
    return "Reserved" + std::to_string(k);
}

std::string HexByte(std::uint8_t byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", byte);
    return text.data();
}

}  // namespace

// Goes by bytes, in record order, so an empty result means the two records are identical. A byte
// equal in both is passed over even when the records select different modes and ValueText might
// word it differently for each.
std::vector<Difference> CompareRecords(const ConfigRecord& expected, const ConfigRecord& actual) {
    std::vector<Difference> differences;
    for (std::size_t k = 0; k < protocol::kRecordSize; ++k) {
        if (expected.bytes[k] == actual.bytes[k]) {
            continue;
        }
        if (k < protocol::kReservedFirst) {
            // Taking the view by offset needs kParameterViews to be in record order, with entry k
            // describing byte k for every k below kReservedFirst.
            const ParameterView& view = kParameterViews[k];
            // Each record's values in the words of the mode it selects.
            differences.push_back(
                {std::string(Name(view)),
                 ValueText(view, expected.bytes[k], expected[RecordByte::InputSelection]),
                 ValueText(view, actual.bytes[k], actual[RecordByte::InputSelection])});
        } else {
            differences.push_back(
                {ReservedName(k), HexByte(expected.bytes[k]), HexByte(actual.bytes[k])});
        }
    }
    return differences;
}

std::vector<NamedValue> DescribeRecord(const ConfigRecord& record) {
    std::vector<NamedValue> values;
    for (const auto& view : kParameterViews) {
        const std::uint8_t value = record[view.recordByte];
        values.push_back({std::string(Name(view)),
                          ValueText(view, value, record[RecordByte::InputSelection]), value});
    }
    for (std::size_t k = protocol::kReservedFirst; k < protocol::kRecordSize; ++k) {
        // No view words a reserved byte, so its text is the hex form, with the raw number beside
        // it.
        values.push_back({ReservedName(k), HexByte(record.bytes[k]), record.bytes[k]});
    }
    return values;
}

}  // namespace fancfg::cli
