#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "panel_core/control_view.h"
#include "platform/application_icon.h"
#include "panel_core/control_event.h"
#include "panel_core/dialog_table.h"

class QScrollArea;
class QWidget;

namespace fancfg::platform {

// Notifications that reach a dialog's routing table. Only the user's own actions (mouse or
// keyboard) raise them; a program's change of a selection, check state or position never does.
// A modal dialog built from a panel_core::DialogSpec, with operations on its controls addressed by id.
// Addressing an id the template does not have, or an operation the control's kind does not
// support, is a programming error and asserts.
class Dialog : public QDialog, public panel_core::ControlView {
  public:
    explicit Dialog(const panel_core::DialogSpec& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog modally until it is cancelled (Escape, close box, window menu Close).
    int DoModal();
    // Runs OnInitDialog once and gives the focus to the first tab stop unless OnInitDialog chose
    // one. Showing the dialog or DoModal does this when nobody has.
    void InitDialog();

    // --- control operations (the core's view of the controls) ---
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) const override;
    void SetText(int id,
                 std::string_view text) override;  // caption, static text or combo edit text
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
    // The muted look of platform/muted_look.h.
    void SetControlMuted(int id, bool muted, std::string_view toolTip) override;
    bool IsControlMuted(int id) const override;

    QWidget* Control(int id) const;
    // The control of a row of the template (table order), also for controls without an id.
    QWidget* ControlAt(std::size_t row) const;
    // The control's rectangle in dialog units as laid out now (after any widening), for tests.
    QRect ControlRectUnits(int id) const;
    // The pixel size of one horizontal and one vertical dialog unit times 4 and 8 (base units).
    QSize BaseUnits() const;
    const panel_core::DialogSpec& Template() const { return template_; }
    // The scroll area the controls sit in when the screen had less room than the template when
    // the dialog was built; null when they sit on the dialog itself.
    QScrollArea* Scroller() const;

  protected:
    // Called once, after the controls exist and before the dialog is shown.
    virtual void OnInitDialog() {}
    // Enter: does nothing unless overridden.
    virtual void OnOK() {}
    // Escape, close box, window menu Close: ends the modal run.
    virtual void OnCancel();
    // Routing: the dialog class looks the event up in its own table.
    virtual void OnControlEvent(int id, panel_core::ControlEvent event) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Impl;
    void ConnectControl(std::size_t index);
    // Makes the scrolling page the controls go on and sizes the window to `room`.
    QWidget* CreateScrollingPage(QSize room);
    // Puts every control where the template and the widening rule say for the current width.
    void ApplyLayout();

    const panel_core::DialogSpec& template_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fancfg::platform
