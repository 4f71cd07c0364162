/*
 * Pairs a view with a control id and forwards each call to the view with that id filled in. Copies
 * are cheap and name the same control; the view must outlive them.
 */
#pragma once
// Light wrappers that name one control of a view, so that handlers read as operations on the
// control they concern (m_cboPort.SelectIndex(0)). They hold no state of their own.

#include <string>
#include <string_view>

#include "panel_core/control_view.h"

namespace fancfg::panel_core {

class ControlRef {
  public:
    // Nothing is checked here: a wrong id shows only when a call reaches the view.
    ControlRef(ControlView& dialog, int id) : dialog_(&dialog), id_(id) {}
    int Id() const { return id_; }
    void Enable(bool enable = true) const { dialog_->EnableControl(id_, enable); }
    bool IsEnabled() const { return dialog_->IsControlEnabled(id_); }
    void SetText(std::string_view text) const { dialog_->SetText(id_, text); }
    std::string GetText() const { return dialog_->GetText(id_); }

  protected:
    ControlView* dialog_;
    int id_;
};

// The inherited constructors keep the public access they have in ControlRef, though the using line
// stands in a private section.
class StaticText : public ControlRef {
    using ControlRef::ControlRef;
};

// Serves push buttons and check boxes alike; the check calls suit only the latter.
class Button : public ControlRef {
  public:
    using ControlRef::ControlRef;
    void SetCheck(bool checked) const { dialog_->SetChecked(id_, checked); }
    bool GetCheck() const { return dialog_->IsChecked(id_); }
};

class ComboBox : public ControlRef {
  public:
    using ControlRef::ControlRef;
    void SelectIndex(int index) const { dialog_->SelectIndex(id_, index); }
    int SelectedIndex() const { return dialog_->SelectedIndex(id_); }
    int ItemCount() const { return dialog_->ItemCount(id_); }
    std::string ItemText(int index) const { return dialog_->ItemText(id_, index); }
    void Reset() const { dialog_->ResetList(id_); }
    void AddItem(std::string_view text) const { dialog_->AddItem(id_, text); }
    template <typename Items>
    void Fill(const Items& items) const {
        // Emptying the list first makes a second Fill replace the items instead of appending to
        // them.
        Reset();
        for (const auto& item : items) {
            AddItem(item);
        }
    }
};

class Trackbar : public ControlRef {
  public:
    using ControlRef::ControlRef;
    void SetRange(int low, int high) const { dialog_->SetTrackbarRange(id_, low, high); }
    // Set the range first: with a range of 0 to 50, position 80 ends up as 50.
    void SetPos(int pos) const { dialog_->SetTrackbarPos(id_, pos); }
    int GetPos() const { return dialog_->TrackbarPos(id_); }
};

}  // namespace fancfg::panel_core
