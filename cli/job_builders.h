#pragma once
// The job each unit subcommand runs, built from its command line before any port is opened, so
// that a bad file, parameter or value stops the run before anything is sent. One builder per
// subcommand; the usage table names them.

#include <variant>

#include "cli/command_context.h"
#include "cli/unit_job.h"
#include "journal/journal.h"

namespace fancfg::cli {

using JobOrRefusal = std::variant<Job, UsageError>;

JobOrRefusal FirmwareJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal ReadJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal WriteJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal VerifyJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal DiffJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal GetJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal SetJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal RelayJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal MotorJob(const Arguments& a, journal::Journal* journal);
JobOrRefusal UseSensorJob(const Arguments& a, journal::Journal* journal);
// The record of a journal entry, written back: refused without a journal.
JobOrRefusal RestoreJob(const Arguments& a, journal::Journal* journal);

}  // namespace fancfg::cli
