#pragma once

#include <string_view>

class QWidget;

namespace fancfg::platform {

// Shows a control's value as tentative, at a glance and without moving anything: its text in
// italics and in a quiet tint of the palette's link colour, as light or dark as the palette's
// placeholder text where that stays readable (at least 4.5:1 on every shade of its background a
// style paints) and otherwise nearer the ordinary text; its hue and lightness keep it clearly
// apart from a disabled control's grey. A tool tip says why. A disabled control still looks
// disabled. A list's dropped-down items keep the ordinary look: they are choices, not the value
// in doubt. Unmuting gives the control back its ordinary look and no tool tip.
void SetMuted(QWidget& control, bool muted, std::string_view toolTip = {});
bool IsMuted(const QWidget& control);

}  // namespace fancfg::platform
