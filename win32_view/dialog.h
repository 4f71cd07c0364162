#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "panel_core/control_event.h"
#include "panel_core/control_view.h"
#include "panel_core/dialog_table.h"
#include "win32_view/shortcuts.h"

namespace fancfg::win32_view {

// The panel's window on Win32: a dialog the dialog manager builds from a panel_core::DialogSpec
// (win32_view/dialog_template_builder.h), with the core's operations on its controls by id. Only
// the user's own actions reach OnControlEvent; a program's change of a selection, check state
// or position never does. Addressing an id the template does not have, or an operation the
// control's kind does not support, is a programming error and asserts.
class Dialog : public panel_core::ControlView {
  public:
    explicit Dialog(const panel_core::DialogSpec& dialogTemplate);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Makes the window (not shown yet) and runs OnInitDialog. Throws when the dialog manager
    // refuses the template.
    void Create();
    // Shows the window and runs its messages (shortcuts, dialog keys) until EndRun; creates it
    // first when nobody has. The value given to EndRun.
    int DoModal();
    void EndRun(int result);
    bool Running() const;

    // --- control operations (the core's view of the controls) ---
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) const override;
    void SetText(int id, std::string_view text) override;
    std::string GetText(int id) const override;
    void SelectIndex(int id, int index) override;
    int SelectedIndex(int id) const override;
    int ItemCount(int id) const override;
    std::string ItemText(int id, int index) const override;
    void ResetList(int id) override;
    void AddItem(int id, std::string_view text) override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override;
    void SetTrackbarRange(int id, int low, int high) override;
    void SetTrackbarPos(int id, int pos) override;
    int TrackbarPos(int id) const override;
    int TrackbarMin(int id) const override;
    int TrackbarMax(int id) const override;
    // Italics in the system's link colour, and a tool tip that says why.
    void SetControlMuted(int id, bool muted, std::string_view toolTip) override;
    bool IsControlMuted(int id) const override;

    HWND Window() const;
    HWND Control(int id) const;
    // The control of a row of the template (table order), also for controls without an id.
    HWND ControlAt(std::size_t row) const;
    // The tool tip window of the muted look.
    HWND ToolTips() const;
    // Pixels per 4 horizontal and 8 vertical dialog units of the dialog's font.
    SIZE BaseUnits() const;
    const panel_core::DialogSpec& Template() const;
    // The menu the background's right click shows (owned by the caller), for tests.
    HMENU MakeBackgroundMenu() const;

    // Runs `work` once, from the message loop after the window has first been painted (at once
    // after that, from the loop too), unless the window goes first; a window never painted
    // never runs it.
    void AfterFirstPaint(std::function<void()> work);
    // Goes on carrying out what reaches this thread (posted work, timers, paints, sent
    // messages) but not the user's input, which waits in the queue, until `done` holds or
    // `deadline` has passed.
    void WaitProcessingEvents(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline);

  protected:
    // Called once, after the controls exist and before the dialog is shown.
    virtual void OnInitDialog() {}
    // Enter: does nothing unless overridden.
    virtual void OnOK() {}
    // Escape, close box, window menu Close: ends the run.
    virtual void OnCancel();
    // Routing: the dialog class looks the event up in its own table.
    virtual void OnControlEvent(int id, panel_core::ControlEvent event) = 0;
    // Ctrl+L, Ctrl+D, Ctrl+H and the background menu's entries.
    virtual void OnWindowCommand(WindowCommand /*command*/) {}
    // Whether the background menu offers the command now (a greyed entry otherwise).
    virtual bool IsWindowCommandAvailable(WindowCommand /*command*/) const { return true; }
    // A serial port came or went (the system's WM_DEVICECHANGE news of a port, which every
    // top-level window is told): the port list is to be read again.
    virtual void OnPortsChanged() {}
    // A message of the run's loop for another window of this thread (the panel's own windows
    // beside the dialog): true when the host has handled it (its dialog keys, say).
    virtual bool TakeOtherWindowsMessage(MSG& /*message*/) { return false; }

  private:
    struct Impl;
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void InitControls();
    void HandleCommand(WPARAM wParam, LPARAM lParam);
    void ShowBackgroundMenu(HWND clicked, LPARAM screenPoint);

    std::unique_ptr<Impl> impl_;
};

}  // namespace fancfg::win32_view
