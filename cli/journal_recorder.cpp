#include "cli/journal_recorder.h"

#include "protocol/value_lists.h"

namespace fancfg::cli {

JournalRecorder::JournalRecorder(journal::Journal& journal,
                                 const std::vector<ResolvedPort>& ports, bool requireRecord)
    : journal_(journal),
      ports_(ports),
      requireRecord_(requireRecord),
      station_(journal::ThisStation()) {}

journal::Entry JournalRecorder::EntryFor(journal::EntryKind kind, const UnitReport& unit) const {
    journal::Entry entry;
    entry.kind = kind;
    entry.station = station_.host;
    entry.user = station_.user;
    entry.program = "fancfg-cli";
    entry.version = protocol::VersionText();
    entry.port = unit.port;
    for (const ResolvedPort& port : ports_) {
        if (port.given == unit.port) {
            entry.adapter = port.byIdName;
            entry.usbSerial = port.adapterSerial;
        }
    }
    entry.firmware = unit.firmware;
    entry.result = OutcomeName(unit.outcome);
    return entry;
}

void JournalRecorder::Read(const UnitReport& unit, const protocol::ConfigRecord& record) {
    journal::Entry entry = EntryFor(journal::EntryKind::Read, unit);
    entry.record = record;
    journal_.Record(std::move(entry));
}

bool JournalRecorder::BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) {
    journal::Entry entry = EntryFor(journal::EntryKind::BackupBeforeWrite, unit);
    entry.record = current;
    return journal_.Record(std::move(entry)) || !requireRecord_;
}

void JournalRecorder::Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                              const std::optional<protocol::ConfigRecord>& readBack) {
    journal::Entry entry = EntryFor(journal::EntryKind::Write, unit);
    entry.record = readBack;
    entry.sent = sent;
    entry.readBack = readBack;
    journal_.Record(std::move(entry));
}

}  // namespace fancfg::cli
