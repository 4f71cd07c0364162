/*
 * Reads the unit's configuration, builds the wanted record on it, sends that with Set All and
 * reads it back, repeating while differences remain and the session allows another attempt. The
 * read-back, not the acknowledgement, decides the outcome. A job's watcher is asked before the
 * first write and told the result after the last.
 */
#include "cli/unit_workflows.h"
#include "config_file/file_comparison.h"
#include "config_file/fingerprint.h"
#include "protocol/set_all_check.h"

namespace fancfg::cli {
namespace {

using protocol::ConfigRecord;

// Why a restore's summary names a threshold no list item stands for.
constexpr std::string_view kNotInTheRecord = "not in the record's lists";

// Set All, then Get All to prove it, again while it did not take; the last read-back.
std::optional<ConfigRecord> WriteAndProve(UnitSession& session, const ConfigRecord& wanted) {
    const Job& job = session.job();
    UnitReport& report = session.report();
    for (int attempt = 0;; ++attempt) {
        session.Step(attempt == 0 ? "writing the configuration"
                                  : "writing the configuration again");
        const auto sent = session.SendSetAll(wanted);
        if (sent.status == ExchangeStatus::LinkFailed) {
            // Once the frame has gone out the unit may have changed, so the result is unproven; a
            // frame that never left is a plain port error.
            if (sent.sent) {
                session.WriteUnproven(sent.problem);
            } else {
                session.Fail(Outcome::PortError, "Set All: " + sent.problem);
            }
            return std::nullopt;
        }
        // A missing acknowledgement does not end the attempt, since the read-back below still
        // settles it.
        if (sent.status == ExchangeStatus::Answered && attempt == 0) {
            report.notes.push_back("the controller acknowledged Set All (0x68)");
        }
        auto proof = session.GetAll("reading the configuration back");
        if (!proof) {
            // A fingerprint from an earlier reading could describe a configuration this write has
            // replaced.
            report.fingerprint.clear();
            if (session.LinkLost()) {
                session.WriteUnproven(report.problem);
            }
            return std::nullopt;
        }
        session.WriteProven();
        report.fingerprint = config_file::Fingerprint(*proof);
        report.differences = CompareRecords(wanted, *proof);
        // The session is asked for another attempt only when something differs. The summary waits
        // for the last attempt: if the first differs and the second matches, the report gets one
        // summary, of the second.
        const bool tryAgain = !report.differences.empty() && session.MayTryAgain(attempt);
        if (!tryAgain) {
            report.notes.push_back(
                protocol::SetAllSummary(wanted, *proof, job.meaning.given,
                                        job.record ? kNotInTheRecord : config_file::kNotInTheFile));
        }
        if (report.differences.empty()) {
            return proof;
        }
        if (!tryAgain) {
            session.Fail(Outcome::Mismatch, "the controller does not hold what was written");
            return proof;
        }
    }
}

}  // namespace

void WriteWorkflow(UnitSession& session) {
    const Job& job = session.job();
    UnitReport& report = session.report();
    const auto current = session.GetAll("reading the configuration");
    if (!current) {
        return;
    }
    if (job.watcher != nullptr && !job.watcher->BeforeWrite(report, *current)) {
        session.Fail(Outcome::JournalError,
                     "the journal cannot record what the unit holds, so nothing was written to "
                     "it (--require-journal)");
        return;
    }
    const ConfigRecord wanted = WantedRecord(session, *current);
    const auto proof = WriteAndProve(session, wanted);
    // Told even when proof is empty, because the write may have reached the unit without being
    // read back.
    if (job.watcher != nullptr) {
        job.watcher->Written(report, wanted, proof);
    }
}

}  // namespace fancfg::cli
