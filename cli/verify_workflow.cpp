/*
 * Compares the unit's record with the wanted one built on that same reading, so a parameter the
 * file leaves out takes the unit's own value.
 */
#include "cli/unit_workflows.h"

namespace fancfg::cli {

void VerifyWorkflow(UnitSession& session) {
    const auto current = ReadRecorded(session);
    if (!current) {
        return;
    }
    UnitReport& report = session.report();
    report.differences = CompareRecords(WantedRecord(session, *current), *current);
    if (!report.differences.empty()) {
        session.Fail(Outcome::Mismatch, "the controller does not hold what the file asks for");
    }
}

}  // namespace fancfg::cli
