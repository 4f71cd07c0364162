/*
 * Lays given values over the unit's record, then judges the outcome by comparing what was sent
 * with what was read back, byte by byte. The summary goes over the parameters twice: in record
 * order for the differences, then in file-line order for the counts and the names of those not
 * given. Sending the record and reading the unit again in between is left to the callers.
 */
#include "protocol/set_all_check.h"

#include <algorithm>

namespace fancfg::protocol {
namespace {

std::string ReservedLabel(std::size_t k) {
    return "reserved byte " + std::to_string(k);
}

}  // namespace

ConfigRecord BuildSetAllRecord(const ConfigRecord& unit, const GivenValues& given) {
    ConfigRecord record = unit;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        // The test is for presence, so a given 0 still replaces the unit's byte.
        if (given[k]) {
            record.bytes[k] = *given[k];
        }
    }
    return record;
}

std::vector<std::size_t> NotTaken(const ConfigRecord& sent, const ConfigRecord& readBack) {
    std::vector<std::size_t> kept;
    // Covers the reserved bytes too, so an index may reach past kParameters and given; check it
    // against kParameterCount before using it there.
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        if (sent.bytes[k] != readBack.bytes[k]) {
            kept.push_back(k);
        }
    }
    return kept;
}

std::string_view RowLabel(RecordByte byte) {
    return RowOf(byte).label;
}

std::string SetAllSummary(const ConfigRecord& sent, const ConfigRecord& readBack,
                          const GivenValues& given, std::string_view notGivenWhy) {
    std::size_t givenCount = 0;
    std::size_t taken = 0;
    std::string detail;
    std::string notGiven;
    for (const std::size_t k : NotTaken(sent, readBack)) {
        detail += detail.empty() ? "; " : ", ";
        if (k < kParameterCount) {
            // A parameter not given was sent as the unit held it: the unit changed it itself.
            detail +=
                std::string(kParameters[k].label) + (given[k] ? " kept " : " changed to ") +
                ValueWords(kParameters[k], readBack.bytes[k], readBack[RecordByte::InputSelection]);
        } else {
            detail += ReservedLabel(k) + " changed";
        }
    }
    // The ones not given in the order of a file's lines, as every tool names them.
    for (std::size_t line = 0; line < kParameterCount; ++line) {
        // The result is used unchecked: the table needs a row for every fileLine from 0 to
        // kParameterCount - 1.
        const auto row = std::find_if(kParameters.begin(), kParameters.end(),
                                      [line](const ParameterRow& r) { return r.fileLine == line; });
        const auto k = static_cast<std::size_t>(row->recordByte);
        if (!given[k]) {
            notGiven += (notGiven.empty() ? "" : ", ") + std::string(kParameters[k].label);
            continue;
        }
        ++givenCount;
        // Eleven given and one of them differing in the read-back gives "10 of 11".
        if (sent.bytes[k] == readBack.bytes[k]) {
            ++taken;
        }
    }
    // detail is empty or opens with its own "; ", so it joins straight on to "taken".
    if (notGiven.empty()) {
        return "Set All: " + std::to_string(taken) + " of " + std::to_string(givenCount) +
               " taken" + detail;
    }
    return "Set All: " + std::to_string(taken) + " of " + std::to_string(givenCount) +
           " given parameters taken" + detail + "; " + notGiven + " " + std::string(notGivenWhy) +
           ", the controller's kept";
}

std::string KeptText(RecordByte byte, std::uint8_t held, std::uint8_t inputSelection) {
    return std::string(RowLabel(byte)) + ": the controller kept " +
           ValueWords(RowOf(byte), held, inputSelection);
}

}  // namespace fancfg::protocol
