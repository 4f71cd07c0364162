/*
 * Builds the record that Set All sends and words how the record read back differs from it.
 * BuildSetAllRecord merges the given values into the unit's record; after the exchange NotTaken
 * lists the differing positions, which SetAllSummary turns into text. One position indexes the
 * record, the given values, the row labels and the parameter table alike, so their orders must
 * agree. Positions from kParameterCount up are reserved bytes and have no label.
 */
#include "protocol/set_all_check.h"

namespace fancfg::protocol {
namespace {

// The row labels of the panel, in record order.
constexpr std::array<std::string_view, kParameterCount> kRowLabels{
    "Motor Start (50% Speed)", "Motor 100% Speed",     "Override Input",      "Ignition Input",
    "Input Selection",         "Analog Selection",     "PWM Input Frequency", "CAN Input",
    "PWM Output Frequency",    "Motor Start Run Time", "PWM Input Inverted",
};

std::string ReservedLabel(std::size_t k) {
    return "reserved byte " + std::to_string(k);
}

}  // namespace

ConfigRecord BuildSetAllRecord(const ConfigRecord& unit, const GivenValues& given) {
    ConfigRecord record = unit;
    const auto modeByte = static_cast<std::size_t>(RecordByte::InputSelection);
    // The mode is settled before the loop because it decides which values go in, including those
    // of parameters that come before the input selection in the record.
    const std::uint8_t mode = given[modeByte].value_or(unit.bytes[modeByte]);
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        if (given[k] && ModeCarries(mode, static_cast<RecordByte>(k))) {
            record.bytes[k] = *given[k];
        }
    }
    return record;
}

std::vector<std::size_t> NotTaken(const ConfigRecord& sent, const ConfigRecord& readBack) {
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        if (sent.bytes[k] != readBack.bytes[k]) {
            kept.push_back(k);
        }
    }
    return kept;
}

std::string_view RowLabel(RecordByte byte) {
    return kRowLabels[static_cast<std::size_t>(byte)];
}

std::string SetAllSummary(const ConfigRecord& sent, const ConfigRecord& readBack) {
    const auto kept = NotTaken(sent, readBack);
    std::size_t parametersKept = 0;
    std::string detail;
    for (const std::size_t k : kept) {
        detail += detail.empty() ? "; " : ", ";
        if (k < kParameterCount) {
            ++parametersKept;
            // The value is worded in the input mode read back, which may differ from the mode
            // sent.
            detail +=
                std::string(kRowLabels[k]) + " kept " +
                ValueWords(kParameters[k], readBack.bytes[k], readBack[RecordByte::InputSelection]);
        } else {
            // A reserved byte is listed but not counted: one parameter kept and one reserved byte
            // changed still give "10 of 11".
            detail += ReservedLabel(k) + " changed";
        }
    }
    return "Set All: " + std::to_string(kParameterCount - parametersKept) + " of " +
           std::to_string(kParameterCount) + " taken" + detail;
}

std::string KeptText(RecordByte byte, std::uint8_t held, std::uint8_t inputSelection) {
    return std::string(RowLabel(byte)) + ": the controller kept " +
           ValueWords(RowOf(byte), held, inputSelection);
}

}  // namespace fancfg::protocol
