#pragma once

#include "panel_core/dialog_template.h"
#include "win32_view/dialog.h"

namespace fancfg::app_win32 {

// The panel as fancfg.exe shows it before the core's panel class hosts the view: the template's
// controls in their initial state. The user's actions reach OnControlEvent and find no handler;
// Escape and the close box end the program, since no output can be driven.
class TemplatePanel final : public win32_view::Dialog {
  public:
    TemplatePanel() : Dialog(panel_core::PanelTemplate()) {}

  protected:
    void OnControlEvent(int /*id*/, panel_core::ControlEvent /*event*/) override {}
};

}  // namespace fancfg::app_win32
