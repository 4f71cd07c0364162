/*
 * Checks and pads the firmware text and builds the state a simulated controller starts with.
 * DefaultState passes its text through FirmwareReplyText, so a bad one throws before any state
 * exists.
 */
#include "sim/controller_state.h"

#include <algorithm>
#include <stdexcept>

namespace fancfg::sim {

bool IsValidFirmwareText(std::string_view text) {
    return !text.empty() && text.size() <= kFirmwareLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string FirmwareReplyText(std::string_view text) {
    if (!IsValidFirmwareText(text)) {
        throw std::invalid_argument("firmware text must be 1 to 5 printable ASCII characters");
    }
    std::string padded(text);
    // Pads with blanks at the end: "FW1" becomes "FW1" and two blanks.
    padded.resize(kFirmwareLength, ' ');
    return padded;
}

ControllerState DefaultState(std::string_view firmware) {
    return ControllerState{DefaultRecord(), FirmwareReplyText(firmware), Outputs{}};
}

}  // namespace fancfg::sim
