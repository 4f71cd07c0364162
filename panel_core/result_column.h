#pragma once

#include <initializer_list>
#include <string_view>

#include "panel_core/control_view.h"
#include "protocol/config_record.h"

namespace fancfg::panel_core {

// What a result text shows when it has nothing to say.
inline constexpr std::string_view kResultBlank = "       ";

// Blanks the "->" column: the result text of every parameter row but those of `kept`, and the
// firmware version. Whatever the controller said there no longer stands.
void BlankResultColumn(ControlView& view, std::initializer_list<protocol::RecordByte> kept);

}  // namespace fancfg::panel_core
