/*
 * Creates a hidden top-level window and runs it for the handler that owns it. The constructor
 * takes the screen's dpi, makes the two fonts, registers the class, creates the window and last
 * stores its own pointer in the window's user data, where the static window procedure finds it and
 * turns messages into calls on the handler. What the handler does not answer goes on to the
 * system's default. The sizing methods start from values at 96 dpi and scale them by the dpi taken
 * at construction.
 */
#include "win32_windows/window_host.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "win32/wide_text.h"

namespace fancfg::win32_windows {
namespace {

// The application's icon, where the program has one (the panel's resource 128).
constexpr int kApplicationIcon = 128;
// A push button is at least as wide as Windows' own OK buttons, and leaves room beside its text.
constexpr int kButtonMinimum = 75;
// Both sides together: about 12 to the left and 12 to the right of a centred caption, before
// scaling.
constexpr int kButtonPadding = 24;
// Around a window's edge, between its controls, and a button's height.
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kBarHeight = 25;

// Falls back to 96, the dpi at which Scale returns its argument unchanged, when the screen's
// device context or its answer is missing.
int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

// The font the system gives message boxes and dialogs, already at the screen's size.
LOGFONTW MessageFont() {
    NONCLIENTMETRICSW metrics{};
    // The call tells the structure's layout by its size field, so this must be set before it.
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return metrics.lfMessageFont;
    }
    // When the metrics cannot be read, the face of the stock GUI font stands in. Stock objects
    // belong to the system, so nothing is deleted here.
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

// The height is the character cell plus the extra spacing the font asks for between lines. The
// font is selected out again before the device context is released, because a font still selected
// into one cannot be deleted properly.
int LineHeightOf(HFONT font) {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        return 16;
    }
    const HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// A class that is already registered counts as success, so several hosts can share a class name.
// The first registration stays in force, which is harmless to the routing because the procedure
// finds its host through the window and not through the class.
void RegisterClassOnce(const wchar_t* className, WNDPROC procedure, HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour can stand in for a brush when its index is raised by one; the system then
    // owns it and there is nothing to delete.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    // The system keeps the class for the process: the second window of a kind finds it there.
    if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("the window class could not be registered");
    }
}

}  // namespace

WindowHost::WindowHost(const wchar_t* className, std::string_view title, DipSize clientSize,
                       MessageHandler& handler)
    : handler_(&handler), dpi_(ScreenDpi()) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    // These control classes must be registered before AddControl can create a list view or another
    // of the common controls.
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);

    LOGFONTW face = MessageFont();
    font_ = ::CreateFontIndirectW(&face);
    // Only the weight changes between the two fonts, so bold rows keep the face and the requested
    // height of the others.
    face.lfWeight = FW_BOLD;
    boldFont_ = ::CreateFontIndirectW(&face);
    lineHeight_ = LineHeightOf(font_);

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterClassOnce(className, &WindowHost::Procedure, instance);
    constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    constexpr DWORD kExtendedStyle = WS_EX_CONTROLPARENT;
    // The client area is scaled first and then grown by the frame. At 144 dpi a width of 400
    // becomes 600 pixels of client area; the adjustment moves left and top below zero, so the full
    // size is right minus left and bottom minus top.
    RECT frame{0, 0, Scale(clientSize.width), Scale(clientSize.height)};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
    window_ = ::CreateWindowExW(kExtendedStyle, className, win32::Widen(title).c_str(), kStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    // The destructor does not run for an object whose constructor throws, so the fonts are
    // released here.
    if (window_ == nullptr) {
        ::DeleteObject(font_);
        ::DeleteObject(boldFont_);
        throw std::runtime_error("the window could not be made");
    }
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WindowHost::~WindowHost() {
    // The handler is being taken apart: what the window says while it goes is not for it.
    handler_ = nullptr;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
    ::DeleteObject(font_);
    ::DeleteObject(boldFont_);
}

LRESULT CALLBACK WindowHost::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<WindowHost*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The pointer is null while CreateWindowExW is still sending its first messages, and again
    // once the destructor has cleared it. Those messages get the default handling, so the handler
    // is not called half made or half destroyed.
    if (host == nullptr || host->handler_ == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
        // The default handling would destroy the window. Hiding it keeps the handle and the
        // controls, and also sends WM_SHOWWINDOW, through which the handler's OnHidden is reached.
        case WM_CLOSE:
            ::ShowWindow(window, SW_HIDE);
            return 0;
        case WM_ACTIVATE:
            // The control the user was in gets the focus back when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = ::GetFocus();
                // A focus outside this window's children is stored as null, so that the next
                // WM_SETFOCUS turns to FirstFocus.
                host->lastFocus_ = focus != nullptr && ::IsChild(window, focus) ? focus : nullptr;
            }
            // The default handling must still run: on activation it gives the focus to the window
            // itself, which brings the WM_SETFOCUS below.
            break;
        case WM_SETFOCUS:
            // The remembered control may have been destroyed, hidden or disabled since the window
            // was left, so it is tested again before it gets the focus.
            if (host->lastFocus_ != nullptr && ::IsChild(window, host->lastFocus_) &&
                ::IsWindowVisible(host->lastFocus_) && ::IsWindowEnabled(host->lastFocus_)) {
                ::SetFocus(host->lastFocus_);
            } else {
                ::SetFocus(host->handler_->FirstFocus());
            }
            return 0;
        case WM_SIZE:
            host->handler_->Layout();
            return 0;
        case WM_SHOWWINDOW:
            if (wParam == FALSE) {
                host->handler_->OnHidden();
            }
            break;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // BN_CLICKED is 0, the code that menu commands and a dialog's Enter and Escape carry
            // too, so those also reach OnClicked by their id. An id the handler does not act on
            // goes to the default.
            if ((code == BN_CLICKED && host->handler_->OnClicked(id)) ||
                (code == EN_CHANGE && host->handler_->OnEdited(id))) {
                return 0;
            }
            break;
        }
        case WM_NOTIFY:
            // An answer of 0 is still an answer; only nullopt leads to the default. The raw lParam
            // goes along so that the handler can cast it to the larger structure of the particular
            // notification.
            if (const auto answer =
                    host->handler_->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam)) {
                return *answer;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND WindowHost::AddControl(const wchar_t* className, std::string_view text, DWORD style, int id,
                            DWORD extendedStyle) const {
    // The control starts with no size and stays unseen until it is placed. For a child window the
    // menu parameter carries the control's id.
    HWND control = ::CreateWindowExW(extendedStyle, className, win32::Widen(text).c_str(),
                                     WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     ::GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr) {
        throw std::runtime_error("a control of the window could not be made");
    }
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

HWND WindowHost::AddButton(std::string_view caption, int id, DWORD style) const {
    return AddControl(WC_BUTTONW, caption, WS_TABSTOP | style, id);
}

HWND WindowHost::AddLabel(int id, DWORD style) const {
    return AddControl(WC_STATICW, "", SS_LEFT | SS_NOPREFIX | style, id);
}

// MulDiv rounds to the nearest pixel: 25 at 144 dpi is 37.5 and gives 38.
int WindowHost::Scale(int dips) const {
    return ::MulDiv(dips, dpi_, 96);
}

// Measures with the window's regular font, not the bold one. Without a device context the width is
// 0, and ButtonWidth then falls back to its minimum.
int WindowHost::TextWidth(std::string_view text) const {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const HGDIOBJ old = ::SelectObject(screen, font_);
    const std::wstring wide = win32::Widen(text);
    SIZE size{};
    ::GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return size.cx;
}

// At 96 dpi a caption 40 pixels wide asks for 64 and gets the minimum of 75; one of 90 gets 114.
int WindowHost::ButtonWidth(std::string_view caption) const {
    return std::max(Scale(kButtonMinimum), TextWidth(caption) + Scale(kButtonPadding));
}

int WindowHost::Margin() const {
    return Scale(kMargin);
}

int WindowHost::Gap() const {
    return Scale(kGap);
}

int WindowHost::BarHeight() const {
    return Scale(kBarHeight);
}

int WindowHost::PlaceButtonsFromRight(std::initializer_list<HWND> rightToLeft, int right,
                                      int top) const {
    for (HWND button : rightToLeft) {
        // The caption is read back from the button, so a changed one gets its new width at the
        // next placing. At 96 dpi, with right at 500, buttons 75 and 100 wide take 425 to 500 and
        // 319 to 419, and 313 is returned.
        const int width = ButtonWidth(WindowText(button));
        right -= width;
        ::MoveWindow(button, right, top, width, BarHeight(), TRUE);
        right -= Gap();
    }
    return right;
}

void WindowHost::Show() const {
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
}

void WindowHost::Hide() const {
    ::ShowWindow(window_, SW_HIDE);
}

bool WindowHost::Visible() const {
    // True also for a window that is minimised or covered by others, since this asks for the
    // visible style and not for what is on the screen.
    return ::IsWindowVisible(window_) != FALSE;
}

std::string WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    // The reported length leaves out the terminating null, which the call writes too, hence one
    // more character. The length can exceed what is really copied, so the text is cut to the count
    // the copy returns.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return win32::Narrow(text);
}

}  // namespace fancfg::win32_windows
