// get and set: one parameter, by its own codes.

#include "cli/unit_workflows.h"
#include "protocol/commands.h"

namespace fancfg::cli {
namespace {

// Replaces the report's values instead of adding to them, so after several attempts only the
// latest read-back is left.
void Report(UnitReport& report, const ParameterView& view, std::uint8_t value,
            std::uint8_t inputSelection) {
    report.values = {{std::string(Name(view)), ValueText(view, value, inputSelection), value}};
}

}  // namespace

void GetWorkflow(UnitSession& session) {
    const ParameterView& view = *session.job().parameter;
    // The input selection is fetched before the value because ValueText needs both to word it.
    const auto mode = session.InputSelectionFor(view);
    if (!mode) {
        return;
    }
    if (const auto value = session.GetValue(view)) {
        Report(session.report(), view, *value, *mode);
    }
}

// Sent again only after its read-back shows it did not take.
void SetWorkflow(UnitSession& session) {
    const Job& job = session.job();
    UnitReport& report = session.report();
    const ParameterView& view = *job.parameter;
    // A job that reaches this point must name a parameter that has a set code, since both are
    // dereferenced here.
    const std::uint8_t code = *view.setCode;
    const auto mode = session.InputSelectionFor(view);
    if (!mode) {
        return;
    }
    // The loop has no bound of its own. It ends on a failed send, a failed read-back, a matching
    // value, or when MayTryAgain refuses this attempt, counted from 0.
    for (int attempt = 0;; ++attempt) {
        session.Step("setting " + std::string(Name(view)));
        if (!session.SendChecked(
                protocol::CommandFrame::Short(protocol::kNodeAddress, code, job.value),
                "setting")) {
            return;
        }
        const auto value = session.GetValue(view);
        if (!value) {
            return;
        }
        Report(report, view, *value, *mode);
        if (*value == job.value) {
            // An earlier attempt may have left a difference here, which a value that has now taken
            // must not keep.
            report.differences.clear();
            return;
        }
        report.differences = {{std::string(Name(view)), ValueText(view, job.value, *mode),
                               ValueText(view, *value, *mode)}};
        if (!session.MayTryAgain(attempt)) {
            session.Fail(Outcome::Mismatch, "the setting did not take");
            return;
        }
    }
}

}  // namespace fancfg::cli
