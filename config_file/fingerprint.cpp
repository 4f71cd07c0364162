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

std::optional<protocol::ConfigRecord> WholeFileRecord(const ConfigFileLines& lines) {
    for (const auto& value : lines.values) {
        if (!value) {
            return std::nullopt;
        }
    }
    const std::uint8_t inputSelection = LowByte(*lines[ConfigLine::InputSelection]);
    const ModeThresholdLists lists = ThresholdListsForMode(inputSelection);
    const MergedConfig merged = MergeConfigLines(protocol::ConfigRecord{}, lines, lists.View());
    for (const auto line : {ConfigLine::StartThreshold, ConfigLine::FullSpeedThreshold}) {
        const auto& pick = merged.Pick(line);
        if (!pick || pick->position < 0) {
            return std::nullopt;
        }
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
