#pragma once
// A top-level window of the panel's own, on Win32: its class, its handle and the font and scale
// its controls share. Its messages go to the handler that owns it; closing it only hides it, so
// that the panel can show it again as it was, and coming back to it gives the focus back to the
// control the user left.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace fancfg::win32_windows {

// What a window's messages ask of the window that owns it. The host answers the rest as every
// one of the panel's windows does, and the system's default after it.
class MessageHandler {
  public:
    // The window's size changed: its controls take their places again.
    virtual void Layout() = 0;
    // The control the focus goes to when the window gets it and the user left none of its own.
    virtual HWND FirstFocus() const = 0;
    // The window goes out of sight.
    virtual void OnHidden() {}
    // A button (or check box) pressed, an edit's text changed: whether the control was one the
    // window acts on.
    virtual bool OnClicked(int /*id*/) { return false; }
    virtual bool OnEdited(int /*id*/) { return false; }
    // A control's notification (WM_NOTIFY). Nothing answered (nullopt): the system's default.
    virtual std::optional<LRESULT> OnNotify(const NMHDR& /*header*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }

  protected:
    ~MessageHandler() = default;
};

// The id GetDlgItem finds a window's control by, from the window's enum of its controls.
template <typename Control>
requires std::is_enum_v<Control>
constexpr int IdOf(Control control) {
    return static_cast<int>(control);
}

// A size in device-independent pixels (96 to the inch), scaled to the screen's when used.
struct DipSize {
    int width = 0;
    int height = 0;
};

class WindowHost {
  public:
    // Made hidden, with `clientSize` of room inside its frame. The handler is told nothing
    // until the window exists, and nothing once this host is being destroyed.
    WindowHost(const wchar_t* className, std::string_view title, DipSize clientSize,
               MessageHandler& handler);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    HWND Handle() const { return window_; }
    // A child control in the window's font; `id` finds it again (GetDlgItem).
    HWND AddControl(const wchar_t* className, std::string_view text, DWORD style, int id,
                    DWORD extendedStyle = 0) const;
    // A push button (or, by `style`, another kind of button) in the tab order.
    HWND AddButton(std::string_view caption, int id, DWORD style = BS_PUSHBUTTON) const;
    // A line of text the window sets, shown as it is (no & taken for a mnemonic).
    HWND AddLabel(int id, DWORD style = 0) const;
    // `dips` device-independent pixels on this screen.
    int Scale(int dips) const;
    HFONT Font() const { return font_; }
    // The same face in bold, for rows that stand out.
    HFONT BoldFont() const { return boldFont_; }
    // The height of one line of text in the window's font, and the width of `text` in it.
    int LineHeight() const { return lineHeight_; }
    int TextWidth(std::string_view text) const;
    // The width of a push button that shows `caption` with room around it.
    int ButtonWidth(std::string_view caption) const;
    // The room the windows leave around their edge and between their controls, and the height
    // of a button or of a row of them, on this screen.
    int Margin() const;
    int Gap() const;
    int BarHeight() const;
    // Puts `rightToLeft` in a row at `top`, each as wide as its caption asks, the first with its
    // right edge at `right`; returns where the room left of the row ends, a gap before it.
    int PlaceButtonsFromRight(std::initializer_list<HWND> rightToLeft, int right, int top) const;

    void Show() const;
    void Hide() const;
    bool Visible() const;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    MessageHandler* handler_;
    int dpi_ = 96;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    int lineHeight_ = 0;
    HWND window_ = nullptr;
    // The control that had the focus when the window was last left.
    HWND lastFocus_ = nullptr;
};

// The text of a window or control, in UTF-8.
std::string WindowText(HWND window);

}  // namespace fancfg::win32_windows
