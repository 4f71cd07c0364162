#pragma once
// A dialog described as data: every control with its id, kind, caption or items, rectangle in
// dialog units, initial state and widening rule. Controls are created in table order, which is
// also the tab order.

#include <span>
#include <string_view>

namespace fancfg::panel_core {

inline constexpr int kNoId = -1;

enum class ControlKind {
    Picture,           // shows the banner image
    EditableDropDown,  // combo box whose edit field accepts typing
    DropDownList,      // combo box that only offers its list
    PushButton,
    AutoCheckBox,
    Trackbar,  // ticks both sides, static edge
    TextLeft,
    TextLeftNoWrap,
    TextCentredBordered,  // every result box
    GroupBox,
};

enum class Widening { Stays, Moves, Stretches };

struct ControlSpec {
    int id;  // kNoId for controls nobody addresses
    ControlKind kind;
    std::string_view caption;
    std::span<const std::string_view> items;
    int x, y, cx, cy;  // dialog units; cy of a combo box is its dropped-down height
    bool visible;
    bool enabled;
    Widening widening;
    std::string_view member;  // the bound member of the dialog class, for documentation and tests
};

struct DialogSpec {
    std::string_view caption;
    int cx, cy;  // dialog units
    std::span<const ControlSpec> controls;
};

}  // namespace fancfg::panel_core
