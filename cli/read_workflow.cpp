/*
 * Reads a unit's whole configuration and puts it into the report. ReadWorkflow also describes the
 * values, and saves them when the job names a file. In both functions a watcher hears of the
 * record only after the fingerprint is in the report it is handed.
 */
#include "cli/unit_workflows.h"
#include "config_file/config_writer.h"
#include "config_file/file_error.h"
#include "config_file/fingerprint.h"
#include "posix/path_calls.h"

namespace fancfg::cli {

void ReadWorkflow(UnitSession& session) {
    const Job& job = session.job();
    UnitReport& report = session.report();
    const auto record = session.GetAll("reading the configuration");
    if (!record) {
        return;
    }
    report.record = *record;
    report.fingerprint = config_file::Fingerprint(*record);
    report.values = DescribeRecord(*record);
    if (job.watcher != nullptr) {
        job.watcher->Read(report, *record);
    }
    // No file means the read alone was asked for. The report is complete by now, so a failed save
    // still leaves the values in it.
    if (job.file.empty()) {
        return;
    }
    session.Step("saving " + job.file);
    const auto saved = config_file::SaveConfigFile(posix::PathOf(job.file), FileValuesFor(*record));
    if (saved.outcome != config_file::SaveOutcome::Saved) {
        session.Fail(Outcome::FileError,
                     job.file + ": " + config_file::FileErrorLine(saved.status, job.file));
    }
}

// Unlike ReadWorkflow, fills in only the fingerprint and hands the record back; nothing means the
// read failed.
std::optional<protocol::ConfigRecord> ReadRecorded(UnitSession& session) {
    const Job& job = session.job();
    UnitReport& report = session.report();
    const auto current = session.GetAll("reading the configuration");
    if (current) {
        report.fingerprint = config_file::Fingerprint(*current);
    }
    if (current && job.watcher != nullptr) {
        job.watcher->Read(report, *current);
    }
    return current;
}

}  // namespace fancfg::cli
