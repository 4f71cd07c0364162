/*
 * Turns each event of a unit job into a journal entry: a read, the backup before a write, and the
 * write itself. Each handler builds the unit's identity, lets the entry maker add station and
 * program, and passes the entry to the journal. The journal and the port list are held by
 * reference, so both must outlive the recorder.
 */
#include "cli/journal_recorder.h"

#include <utility>

#include "journal/station.h"

namespace fancfg::cli {

JournalRecorder::JournalRecorder(journal::Journal& journal, const std::vector<ResolvedPort>& ports,
                                 bool requireRecord, journal::SourceFile file)
    : journal_(journal),
      ports_(ports),
      requireRecord_(requireRecord),
      file_(std::move(file)),
      maker_("fancfg-cli", journal::ThisStation()) {}

journal::UnitIdentity JournalRecorder::IdentityOf(const UnitReport& unit) const {
    // Adapter and serial start empty and stay so if no resolved port was given under the unit's
    // name.
    journal::UnitIdentity identity{unit.port, {}, {}, unit.firmware};
    for (const ResolvedPort& port : ports_) {
        if (port.given == unit.port) {
            identity.adapter = port.byIdName;
            identity.usbSerial = port.adapterSerial;
        }
    }
    return identity;
}

void JournalRecorder::Read(const UnitReport& unit, const protocol::ConfigRecord& record) {
    journal_.Record(maker_.Read(IdentityOf(unit), record, OutcomeName(unit.outcome), file_));
}

bool JournalRecorder::BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) {
    // Record stands on the left so the backup is attempted even when it is not required;
    // requireRecord_ only decides whether a failed one stops the write.
    return journal_.Record(maker_.Backup(IdentityOf(unit), current, OutcomeName(unit.outcome))) ||
           !requireRecord_;
}

void JournalRecorder::Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                              const std::optional<protocol::ConfigRecord>& readBack) {
    journal_.Record(
        maker_.Write(IdentityOf(unit), sent, readBack, OutcomeName(unit.outcome), file_));
}

}  // namespace fancfg::cli
