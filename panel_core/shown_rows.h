#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/control_view.h"
#include "protocol/parameter_table.h"

namespace fancfg::panel_core {

// The controls as the panel addresses them: every call goes on to the view, and what each
// parameter row's selector shows (its items, its selection, its check) is kept here as well, so
// that what is sent, saved or compared is decided from the panel's own state and never read back
// from a widget. It starts as the template builds the window. The one thing taken from the view
// is the user's own choice, once, by the handler of the event that reports it (TakeChoice).
class ShownRows final : public ControlView {
  public:
    explicit ShownRows(ControlView& view);
    ShownRows(const ShownRows&) = delete;
    ShownRows& operator=(const ShownRows&) = delete;
    ~ShownRows() = default;

    // The user changed a row's selector: its selection (or check) is now the view's.
    void TakeChoice(int selector);

    void EnableControl(int id, bool enable) override { view_.EnableControl(id, enable); }
    bool IsControlEnabled(int id) const override { return view_.IsControlEnabled(id); }
    void SetText(int id, std::string_view text) override { view_.SetText(id, text); }
    std::string GetText(int id) const override { return view_.GetText(id); }
    void SelectIndex(int id, int index) override;
    int SelectedIndex(int id) const override;
    int ItemCount(int id) const override;
    std::string ItemText(int id, int index) const override;
    void ResetList(int id) override;
    void AddItem(int id, std::string_view text) override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override;
    void SetTrackbarRange(int id, int low, int high) override {
        view_.SetTrackbarRange(id, low, high);
    }
    void SetTrackbarPos(int id, int pos) override { view_.SetTrackbarPos(id, pos); }
    int TrackbarPos(int id) const override { return view_.TrackbarPos(id); }
    int TrackbarMin(int id) const override { return view_.TrackbarMin(id); }
    int TrackbarMax(int id) const override { return view_.TrackbarMax(id); }
    void SetControlMuted(int id, bool muted, std::string_view toolTip) override {
        view_.SetControlMuted(id, muted, toolTip);
    }
    bool IsControlMuted(int id) const override { return view_.IsControlMuted(id); }

  private:
    struct Shown {
        std::vector<std::string> items;
        int selected = -1;
        bool checked = false;
    };
    // Null for a control of no parameter row.
    Shown* Find(int id);
    const Shown* Find(int id) const;

    ControlView& view_;
    std::array<Shown, protocol::kParameterCount> rows_{};
};

}  // namespace fancfg::panel_core
