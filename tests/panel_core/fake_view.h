#pragma once
// A view of the panel core that only holds what the core told each control, by id, so that the
// core's rules can be checked without Qt. It knows the controls it was given; addressing any
// other, or asking a control of the panel's template what its kind cannot tell (a check box's
// selection, a list's check), is the programming error a real view asserts on, here an exception
// the test reports.

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/control_view.h"
#include "panel_core/dialog_template.h"

namespace fancfg::panel_core::testing {

struct FakeControl {
    bool enabled = true;
    std::string text;
    std::vector<std::string> items;
    int selected = -1;
    bool checked = false;
    int low = 0;
    int high = 100;
    int pos = 0;
    bool muted = false;
    std::string toolTip;
    friend bool operator==(const FakeControl&, const FakeControl&) = default;
};

class FakeView final : public ControlView {
  public:
    explicit FakeView(const std::vector<int>& ids) {
        for (const int id : ids) {
            controls_[id];
        }
    }

    const FakeControl& At(int id) const { return Find(id); }

    void EnableControl(int id, bool enable) override { Find(id).enabled = enable; }
    bool IsControlEnabled(int id) const override { return Find(id).enabled; }
    void SetText(int id, std::string_view text) override { Find(id).text = text; }
    std::string GetText(int id) const override { return Find(id).text; }
    void SelectIndex(int id, int index) override {
        FakeControl& control = Find(id, Kind::List);
        control.selected = index >= 0 && index < Count(control) ? index : -1;
    }
    int SelectedIndex(int id) const override { return Find(id, Kind::List).selected; }
    int ItemCount(int id) const override { return Count(Find(id, Kind::List)); }
    std::string ItemText(int id, int index) const override {
        const FakeControl& control = Find(id, Kind::List);
        return index >= 0 && index < Count(control) ? control.items[static_cast<std::size_t>(index)]
                                                    : std::string();
    }
    void ResetList(int id) override {
        FakeControl& control = Find(id, Kind::List);
        control.items.clear();
        control.selected = -1;
    }
    void AddItem(int id, std::string_view text) override {
        Find(id, Kind::List).items.emplace_back(text);
    }
    void SetChecked(int id, bool checked) override { Find(id, Kind::CheckBox).checked = checked; }
    bool IsChecked(int id) const override { return Find(id, Kind::CheckBox).checked; }
    void SetTrackbarRange(int id, int low, int high) override {
        FakeControl& control = Find(id);
        control.low = low;
        control.high = high;
        control.pos = std::clamp(control.pos, low, high);
    }
    void SetTrackbarPos(int id, int pos) override {
        FakeControl& control = Find(id);
        control.pos = std::clamp(pos, control.low, control.high);
    }
    int TrackbarPos(int id) const override { return Find(id).pos; }
    int TrackbarMin(int id) const override { return Find(id).low; }
    int TrackbarMax(int id) const override { return Find(id).high; }
    void SetControlMuted(int id, bool muted, std::string_view toolTip) override {
        const auto found = controls_.find(id);
        if (found == controls_.end()) {
            return;  // as the real view does: a control it does not have has no look
        }
        found->second.muted = muted;
        found->second.toolTip = muted ? std::string(toolTip) : std::string();
    }
    bool IsControlMuted(int id) const override {
        const auto found = controls_.find(id);
        return found != controls_.end() && found->second.muted;
    }

  private:
    enum class Kind { List, CheckBox };
    // Of a control the template has, whether it is of that kind; any other control the test named
    // may be of any.
    static bool OfKind(int id, Kind kind) {
        for (const ControlSpec& control : PanelTemplate().controls) {
            if (control.id == id) {
                const bool list = control.kind == ControlKind::DropDownList ||
                                  control.kind == ControlKind::EditableDropDown;
                return kind == Kind::List ? list : control.kind == ControlKind::AutoCheckBox;
            }
        }
        return true;
    }
    FakeControl& Find(int id, Kind kind) {
        if (!OfKind(id, kind)) {
            throw std::logic_error("control " + std::to_string(id) + " is not of that kind");
        }
        return Find(id);
    }
    const FakeControl& Find(int id, Kind kind) const {
        if (!OfKind(id, kind)) {
            throw std::logic_error("control " + std::to_string(id) + " is not of that kind");
        }
        return Find(id);
    }
    static int Count(const FakeControl& control) { return static_cast<int>(control.items.size()); }
    FakeControl& Find(int id) { return controls_.at(id); }
    const FakeControl& Find(int id) const { return controls_.at(id); }

    std::map<int, FakeControl> controls_;
};

}  // namespace fancfg::panel_core::testing
