#pragma once
// The core's accessible names (panel_core/accessible_names.h) on Win32. The dialog manager's
// controls are named by the window system from the text before them in the z-order, which the
// panel's order (frames, then texts, then the rest) does not keep; so each named control answers
// a screen reader's request for its accessible object (WM_GETOBJECT) with the system's own
// object for it, which tells the core's name and description instead of its own.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "panel_core/dialog_table.h"

namespace fancfg::win32_view {

// Names `control` (the template's control `id` of kind `kind`) as the core says, and an editable
// list's edit field with it. Does nothing for a control the core does not name.
void NameForScreenReaders(HWND control, int id, panel_core::ControlKind kind);

}  // namespace fancfg::win32_view
