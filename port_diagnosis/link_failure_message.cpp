#include "port_diagnosis/link_failure_message.h"

namespace fancfg::port_diagnosis {

LinkFailureMessage WordLinkFailure(const serial::LinkFailure& failure,
                                   const OpenFailureExplainer& explain) {
    using Kind = serial::LinkFailureKind;
    switch (failure.kind) {
        case Kind::OpenFailed: {
            // Refused line settings have their own message; the cause and fix go below it all
            // the same (a serial server may need an option of its own before it sets its line).
            const std::string_view text = failure.open.step == serial::OpenStep::LineSettings
                                              ? kMsgSetConfigurationFailed
                                              : kMsgGetConfigurationFailed;
            return {text, explain ? explain(failure.open) : std::string()};
        }
        case Kind::WriteFailed:
            return {kMsgWriteFailed, {}};
        case Kind::CloseFailed:
            return {kMsgCloseFailed, {}};
        case Kind::LinkLost:
            return {kMsgReadFailed, std::string(kExplainLinkLost)};
    }
    return {kMsgReadFailed, {}};
}

}  // namespace fancfg::port_diagnosis
