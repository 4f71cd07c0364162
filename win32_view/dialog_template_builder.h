#pragma once
// The panel's window as the Win32 dialog manager takes it: a DLGTEMPLATEEX made in memory from a
// panel_core::DialogSpec, so that the Win32 view and the Qt view are built from the one table.

#include <cstddef>
#include <vector>

#include "panel_core/dialog_table.h"

namespace fancfg::win32_view {

// The typeface and point size of every dialog of the panel (DS_SHELLFONT: the system's own
// dialog face for "MS Shell Dlg").
inline constexpr wchar_t kDialogFace[] = L"MS Shell Dlg";
inline constexpr int kDialogPointSize = 8;

// Frames and the banner lie beneath the texts, the texts beneath the rest; each control clips
// its siblings, so a note under a list or the Motor Speed frame inside Testing never paints over
// what lies above it. Tab stops keep the table's order among themselves.
enum class Layer { Frame = 0, Text = 1, Control = 2 };
Layer LayerOf(panel_core::ControlKind kind);

// The rows of the table in the order the dialog manager creates them: the topmost layer first
// (the dialog manager puts each control it creates beneath the ones before it), table order
// within a layer. Creation order is also the order Tab walks.
std::vector<std::size_t> CreationOrder(const panel_core::DialogSpec& spec);

// A plain text wraps where its rectangle has room for a second line (a line of the dialog's
// font is 8 vertical dialog units); a one-line text keeps its line whole rather than losing its
// tail to an invisible second line.
inline constexpr int kTwoLines = 16;
bool WrapsText(const panel_core::ControlSpec& control);

// Plain texts draw only their letters, over whatever lies beneath them, and never hide the
// letters of a text they overlap (WS_EX_TRANSPARENT keeps them out of their siblings' clipping),
// as the template's labels and the notes after them overlap; the controls above them still clip
// them.
bool IsPlainText(panel_core::ControlKind kind);
inline constexpr unsigned long kPlainTextExStyle = 0x00000020L;  // WS_EX_TRANSPARENT

// The predefined class and the style of each kind of control (WS_CHILD and the layer's
// WS_CLIPSIBLINGS included; WS_VISIBLE and WS_DISABLED as the control's row says).
struct ItemClass {
    const wchar_t* name;  // a window class name
    unsigned long style;
    unsigned long exStyle;
};
ItemClass ItemClassOf(const panel_core::ControlSpec& control);

// The whole DLGTEMPLATEEX (DWORD-aligned), with the dialog's own style, font and caption and
// every control of the table in creation order.
std::vector<unsigned long> BuildDialogTemplate(const panel_core::DialogSpec& spec);

}  // namespace fancfg::win32_view
