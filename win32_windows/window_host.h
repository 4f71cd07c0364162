#pragma once
// A top-level window of the panel's own, on Win32: its class, its handle and the font and scale
// its controls share. Its messages go to the handler that owns it; closing it only hides it, so
// that the panel can show it again as it was, and coming back to it gives the focus back to the
// control the user left.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace fancfg::win32_windows {

// Where a window's messages go. Nothing answered (nullopt): the system's default.
class MessageHandler {
  public:
    virtual std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  protected:
    ~MessageHandler() = default;
};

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
