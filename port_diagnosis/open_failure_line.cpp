/*
 * Builds the one-line report of a failed open for fancfg-cli: the path, a few words chosen by the
 * failed step, then the cause and fix from ExplainOpenFailure.
 */
#include <string>

#include "port_diagnosis/open_failure.h"
#include "port_diagnosis/link_failure_message.h"

namespace fancfg::port_diagnosis {

std::string OpenFailureLine(const OpenFailure& failure) {
    const std::string& device = failure.path;
    // Appended straight to the path, so each text brings its own leading space or colon:
    // "/dev/ttyUSB0" and " is in use" give "/dev/ttyUSB0 is in use".
    std::string what;
    switch (failure.step) {
        case OpenStep::Open:
            switch (RefusalOf(failure)) {
                case OpenRefusal::Missing:
                    what = " does not exist";
                    break;
                case OpenRefusal::Denied:
                    what = ": permission denied";
                    break;
                case OpenRefusal::InUse:
                    what = " is in use";
                    break;
                // Takes in NoHardware, NotSerial and Other; the cause that follows tells them
                // apart.
                default:
                    what = " could not be opened";
                    break;
            }
            break;
        case OpenStep::TerminalCheck:
            what = " is not a serial port";
            break;
        case OpenStep::Lock:
        case OpenStep::Exclusive:
            what = " is in use";
            break;
        case OpenStep::LineSettings:
            what = ": " + std::string(kMsgSetConfigurationFailed);
            break;
        case OpenStep::Resolve:
            what = ": host not found";
            break;
        case OpenStep::Connect:
            what = ": no connection";
            break;
        case OpenStep::Negotiate:
            what = ": the serial server did not take the connection";
            break;
    }
    // Joined with a space here, where Explanation::Text() would put a line break.
    const auto explanation = ExplainOpenFailure(failure);
    return device + what + ": " + explanation.cause + " " + explanation.fix;
}

}  // namespace fancfg::port_diagnosis
