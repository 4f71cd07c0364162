// Quitting while the outputs are driven: the relay and the motor keep doing what the panel last
// told them after the panel is gone, so the technician confirms first.

#include <string_view>

#include "panel/dravix_dlg.h"

namespace fancfg::panel {
namespace {

// The question naming what applies; empty when nothing is driven.
constexpr std::string_view QuitQuestion(bool relayOn, bool motorOnSlider) {
    if (relayOn && motorOnSlider) {
        return "The aux relay is on and the motor runs at the slider's speed. Quit anyway?";
    }
    if (relayOn) {
        return "The aux relay is on. Quit anyway?";
    }
    if (motorOnSlider) {
        return "The motor runs at the slider's speed. Quit anyway?";
    }
    return {};
}

}  // namespace

void CDravixDlg::OnCancel() {
    const bool open = m_portOpen != 0;
    const std::string_view question =
        QuitQuestion(open && m_auxRelayOnSent != 0, open && m_sliderDrivesMotor != 0);
    if (!question.empty() && !messages_.AskYesNo(question)) {
        return;
    }
    Dialog::OnCancel();
}

}  // namespace fancfg::panel
