#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel_core/port_box.h"
#include "win32_view/dialog.h"

namespace fancfg::win32_view {

// The port box of the core's port list on Win32, over the dialog's editable combo box. The
// items' tips show while the pointer rests on an item of the dropped-down list, the box's own
// tip while it rests on the box. Made after the dialog's window and gone before it.
class Win32PortBox final : public panel_core::PortBox {
  public:
    Win32PortBox(Dialog& dialog, int id);
    ~Win32PortBox() override;
    Win32PortBox(const Win32PortBox&) = delete;
    Win32PortBox& operator=(const Win32PortBox&) = delete;

    int ItemCount() const override;
    std::string ItemText(int index) const override;
    std::string Text() const override;
    void SetItemTip(int index, std::string_view tip) override;
    void SetTip(std::string_view tip) override;
    void ReplaceItemsFrom(int first, std::span<const panel_core::PortBoxItem> items) override;
    void WatchText(std::function<void()> changed) override;
    void AfterFirstPaint(std::function<void()> work) override;

    // The tip of item `index`; empty when it has none.
    std::string ItemTip(int index) const;
    // The box's own tip.
    const std::string& Tip() const { return tip_; }
    HWND TipWindow() const { return tips_; }

  private:
    static LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    void ShowTipOfItemAt(LPARAM point);
    void SetToolText(HWND tool, const std::string& text) const;

    Dialog& dialog_;
    HWND box_;
    HWND edit_;
    HWND list_;
    HWND tips_ = nullptr;
    std::string tip_;
    // One tip per item, in the items' order.
    std::vector<std::string> itemTips_;
    // The item whose tip the dropped-down list's tool shows; -1: none.
    int tippedItem_ = -1;
    std::function<void()> changed_;
    // While the edit part's text is being set: its change is told once, when it is done.
    bool settingText_ = false;
};

}  // namespace fancfg::win32_view
