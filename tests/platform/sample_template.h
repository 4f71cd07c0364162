/*
 * Describes a whole dialog at compile time: the identifiers name the controls, the control array
 * gives each its kind, text, place and starting state, and the dialog description joins that array
 * to an overall size. The picture has no identifier of its own, so tests cannot look it up by one.
 */
#pragma once
// A small template with one control of every kind, for the operation and routing tests.

#include <array>
#include <string_view>

#include "platform/dialog_template.h"

namespace fancfg::platform::testing {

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

// Neither sorted nor in one case: avocado follows Banana, and three entries begin with a or A. A
// list that sorted its entries would show another order.
inline constexpr std::array<std::string_view, 4> kFruit{"Apple", "apricot", "Banana", "avocado"};

// Places and sizes are in dialog units. The lists carry their dropped-down height, so 10 to 70 and
// 30 to 90 overlap here although each closed list is one line high. Keep the count in step with
// the entries: one too few leaves a default entry at the end.
inline constexpr std::array<ControlSpec, 11> kSampleControls{{
    {kNoId, ControlKind::Picture, "", {}, 150, 2, 40, 10, true, true, Widening::Stays, ""},
    {kEditable, ControlKind::EditableDropDown, "", kFruit, 10, 10, 60, 60, true, true,
     Widening::Stays, "edit"},
    {kDropList, ControlKind::DropDownList, "", kFruit, 10, 30, 60, 60, true, true, Widening::Stays,
     "list"},
    {kPress,
     ControlKind::PushButton,
     "Press",
     {},
     80,
     10,
     50,
     14,
     true,
     true,
     Widening::Moves,
     "press"},
    {kTick,
     ControlKind::AutoCheckBox,
     "Tick",
     {},
     80,
     30,
     50,
     10,
     true,
     true,
     Widening::Moves,
     "tick"},
    {kSlider,
     ControlKind::Trackbar,
     "",
     {},
     10,
     50,
     100,
     27,
     true,
     true,
     Widening::Stays,
     "slider"},
    {kLabel, ControlKind::TextLeft, "Label", {}, 120, 50, 40, 8, true, true, Widening::Stays, ""},
    {kResult,
     ControlKind::TextCentredBordered,
     "",
     {},
     120,
     62,
     40,
     11,
     true,
     true,
     Widening::Stays,
     ""},
    {kGroup,
     ControlKind::GroupBox,
     "Group",
     {},
     5,
     2,
     190,
     90,
     true,
     true,
     Widening::Stretches,
     ""},
    {kHiddenButton,
     ControlKind::PushButton,
     "Hidden",
     {},
     80,
     95,
     50,
     14,
     false,
     false,
     Widening::Stays,
     ""},
    {kDisabledButton,
     ControlKind::PushButton,
     "Off",
     {},
     140,
     95,
     50,
     14,
     true,
     false,
     Widening::Stays,
     ""},
}};

// The size encloses every control: the lowest buttons end at 95 + 14 = 109 of 115, the group box
// at 5 + 190 = 195 of 200.
inline constexpr DialogSpec kSampleTemplate{"Sample", 200, 115, kSampleControls};

}  // namespace fancfg::platform::testing
