/*
 * Hashes the parameter bytes of a record and cuts the digest to a short name, and derives the same
 * name for a file. A file has one only when each parameter is given: its values are then laid over
 * a default record and hashed by the method used for a unit's record, so equal values give equal
 * names. FirstLineNotGiven reports a line that prevents this.
 */
#include "config_file/fingerprint.h"

#include <span>

#include "config_file/file_meaning.h"
#include "protocol/parameter_table.h"
#include "config_file/sha256.h"

namespace fancfg::config_file {

std::string Fingerprint(const protocol::ConfigRecord& record) {
    const auto values = std::span(record.bytes).first<protocol::kReservedFirst>();
    std::string digest = Sha256Hex(std::as_bytes(values));
    // An empty digest must stay empty; resize alone would pad it with twelve null characters.
    if (digest.size() > kFingerprintDigits) {
        digest.resize(kFingerprintDigits);
    }
    return digest;
}

namespace {

// What the file gives when it gives every line; nothing when a line is refused or gives nothing.
std::optional<FileMeaning> WholeMeaning(const ConfigFileLines& lines) {
    Meaning meaning = MeaningOf(lines);
    auto* given = std::get_if<FileMeaning>(&meaning);
    if (given == nullptr || given->GivenCount() != protocol::kParameterCount) {
        return std::nullopt;
    }
    return std::move(*given);
}

}  // namespace

std::optional<ConfigLine> FirstLineNotGiven(const ConfigFileLines& lines) {
    const Meaning meaning = MeaningOf(lines);
    if (const auto* refused = std::get_if<LineRefusal>(&meaning)) {
        return static_cast<ConfigLine>(refused->line - 1);
    }
    const std::vector<protocol::RecordByte> notGiven = std::get<FileMeaning>(meaning).NotGiven();
    if (notGiven.empty()) {
        return std::nullopt;
    }
    return static_cast<ConfigLine>(protocol::RowOf(notGiven.front()).fileLine);
}

std::optional<protocol::ConfigRecord> WholeFileRecord(const ConfigFileLines& lines) {
    const auto meaning = WholeMeaning(lines);
    if (!meaning) {
        return std::nullopt;
    }
    // Every value byte is the file's: whatever it is put onto keeps only its reserved bytes.
    return meaning->Onto(protocol::ConfigRecord{});
}

std::optional<std::string> FileFingerprint(const ConfigFileLines& lines) {
    const auto record = WholeFileRecord(lines);
    if (!record) {
        return std::nullopt;
    }
    return Fingerprint(*record);
}

std::optional<std::string> FileFingerprint(const FileMeaning& meaning) {
    if (meaning.GivenCount() != protocol::kParameterCount) {
        return std::nullopt;
    }
    // The starting record does not matter: its parameter bytes are replaced and its reserved bytes
    // are not hashed.
    return Fingerprint(meaning.Onto(protocol::ConfigRecord{}));
}

}  // namespace fancfg::config_file
