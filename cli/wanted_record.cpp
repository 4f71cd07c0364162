/*
 * Lays the job's values over the record the unit holds now, and adds a note to the report naming
 * the parameters that kept the controller's value. Verifying and writing share this, so both aim
 * at the same record.
 */
#include <algorithm>

#include "cli/unit_workflows.h"

namespace fancfg::cli {

using protocol::ConfigRecord;
using protocol::RecordByte;

ConfigRecord WantedRecord(UnitSession& session, const ConfigRecord& current) {
    const Job& job = session.job();
    const config_file::FileMeaning& meaning = job.meaning;
    ConfigRecord wanted = meaning.Onto(current);
    // A record meant for another unit leaves the reserved bytes as Onto made them.
    if (job.record && !job.toOtherUnit) {
        // Back onto its own unit, a record brings its reserved bytes back too.
        std::copy(job.record->bytes.begin() + protocol::kReservedFirst, job.record->bytes.end(),
                  wanted.bytes.begin() + protocol::kReservedFirst);
    }
    if (const std::string kept = NotGivenNote(meaning, current); !kept.empty()) {
        session.report().notes.push_back(kept);
    }
    return wanted;
}

std::string NotGivenNote(const config_file::FileMeaning& meaning, const ConfigRecord& current) {
    std::string note;
    for (const RecordByte byte : meaning.NotGiven()) {
        const ParameterView& view = ViewOf(byte);
        const std::size_t line = protocol::RowOf(byte).fileLine + 1;
        note += (note.empty() ? "not given: " : "; ") + std::string(Name(view)) + " (line " +
                std::to_string(line) +
                (line > meaning.linesPresent ? ", past the end of the file" : "") +
                "), the controller's " +
                ValueText(view, current[byte], current[RecordByte::InputSelection]) + " kept";
    }
    return note;
}

}  // namespace fancfg::cli
