/*
 * Reads the unit, compares its values with what the job's file gives, and leaves the result in the
 * session's report: one entry per differing parameter, or the summary as a note when nothing
 * differs.
 */
#include "cli/unit_workflows.h"
#include "config_file/file_comparison.h"

namespace fancfg::cli {

// The file beside what the unit holds; a read, recorded as one.
void DiffWorkflow(UnitSession& session) {
    const auto current = ReadRecorded(session);
    if (!current) {
        return;
    }
    const Job& job = session.job();
    UnitReport& report = session.report();
    const auto comparison = config_file::CompareWithFile(job.meaning, *current);
    if (const std::string kept = NotGivenNote(job.meaning, *current); !kept.empty()) {
        report.notes.push_back(kept);
    }
    for (const auto& compared : comparison.parameters) {
        if (compared.differs) {
            report.differences.push_back(
                {std::string(Name(ViewOf(compared.byte))), compared.fileText, compared.unitText});
        }
    }
    // One difference is enough to fail the session as Mismatch; the note on values not given,
    // added above, does not count as one.
    if (report.differences.empty()) {
        report.notes.push_back(comparison.Summary());
    } else {
        session.Fail(Outcome::Mismatch, comparison.Summary());
    }
}

}  // namespace fancfg::cli
