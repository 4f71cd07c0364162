/*
 * Keeps a copy of what each row's selector shows beside the view that draws it. Writes go to the
 * view first and then into the copy; reads of a row come from the copy alone, and a control of no
 * row is answered by the view. TakeChoice is the one path from the view back into the copy, so
 * until it runs after a user's change, reads still give the old choice. The kept selection is
 * either -1 or the index of a kept item.
 */
#include "panel_core/shown_rows.h"

#include <cstddef>

#include "panel_core/dialog_template.h"
#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core {

ShownRows::ShownRows(ControlView& view) : view_(view) {
    // A template's items are offered, not chosen.
    for (const ControlSpec& control : PanelTemplate().controls) {
        // Only the items are copied; the selection stays at -1 until SelectIndex or TakeChoice
        // sets it.
        if (Shown* row = Find(control.id)) {
            row->items.assign(control.items.begin(), control.items.end());
        }
    }
}

namespace {

// A row's selector is a list or a check box, as the template makes it; a view is asked only what
// its kind of control can tell.
bool IsCheckBox(int id) {
    for (const ControlSpec& control : PanelTemplate().controls) {
        if (control.id == id) {
            return control.kind == ControlKind::AutoCheckBox;
        }
    }
    // An id the template lacks is treated as a list.
    return false;
}

}  // namespace

ShownRows::Shown* ShownRows::Find(int id) {
    const ParameterBinding* binding = BindingOfSelector(id);
    // The binding's byte is the index into rows_, so each must lie below the array's size. The
    // pointer refers into this object.
    return binding != nullptr ? &rows_[static_cast<std::size_t>(binding->byte)] : nullptr;
}

const ShownRows::Shown* ShownRows::Find(int id) const {
    const ParameterBinding* binding = BindingOfSelector(id);
    return binding != nullptr ? &rows_[static_cast<std::size_t>(binding->byte)] : nullptr;
}

void ShownRows::TakeChoice(int selector) {
    Shown* row = Find(selector);
    if (row == nullptr) {
        return;
    }
    if (IsCheckBox(selector)) {
        // A check box has no selection to ask for, so the kept one is left alone.
        row->checked = view_.IsChecked(selector);
        return;
    }
    const int selected = view_.SelectedIndex(selector);
    // The view's answer is checked against the kept items: with three items 0 to 2 are taken,
    // while 3 or a negative index becomes -1.
    row->selected = selected >= 0 && selected < static_cast<int>(row->items.size()) ? selected : -1;
}

void ShownRows::SelectIndex(int id, int index) {
    // The view gets the index as given; only the copy is limited to its items.
    view_.SelectIndex(id, index);
    if (Shown* row = Find(id)) {
        row->selected = index >= 0 && index < static_cast<int>(row->items.size()) ? index : -1;
    }
}

int ShownRows::SelectedIndex(int id) const {
    const Shown* row = Find(id);
    return row != nullptr ? row->selected : view_.SelectedIndex(id);
}

int ShownRows::ItemCount(int id) const {
    const Shown* row = Find(id);
    return row != nullptr ? static_cast<int>(row->items.size()) : view_.ItemCount(id);
}

std::string ShownRows::ItemText(int id, int index) const {
    const Shown* row = Find(id);
    if (row == nullptr) {
        return view_.ItemText(id, index);
    }
    // An index outside the kept items, such as the -1 of no selection, gives an empty text.
    return index >= 0 && index < static_cast<int>(row->items.size())
               ? row->items[static_cast<std::size_t>(index)]
               : std::string();
}

void ShownRows::ResetList(int id) {
    view_.ResetList(id);
    if (Shown* row = Find(id)) {
        row->items.clear();
        // Without this the old index would point past the emptied list.
        row->selected = -1;
    }
}

void ShownRows::AddItem(int id, std::string_view text) {
    view_.AddItem(id, text);  // adding an item never selects anything
    if (Shown* row = Find(id)) {
        row->items.emplace_back(text);
    }
}

void ShownRows::SetChecked(int id, bool checked) {
    view_.SetChecked(id, checked);
    if (Shown* row = Find(id)) {
        row->checked = checked;
    }
}

bool ShownRows::IsChecked(int id) const {
    const Shown* row = Find(id);
    return row != nullptr ? row->checked : view_.IsChecked(id);
}

}  // namespace fancfg::panel_core
