#include "win32_view/message_window.h"

#include <stdexcept>
#include <string>

namespace fancfg::win32_view {

HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (::GetClassInfoExW(instance, className, &windowClass) == FALSE) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = className;
        ::RegisterClassExW(&windowClass);  // a class another thread registered meanwhile serves
    }
    const HWND window = ::CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          instance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error("no message window (error " + std::to_string(::GetLastError()) +
                                 ")");
    }
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

}  // namespace fancfg::win32_view
