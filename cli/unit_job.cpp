#include "cli/unit_job.h"

#include <array>

#include "cli/unit_session.h"
#include "cli/unit_workflows.h"

namespace fancfg::cli {
namespace {

// How long a unit lost in the middle of a write is waited for without --wait-for-port: a
// controller that resets, or a cable pulled and pushed back, is back within this.
constexpr std::chrono::milliseconds kComebackWait{10'000};
constexpr std::string_view kRetriedNote = "retried after the port came back";

// What each unit subcommand does, in the order of Subcommand.
struct SubcommandRow {
    Subcommand subcommand;
    void (*workflow)(UnitSession& session);  // null: the firmware request is all
    // Whether it writes a whole configuration: run again when its lost port comes back.
    bool writes = false;
};

constexpr std::array kSubcommandRows{
    SubcommandRow{Subcommand::Firmware, nullptr},
    SubcommandRow{Subcommand::Read, &ReadWorkflow},
    SubcommandRow{Subcommand::Write, &WriteWorkflow, true},
    SubcommandRow{Subcommand::Verify, &VerifyWorkflow},
    SubcommandRow{Subcommand::Get, &GetWorkflow},
    SubcommandRow{Subcommand::Set, &SetWorkflow},
    SubcommandRow{Subcommand::Relay, &RelayWorkflow},
    SubcommandRow{Subcommand::Motor, &MotorWorkflow},
    SubcommandRow{Subcommand::UseSensor, &UseSensorWorkflow},
    SubcommandRow{Subcommand::Restore, &WriteWorkflow, true},
    SubcommandRow{Subcommand::Diff, &DiffWorkflow},
};

consteval bool RowsInOrder() {
    for (std::size_t i = 0; i < kSubcommandRows.size(); ++i) {
        if (static_cast<std::size_t>(kSubcommandRows[i].subcommand) != i) {
            return false;
        }
    }
    return kSubcommandRows.back().subcommand == Subcommand::Diff;
}
static_assert(RowsInOrder(), "each unit subcommand once, in the order of Subcommand");

constexpr std::array<std::string_view, kOutcomeCount> kOutcomeNames{
    "ok", "mismatch", "file-error", "port-error", "no-reply", "journal-error", "unproven"};

const SubcommandRow& RowOf(Subcommand subcommand) {
    return kSubcommandRows[static_cast<std::size_t>(subcommand)];
}

// The unit's firmware is asked for first, so that a unit that does not answer is never
// reported as done.
void Work(UnitSession& session, const SubcommandRow& row) {
    if (session.ReadFirmware() && row.workflow != nullptr) {
        row.workflow(session);
    }
    session.ClosePort();
}

bool SameUnitAsBefore(UnitSession& session, const std::string& firmwareBefore) {
    const UnitReport& report = session.report();
    if (firmwareBefore.empty() || report.firmware == firmwareBefore) {
        return true;
    }
    session.Fail(Outcome::PortError, "another controller came back on the port (firmware " +
                                         report.firmware + "; the one lost had " + firmwareBefore +
                                         "): nothing was written to it");
    return false;
}

// The port went away during a write: once it is back, the write runs again from the start
// (a fresh read of the unit, the write and its proof), once.
void RetryAfterComeback(UnitSession& session, const SubcommandRow& row) {
    UnitReport& report = session.report();
    const std::string lost = report.problem;
    const Job& job = session.job();
    const auto wait = job.waitForPort.count() > 0 ? job.waitForPort : kComebackWait;
    report.outcome = Outcome::Ok;
    report.problem.clear();
    report.differences.clear();
    report.notes.clear();
    // The firmware read before the loss stays the row's until the unit answers again.
    const std::string firmwareBefore = report.firmware;
    session.ForgetFirmware();  // the unit that answers next names the entries' firmware
    session.ForgetLinkLoss();
    if (!session.OpenPort(wait, lost)) {
        return;
    }
    report.retried = std::string(kRetriedNote) + " (" + lost + ")";
    report.notes.push_back(report.retried);
    // Only the unit that was lost is written again: another one on the port hears nothing
    // after its firmware is asked.
    if (session.ReadFirmware() && SameUnitAsBefore(session, firmwareBefore)) {
        row.workflow(session);
    }
    session.ClosePort();
    if (report.outcome != Outcome::Ok) {
        report.problem = std::string(kRetriedNote) + ": " + report.problem;
    }
}

}  // namespace

std::string_view OutcomeName(Outcome outcome) {
    return kOutcomeNames[static_cast<std::size_t>(outcome)];
}

UnitReport RunUnit(const Job& job, const std::string& port, const std::string& device,
                   const ExchangeSettings& settings, const ProgressSink& progress,
                   LineObserver* observer) {
    UnitReport report;
    report.port = port;
    report.device = device;
    UnitSession session(job, report, settings, progress, observer);
    if (!session.OpenPort(job.waitForPort)) {
        return report;
    }
    const SubcommandRow& row = RowOf(job.subcommand);
    Work(session, row);
    if (session.LinkLost() && row.writes) {
        RetryAfterComeback(session, row);
    }
    // However the retry ended, a write that went out and was never read back is not a port's
    // failure alone: the unit may hold it.
    if (session.WriteIsUnproven() && report.outcome != Outcome::Unproven) {
        session.WriteUnproven(std::string(report.problem));
    }
    return report;
}

}  // namespace fancfg::cli
