/*
 * Fills journal entries from what the caller knows about a unit and the outcome of an operation.
 * Read, Backup and Write each start from Base, which sets the fields common to all three, then add
 * their records and, for Read and Write, the source file. The fingerprint is taken from the
 * entry's own record, so the two agree. Building an entry changes nothing in the maker and stores
 * nothing.
 */
#include "journal/entry_maker.h"

#include <utility>

#include "config_file/fingerprint.h"
#include "protocol/value_lists.h"

namespace fancfg::journal {

namespace {

std::string FingerprintOf(const std::optional<protocol::ConfigRecord>& record) {
    return record ? config_file::Fingerprint(*record) : std::string();
}

}  // namespace

std::string_view WriteResult(const protocol::ConfigRecord& sent,
                             const std::optional<protocol::ConfigRecord>& readBack) {
    // Tested first because there is nothing to compare without a read-back; a record that came
    // back gives "ok" only if it equals the one sent.
    if (!readBack) {
        return "no-reply";
    }
    return *readBack == sent ? "ok" : "mismatch";
}

EntryMaker::EntryMaker(std::string_view program, Station station)
    : program_(program), version_(protocol::VersionText()), station_(std::move(station)) {}

// Leaves `when` empty, which Journal::Record fills in, and takes `result` as given without
// checking it against the kind.
Entry EntryMaker::Base(EntryKind kind, const UnitIdentity& unit, std::string_view result) const {
    Entry entry;
    entry.kind = kind;
    entry.station = station_.host;
    entry.user = station_.user;
    entry.program = program_;
    entry.version = version_;
    entry.port = unit.port;
    entry.adapter = unit.adapter;
    entry.usbSerial = unit.usbSerial;
    entry.firmware = unit.firmware;
    entry.result = result;
    return entry;
}

Entry EntryMaker::Read(const UnitIdentity& unit, const protocol::ConfigRecord& record,
                       std::string_view result, const SourceFile& file) const {
    Entry entry = Base(EntryKind::Read, unit, result);
    entry.record = record;
    entry.fingerprint = FingerprintOf(entry.record);
    entry.file = file;
    return entry;
}

Entry EntryMaker::Backup(const UnitIdentity& unit, const protocol::ConfigRecord& held,
                         std::string_view result) const {
    Entry entry = Base(EntryKind::BackupBeforeWrite, unit, result);
    entry.record = held;
    entry.fingerprint = FingerprintOf(entry.record);
    return entry;
}

Entry EntryMaker::Write(const UnitIdentity& unit, const protocol::ConfigRecord& sent,
                        const std::optional<protocol::ConfigRecord>& readBack,
                        std::string_view result, const SourceFile& file) const {
    // The record of a write is what the unit holds afterwards: what a restore would bring back.
    Entry entry = Base(EntryKind::Write, unit, result);
    // Without a read-back, the record and fingerprint stay empty: what was sent is kept only in
    // `sent` and is not passed off as what the unit holds.
    entry.record = readBack;
    entry.fingerprint = FingerprintOf(entry.record);
    entry.sent = sent;
    entry.readBack = readBack;
    entry.file = file;
    return entry;
}

}  // namespace fancfg::journal
