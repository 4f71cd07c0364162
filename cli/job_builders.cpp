/*
 * Builds the Job for each unit subcommand from the parsed arguments, or a UsageError saying why it
 * cannot run. Write, verify and diff share FileJob, get and set share ParameterJob, and relay and
 * use-sensor share StateJob; the remaining builders fill in the job themselves. They share one
 * signature so that a table can hold them, though only RestoreJob uses the journal it is given.
 */
#include "cli/job_builders.h"

#include <stdexcept>
#include <string>

#include "cli/file_check.h"
#include "cli/file_input.h"
#include "cli/parameters.h"
#include "config_file/config_extension.h"
#include "config_file/file_meaning.h"

namespace fancfg::cli {
namespace {

Job JobOf(Subcommand subcommand) {
    Job job;
    job.subcommand = subcommand;
    return job;
}

// Reads the file a write, verify or diff works from; a file that cannot be used is a usage error,
// found before any port is opened.
JobOrRefusal FileJob(Subcommand subcommand, const Arguments& a) {
    Job job = JobOf(subcommand);
    job.file = a.file;
    job.partial = a.partial;
    auto read = ReadInputFile(job.file);
    if (const auto* problem = std::get_if<InputProblem>(&read)) {
        // The assurance about units is added only when the file was read and one of its lines is
        // at fault; a file that could not be read gets its problem text alone.
        return UsageError{problem->text +
                          (problem->aboutItsLines ? "; nothing was sent to any unit" : "")};
    }
    InputFile& file = std::get<InputFile>(read);
    // The lines are copied into the job before the check, which then works on the job's own copy.
    job.lines = file.lines;
    job.source = std::move(file.source);
    // Yields either the reason for refusal or the meaning of the lines. The partial flag goes
    // along because it decides what the check accepts.
    auto checked = CheckFileLines(job.lines, job.partial);
    if (const auto* refused = std::get_if<std::string>(&checked)) {
        return UsageError{job.file + ": " + *refused + "; nothing was sent to any unit"};
    }
    job.meaning = std::get<config_file::FileMeaning>(std::move(checked));
    return job;
}

// Only parameters with codes of their own travel alone.
JobOrRefusal ParameterJob(Subcommand subcommand, const Arguments& a) {
    Job job = JobOf(subcommand);
    job.parameter = FindParameter(a.parameter);
    // The null test comes first because the second half reads through the pointer. An unknown name
    // and a known parameter without a get code are both refused, and the message adds the "whole
    // record" note only for the latter.
    if (job.parameter == nullptr || !job.parameter->getCode) {
        return UsageError{
            "unknown parameter '" + a.parameter + "'; parameters with codes: " + NamesWithCodes() +
            (job.parameter
                 ? " (" + std::string(Name(*job.parameter)) + " travels only in the whole record)"
                 : std::string())};
    }
    return job;
}

Job StateJob(Subcommand subcommand, const Arguments& a) {
    Job job = JobOf(subcommand);
    // "on" gives 1 and any other text gives 0.
    job.value = a.state == "on" ? 1 : 0;
    return job;
}

}  // namespace

JobOrRefusal FirmwareJob(const Arguments&, journal::Journal*) {
    return JobOf(Subcommand::Firmware);
}

JobOrRefusal ReadJob(const Arguments& a, journal::Journal*) {
    Job job = JobOf(Subcommand::Read);
    // For a read, the job's file is where the record is saved, not a source; an empty name means
    // nothing is saved, and both checks below are then skipped.
    job.file = a.save;
    if (!job.file.empty() && !config_file::HasConfigExtension(job.file)) {
        return UsageError{job.file + ": a configuration file's name ends in ." +
                          std::string(config_file::kConfigExtension)};
    }
    if (!job.file.empty() && a.ports.size() > 1) {
        return UsageError{"--save takes one --port: every unit would write the same file"};
    }
    return job;
}

JobOrRefusal WriteJob(const Arguments& a, journal::Journal*) {
    return FileJob(Subcommand::Write, a);
}

JobOrRefusal VerifyJob(const Arguments& a, journal::Journal*) {
    return FileJob(Subcommand::Verify, a);
}

JobOrRefusal DiffJob(const Arguments& a, journal::Journal*) {
    return FileJob(Subcommand::Diff, a);
}

JobOrRefusal GetJob(const Arguments& a, journal::Journal*) {
    return ParameterJob(Subcommand::Get, a);
}

JobOrRefusal SetJob(const Arguments& a, journal::Journal*) {
    auto built = ParameterJob(Subcommand::Set, a);
    // A refusal from ParameterJob passes through unchanged. When a Job came back, its parameter is
    // known to be non-null, so it can be dereferenced here.
    if (Job* job = std::get_if<Job>(&built)) {
        const auto value = ParseValue(*job->parameter, a.value);
        if (!value) {
            return UsageError{"invalid value '" + a.value + "' for " +
                              std::string(Name(*job->parameter)) +
                              "; an item or its position: " + ChoicesText(*job->parameter)};
        }
        job->value = *value;
    }
    return built;
}

JobOrRefusal RelayJob(const Arguments& a, journal::Journal*) {
    return StateJob(Subcommand::Relay, a);
}

JobOrRefusal UseSensorJob(const Arguments& a, journal::Journal*) {
    return StateJob(Subcommand::UseSensor, a);
}

JobOrRefusal MotorJob(const Arguments& a, journal::Journal*) {
    Job job = JobOf(Subcommand::Motor);
    // The speed travels in the same one-byte value field that relay and use-sensor fill with 0 or
    // 1.
    job.value = static_cast<std::uint8_t>(a.speed);
    return job;
}

JobOrRefusal RestoreJob(const Arguments& a, journal::Journal* opened) {
    if (opened == nullptr) {
        return UsageError{
            "restore reads the journal, and this run keeps none (--journal none, "
            "or a build without one)"};
    }
    journal::Journal& journal = *opened;
    std::string error;
    journal::Query query;
    // stoll stops at the first character that is not part of a number, so "12x" gives 12 with used
    // at 2, and the comparison with the length 3 rejects it. No digits at all throws
    // invalid_argument and a number too large throws out_of_range; both derive from logic_error,
    // so one handler covers every case.
    try {
        std::size_t used = 0;
        query.id = std::stoll(a.entryId, &used);
        if (used != a.entryId.size()) {
            throw std::invalid_argument(a.entryId);
        }
    } catch (const std::logic_error&) {
        return UsageError{"restore ID: '" + a.entryId + "' is not an entry id"};
    }
    const auto found = journal.List(query, error);
    if (!error.empty()) {
        return UsageError{"cannot read the journal " + journal.Name() + ": " + error};
    }
    // An entry that exists but holds no record is answered like a missing one, since there is
    // nothing to write back. The empty test must come first, as front() needs an element.
    if (found.empty() || !found.front().entry.record) {
        return UsageError{"the journal " + journal.Name() + " has no record with id " + a.entryId};
    }
    const journal::Entry& entry = found.front().entry;
    // A record from the journal is written only if a file holding it could be: noise read as a
    // record names no item of some list.
    const config_file::Meaning meaning = config_file::MeaningOfRecord(*entry.record);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        return UsageError{"entry " + a.entryId +
                          " holds a record that cannot be written: as a file, its " +
                          refused->text + "; nothing was sent to any unit"};
    }
    // The job takes its own copies of the record and the entry, because the list they come from
    // ends with this function.
    Job job;
    job.subcommand = Subcommand::Restore;
    job.record = entry.record;
    job.meaning = std::get<config_file::FileMeaning>(meaning);
    job.recordFrom = entry;
    job.toOtherUnit = a.toOtherUnit;
    return job;
}

}  // namespace fancfg::cli
