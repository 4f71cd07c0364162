/*
 * Builds a dialog template at compile time from constants alone, so tests can construct a dialog
 * without the real panel. The ids name the rows of the control table, the fruit names fill both
 * drop-down rows, and the template at the end ties the table to a caption and a size of 200 by 115
 * dialog units. Tests find controls by these ids and rely on the states and list lengths set here.
 */
#pragma once
// A small template with one control of every kind, for the operation and routing tests.

#include <array>
#include <string_view>

#include "panel_core/dialog_table.h"

namespace fancfg::platform::testing {

// Ids 10 to 19 each belong to one row of the table; keep them distinct, since tests look controls
// up by id.
inline constexpr int kEditable = 10;
inline constexpr int kDropList = 11;
inline constexpr int kPress = 12;
inline constexpr int kTick = 13;
inline constexpr int kSlider = 14;
inline constexpr int kLabel = 15;
inline constexpr int kResult = 16;
inline constexpr int kGroup = 17;
inline constexpr int kHiddenButton = 18;
inline constexpr int kDisabledButton = 19;

// Not in alphabetical order: avocado would sort before Banana with or without regard to case. The
// routing test needs index 3 to exist.
inline constexpr std::array<std::string_view, 4> kFruit{"Apple", "apricot", "Banana", "avocado"};

// Ten rows with ids and a picture without one make 11. Values go by position: id, kind, caption,
// items, x, y, cx, cy, visible, enabled, widening, member. Swapping two numbers or the two flags
// still compiles.
inline constexpr std::array<panel_core::ControlSpec, 11> kSampleControls{{
    {panel_core::kNoId, panel_core::ControlKind::Picture, "", {}, 150, 2, 40, 10, true, true, panel_core::Widening::Stays, ""},
    {kEditable, panel_core::ControlKind::EditableDropDown, "", kFruit, 10, 10, 60, 60, true, true,
     panel_core::Widening::Stays, "edit"},
    {kDropList, panel_core::ControlKind::DropDownList, "", kFruit, 10, 30, 60, 60, true, true, panel_core::Widening::Stays,
     "list"},
    {kPress,
     panel_core::ControlKind::PushButton,
     "Press",
     {},
     80,
     10,
     50,
     14,
     true,
     true,
     panel_core::Widening::Moves,
     "press"},
    {kTick,
     panel_core::ControlKind::AutoCheckBox,
     "Tick",
     {},
     80,
     30,
     50,
     10,
     true,
     true,
     panel_core::Widening::Moves,
     "tick"},
    {kSlider,
     panel_core::ControlKind::Trackbar,
     "",
     {},
     10,
     50,
     100,
     27,
     true,
     true,
     panel_core::Widening::Stays,
     "slider"},
    {kLabel, panel_core::ControlKind::TextLeft, "Label", {}, 120, 50, 40, 8, true, true, panel_core::Widening::Stays, ""},
    {kResult,
     panel_core::ControlKind::TextCentredBordered,
     "",
     {},
     120,
     62,
     40,
     11,
     true,
     true,
     panel_core::Widening::Stays,
     ""},
    {kGroup,
     panel_core::ControlKind::GroupBox,
     "Group",
     {},
     5,
     2,
     190,
     90,
     true,
     true,
     panel_core::Widening::Stretches,
     ""},
    {kHiddenButton,
     panel_core::ControlKind::PushButton,
     "Hidden",
     {},
     80,
     95,
     50,
     14,
     false,
     false,
     panel_core::Widening::Stays,
     ""},
    {kDisabledButton,
     panel_core::ControlKind::PushButton,
     "Off",
     {},
     140,
     95,
     50,
     14,
     true,
     false,
     panel_core::Widening::Stays,
     ""},
}};

// The lowest controls end at 95 + 14 = 109 units, inside the height of 115.
inline constexpr panel_core::DialogSpec kSampleTemplate{"Sample", 200, 115, kSampleControls};

}  // namespace fancfg::platform::testing
