#include "config_file/fingerprint.h"

#include <span>

#include "config_file/config_merge.h"
#include "config_file/mode_thresholds.h"
#include "config_file/sha256.h"

namespace fancfg::config_file {

std::string Fingerprint(const protocol::ConfigRecord& record) {
    const auto values = std::span(record.bytes).first<protocol::kReservedFirst>();
    std::string digest = Sha256Hex(std::as_bytes(values));
    if (digest.size() > kFingerprintDigits) {
        digest.resize(kFingerprintDigits);
    }
    return digest;
}

namespace {

MergedConfig MergedOnNothing(const ConfigFileLines& lines) {
    const std::uint8_t inputSelection = LowByte(lines[ConfigLine::InputSelection].value_or(0));
    const ModeThresholdLists lists = ThresholdListsForMode(inputSelection);
    return MergeConfigLines(protocol::ConfigRecord{}, lines, lists.View());
}

std::optional<ConfigLine> FirstNotGiven(const ConfigFileLines& lines, const MergedConfig& merged) {
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const auto line = static_cast<ConfigLine>(i);
        if (!lines[line]) {
            return line;
        }
        if (EntryOf(line).kind == LineKind::ThresholdPosition &&
            (!merged.Pick(line) || merged.Pick(line)->position < 0)) {
            return line;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ConfigLine> FirstLineNotGiven(const ConfigFileLines& lines) {
    return FirstNotGiven(lines, MergedOnNothing(lines));
}

std::optional<protocol::ConfigRecord> WholeFileRecord(const ConfigFileLines& lines) {
    const MergedConfig merged = MergedOnNothing(lines);
    if (FirstNotGiven(lines, merged)) {
        return std::nullopt;
    }
    return merged.record;
}

std::optional<std::string> FileFingerprint(const ConfigFileLines& lines) {
    const auto record = WholeFileRecord(lines);
    if (!record) {
        return std::nullopt;
    }
    return Fingerprint(*record);
}

}  // namespace fancfg::config_file
