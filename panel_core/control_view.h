#pragma once

#include <string>
#include <string_view>

namespace fancfg::panel_core {

// The controls of the panel as its core sees them: addressed by id, holding text, list items and
// a selection, a check state, a trackbar position, enabled or not, muted (tentative) or not. The
// core decides what they show; a view only draws it and reports the user's actions. Addressing
// an id the view does not have, or an operation the control's kind does not support, is a
// programming error.
class ControlView {
  public:
    virtual void EnableControl(int id, bool enable) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    // Caption, static text or a list's edit text.
    virtual void SetText(int id, std::string_view text) = 0;
    virtual std::string GetText(int id) const = 0;
    // Lists. An index that names no item leaves the list without a selection.
    virtual void SelectIndex(int id, int index) = 0;
    virtual int SelectedIndex(int id) const = 0;  // -1 when nothing is selected
    virtual int ItemCount(int id) const = 0;
    virtual std::string ItemText(int id, int index) const = 0;  // empty: no such item
    virtual void ResetList(int id) = 0;
    virtual void AddItem(int id, std::string_view text) = 0;
    // Check boxes.
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;
    // Trackbar. Setting a position clamps it into the range.
    virtual void SetTrackbarRange(int id, int low, int high) = 0;
    virtual void SetTrackbarPos(int id, int pos) = 0;
    virtual int TrackbarPos(int id) const = 0;
    virtual int TrackbarMin(int id) const = 0;
    virtual int TrackbarMax(int id) const = 0;
    // A value shown as tentative, with a tool tip that says why; unmuted, the control has its
    // ordinary look and no tip. Ids the view does not have are ignored.
    virtual void SetControlMuted(int id, bool muted, std::string_view toolTip) = 0;
    virtual bool IsControlMuted(int id) const = 0;

  protected:
    ControlView() = default;
    ControlView(const ControlView&) = default;
    ControlView& operator=(const ControlView&) = default;
    ~ControlView() = default;
};

}  // namespace fancfg::panel_core
