/*
 * Turns a unit job's callbacks into journal entries: the maker builds each from the report and
 * record, then Keep stamps the current station unit on it and records it.
 */
#include "cli/station_recorder.h"

namespace fancfg::cli {

// The journal and port are held by reference, so both must outlive the recorder.
StationRecorder::StationRecorder(journal::Journal& journal, const ResolvedPort& port,
                                 journal::SourceFile file, journal::EntryMaker maker,
                                 bool requireRecord)
    : journal_(journal),
      port_(port),
      file_(std::move(file)),
      maker_(std::move(maker)),
      requireRecord_(requireRecord) {}

journal::UnitIdentity StationRecorder::IdentityOf(const UnitReport& unit) const {
    return {unit.port, port_.byIdName, port_.adapterSerial, unit.firmware};
}

// unit_ stays until the next SetUnit, so a job run without one is recorded under the previous
// unit.
bool StationRecorder::Keep(journal::Entry entry) {
    entry.unit = unit_;
    return journal_.Record(entry);
}

void StationRecorder::Read(const UnitReport& unit, const protocol::ConfigRecord& record) {
    Keep(maker_.Read(IdentityOf(unit), record, OutcomeName(unit.outcome), file_));
}

// False ends the job as journal-error before Set All is sent; without requireRecord_ a failed
// backup doesn't stop the write.
bool StationRecorder::BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) {
    return Keep(maker_.Backup(IdentityOf(unit), current, OutcomeName(unit.outcome))) ||
           !requireRecord_;
}

// readBack is empty when the write got no read-back.
void StationRecorder::Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                              const std::optional<protocol::ConfigRecord>& readBack) {
    Keep(maker_.Write(IdentityOf(unit), sent, readBack, OutcomeName(unit.outcome), file_));
}

}  // namespace fancfg::cli
