#include "win32_view/port_box.h"

#include <commctrl.h>

#include <algorithm>
#include <cassert>
#include <cwctype>
#include <memory>
#include <utility>

#include "win32/wide_text.h"

namespace fancfg::win32_view {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// Room beside the widest name in the dropped-down list: its scroll bar and a margin.
constexpr int kListMargin = 8;

std::wstring WindowTextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring Trimmed(std::wstring text) {
    const auto blank = [](wchar_t c) { return std::iswspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

}  // namespace

Win32PortBox::Win32PortBox(Dialog& dialog, int id) : dialog_(dialog), box_(dialog.Control(id)) {
    assert(box_ != nullptr && "the port box exists once the dialog's window does");
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ::GetComboBoxInfo(box_, &parts);
    edit_ = parts.hwndItem;
    list_ = parts.hwndList;
    ::SendMessageW(box_, CB_SETMINVISIBLE, 16, 0);

    tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              dialog.Window(), nullptr, nullptr, nullptr);
    ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 60 * dialog.BaseUnits().cx);
    for (HWND tool : {box_, edit_, list_}) {
        if (tool == nullptr) {
            continue;
        }
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = dialog.Window();
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    ::SetWindowSubclass(box_, &Win32PortBox::BoxProcedure, kSubclassId,
                        reinterpret_cast<DWORD_PTR>(this));
    if (edit_ != nullptr) {
        ::SetWindowSubclass(edit_, &Win32PortBox::EditProcedure, kSubclassId,
                            reinterpret_cast<DWORD_PTR>(this));
    }
    if (list_ != nullptr) {
        ::SetWindowSubclass(list_, &Win32PortBox::ListProcedure, kSubclassId,
                            reinterpret_cast<DWORD_PTR>(this));
    }
}

Win32PortBox::~Win32PortBox() {
    if (list_ != nullptr && ::IsWindow(list_) != FALSE) {
        ::RemoveWindowSubclass(list_, &Win32PortBox::ListProcedure, kSubclassId);
    }
    if (edit_ != nullptr && ::IsWindow(edit_) != FALSE) {
        ::RemoveWindowSubclass(edit_, &Win32PortBox::EditProcedure, kSubclassId);
    }
    if (::IsWindow(box_) != FALSE) {
        ::RemoveWindowSubclass(box_, &Win32PortBox::BoxProcedure, kSubclassId);
    }
    if (tips_ != nullptr) {
        ::DestroyWindow(tips_);
    }
}

int Win32PortBox::ItemCount() const {
    return static_cast<int>(::SendMessageW(box_, CB_GETCOUNT, 0, 0));
}

std::string Win32PortBox::ItemText(int index) const {
    const LRESULT length = ::SendMessageW(box_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(box_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return win32::Narrow(text);
}

std::string Win32PortBox::Text() const {
    return win32::Narrow(Trimmed(WindowTextOf(box_)));
}

void Win32PortBox::SetItemTip(int index, std::string_view tip) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (itemTips_.size() <= at) {
        itemTips_.resize(at + 1);
    }
    itemTips_[at] = std::string(tip);
    if (tippedItem_ == index) {
        SetToolText(list_, itemTips_[at]);
    }
}

std::string Win32PortBox::ItemTip(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= itemTips_.size()) {
        return {};
    }
    return itemTips_[static_cast<std::size_t>(index)];
}

void Win32PortBox::SetTip(std::string_view tip) {
    tip_ = std::string(tip);
    SetToolText(box_, tip_);
    if (edit_ != nullptr) {
        SetToolText(edit_, tip_);
    }
}

void Win32PortBox::SetToolText(HWND tool, const std::string& text) const {
    if (tool == nullptr) {
        return;
    }
    std::wstring wide = win32::Widen(text);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = dialog_.Window();
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = wide.data();
    ::SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void Win32PortBox::ReplaceItemsFrom(int first, std::span<const panel_core::PortBoxItem> items) {
    const auto picked = static_cast<int>(::SendMessageW(box_, CB_GETCURSEL, 0, 0));
    const std::string pickedName = picked >= 0 ? ItemText(picked) : std::string();
    const std::wstring text = WindowTextOf(box_);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    ::SendMessageW(box_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&selectionStart),
                   reinterpret_cast<LPARAM>(&selectionEnd));

    // What the program does to the box here is no change of the technician's.
    std::function<void()> watching = std::exchange(changed_, nullptr);
    while (ItemCount() > first) {
        ::SendMessageW(box_, CB_DELETESTRING, static_cast<WPARAM>(ItemCount() - 1), 0);
    }
    itemTips_.resize(static_cast<std::size_t>(std::max(first, 0)));
    for (const auto& item : items) {
        ::SendMessageW(box_, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(win32::Widen(item.name).c_str()));
        itemTips_.push_back(item.tip);
    }
    if (picked >= first) {
        int found = -1;
        for (int i = 0; i < ItemCount() && found < 0; ++i) {
            if (ItemText(i) == pickedName) {
                found = i;
            }
        }
        ::SendMessageW(box_, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    if (WindowTextOf(box_) != text) {
        ::SetWindowTextW(box_, text.c_str());
        ::SendMessageW(box_, CB_SETEDITSEL, 0, MAKELPARAM(selectionStart, selectionEnd));
    }
    changed_ = std::move(watching);

    // The dropped-down list shows every name whole, however long.
    const HDC context = ::GetDC(box_);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(box_, WM_GETFONT, 0, 0));
    const HGDIOBJ before = ::SelectObject(context, font);
    int widest = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        const std::wstring name = win32::Widen(ItemText(i));
        SIZE size{};
        ::GetTextExtentPoint32W(context, name.c_str(), static_cast<int>(name.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(context, before);
    ::ReleaseDC(box_, context);
    RECT area{};
    ::GetWindowRect(box_, &area);
    widest += ::GetSystemMetrics(SM_CXVSCROLL) + kListMargin;
    ::SendMessageW(box_, CB_SETDROPPEDWIDTH,
                   static_cast<WPARAM>(std::max(widest, static_cast<int>(area.right - area.left))),
                   0);
}

void Win32PortBox::WatchText(std::function<void()> changed) {
    changed_ = std::move(changed);
}

void Win32PortBox::AfterFirstPaint(std::function<void()> work) {
    dialog_.AfterFirstPaint(std::move(work));
}

void Win32PortBox::ShowTipOfItemAt(LPARAM point) {
    const auto found = static_cast<DWORD>(::SendMessageW(list_, LB_ITEMFROMPOINT, 0, point));
    // The high word says the point lies outside every item.
    const int item = HIWORD(found) == 0 ? static_cast<int>(LOWORD(found)) : -1;
    if (item == tippedItem_) {
        return;
    }
    tippedItem_ = item;
    SetToolText(list_, ItemTip(item));
}

LRESULT CALLBACK Win32PortBox::BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
    auto& box = *reinterpret_cast<Win32PortBox*>(self);
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    // The edit part tells the box of what is typed into it.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE &&
        reinterpret_cast<HWND>(lParam) == box.edit_ && !box.settingText_ && box.changed_) {
        box.changed_();
    }
    return result;
}

LRESULT CALLBACK Win32PortBox::EditProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR self) {
    if (message != WM_SETTEXT) {
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    // The box sets its edit part's text for a pick, the program's or the user's; not every
    // system has the edit part say so.
    auto& box = *reinterpret_cast<Win32PortBox*>(self);
    const std::wstring before = WindowTextOf(window);
    box.settingText_ = true;
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    box.settingText_ = false;
    if (WindowTextOf(window) != before && box.changed_) {
        box.changed_();
    }
    return result;
}

LRESULT CALLBACK Win32PortBox::ListProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR self) {
    if (message == WM_MOUSEMOVE) {
        reinterpret_cast<Win32PortBox*>(self)->ShowTipOfItemAt(lParam);
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace fancfg::win32_view
