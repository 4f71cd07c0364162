#include "win32_view/dialog_template_builder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "win32/wide_text.h"

namespace fancfg::win32_view {
namespace {

using panel_core::ControlKind;

// A pop-up with caption, window menu, minimise and maximise boxes and a sizing frame, centred,
// in the shell's dialog font; no help button. It paints its background under its controls too:
// a group box draws only its frame and caption, and a plain text only its letters.
constexpr DWORD kDialogStyle = DS_SETFONT | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION |
                               WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;

// DLGTEMPLATEEX and DLGITEMTEMPLATEEX are a stream of WORDs with DWORD-aligned items.
class TemplateWriter {
  public:
    void Word(std::uint16_t value) { words_.push_back(value); }
    void Dword(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFFU));
        Word(static_cast<std::uint16_t>(value >> 16U));
    }
    void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
    void Text(const std::wstring& text) {
        for (const wchar_t c : text) {
            Word(static_cast<std::uint16_t>(c));
        }
        Word(0);
    }
    void AlignToDword() {
        if (words_.size() % 2 != 0) {
            Word(0);
        }
    }
    std::vector<unsigned long> Finish() {
        AlignToDword();
        std::vector<unsigned long> out(words_.size() / 2);
        // DWORD-aligned storage: the dialog manager requires it of a template in memory.
        static_assert(sizeof(unsigned long) == 2 * sizeof(std::uint16_t));
        std::memcpy(out.data(), words_.data(), words_.size() * sizeof(std::uint16_t));
        return out;
    }

  private:
    std::vector<std::uint16_t> words_;
};

}  // namespace

static_assert(kPlainTextExStyle == WS_EX_TRANSPARENT);

bool WrapsText(const panel_core::ControlSpec& control) {
    return control.kind == ControlKind::TextLeft && control.cy >= kTwoLines;
}

bool IsPlainText(ControlKind kind) {
    return kind == ControlKind::TextLeft || kind == ControlKind::TextLeftNoWrap;
}

Layer LayerOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox:
        case ControlKind::Picture:
            return Layer::Frame;
        case ControlKind::TextLeft:
        case ControlKind::TextLeftNoWrap:
        case ControlKind::TextCentredBordered:
            return Layer::Text;
        default:
            return Layer::Control;
    }
}

std::vector<std::size_t> CreationOrder(const panel_core::DialogSpec& spec) {
    std::vector<std::size_t> rows(spec.controls.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = i;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return LayerOf(spec.controls[a].kind) > LayerOf(spec.controls[b].kind);
    });
    return rows;
}

ItemClass ItemClassOf(const panel_core::ControlSpec& control) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (control.visible) {
        style |= WS_VISIBLE;
    }
    if (!control.enabled) {
        style |= WS_DISABLED;
    }
    switch (control.kind) {
        case ControlKind::Picture:
            // Drawn by the dialog: the banner scaled with its proportions kept.
            return {L"STATIC", style | SS_OWNERDRAW, 0};
        case ControlKind::EditableDropDown:
            return {L"COMBOBOX", style | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
                    0};
        case ControlKind::DropDownList:
            return {L"COMBOBOX", style | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::PushButton:
            // Never the default button: Enter belongs to the dialog, which ignores it.
            return {L"BUTTON", style | BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::AutoCheckBox:
            return {L"BUTTON", style | BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::Trackbar:
            return {TRACKBAR_CLASSW, style | TBS_HORZ | TBS_BOTH | TBS_AUTOTICKS | WS_TABSTOP,
                    WS_EX_STATICEDGE};
        case ControlKind::TextLeft:
            return {L"STATIC",
                    style | (WrapsText(control) ? SS_LEFT : SS_LEFTNOWORDWRAP) | SS_NOPREFIX,
                    kPlainTextExStyle};
        case ControlKind::TextLeftNoWrap:
            return {L"STATIC", style | SS_LEFTNOWORDWRAP | SS_NOPREFIX, kPlainTextExStyle};
        case ControlKind::TextCentredBordered:
            return {L"STATIC", style | SS_CENTER | SS_SUNKEN | SS_NOPREFIX, 0};
        case ControlKind::GroupBox:
            return {L"BUTTON", style | BS_GROUPBOX, 0};
    }
    return {L"STATIC", style, 0};
}

std::vector<unsigned long> BuildDialogTemplate(const panel_core::DialogSpec& spec) {
    TemplateWriter out;
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature: the extended template
    out.Dword(0);      // helpID
    out.Dword(0);      // exStyle
    out.Dword(kDialogStyle);
    out.Word(static_cast<std::uint16_t>(spec.controls.size()));
    out.Short(0);
    out.Short(0);
    out.Short(spec.cx);
    out.Short(spec.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(win32::Widen(spec.caption));
    out.Word(kDialogPointSize);
    out.Word(FW_NORMAL);
    out.Word(static_cast<std::uint16_t>(DEFAULT_CHARSET << 8U));  // italic FALSE, then charset
    out.Text(kDialogFace);
    for (const std::size_t row : CreationOrder(spec)) {
        const panel_core::ControlSpec& control = spec.controls[row];
        const ItemClass item = ItemClassOf(control);
        out.AlignToDword();
        out.Dword(0);  // helpID
        out.Dword(item.exStyle);
        out.Dword(item.style);
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        out.Dword(static_cast<std::uint32_t>(control.id));  // kNoId: IDC_STATIC's -1
        out.Text(item.name);
        // A combo box's, a trackbar's and the picture's caption is nothing the user reads.
        out.Text(control.kind == ControlKind::EditableDropDown ||
                         control.kind == ControlKind::DropDownList ||
                         control.kind == ControlKind::Trackbar ||
                         control.kind == ControlKind::Picture
                     ? std::wstring()
                     : win32::Widen(control.caption));
        out.Word(0);  // no creation data
    }
    return out.Finish();
}

}  // namespace fancfg::win32_view
