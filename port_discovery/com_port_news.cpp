// The window's thread makes the window, registers it, tells the watcher whether that worked and
// then serves its messages until the watcher closes it. Only the news signal is shared.

#include "port_discovery/com_port_news.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// clang-format off
#include <dbt.h>
#include <initguid.h>
#include <winioctl.h>
// clang-format on

#include <future>
#include <system_error>
#include <thread>

#include "port_discovery/news_signal.h"

namespace fancfg::port_discovery {

namespace {

// A port's coming or going, as the interface registration or the Ports class installer tells it.
bool IsComPortNews(WPARAM event, LPARAM data) {
    // Other device events, such as a query before removal, are no change in the ports.
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) {
        return false;
    }
    // The data starts with a common header whose type field tells which larger structure it really
    // is, so the type is checked before any cast to that structure.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (header == nullptr) {
        return false;
    }
    if (header->dbch_devicetype == DBT_DEVTYP_PORT) {
        return true;
    }
    // The size is checked as well, so the class GUID is read only from a block large enough to
    // hold it.
    if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
        return false;
    }
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    return ::IsEqualGUID(device->dbcc_classguid, GUID_DEVINTERFACE_COMPORT) != FALSE;
}

// Runs on the window's thread. The signal's address arrives with WM_NCCREATE and is kept in the
// window's user data, because a plain callback has no object of its own.
LRESULT CALLBACK NewsWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_DEVICECHANGE) {
        auto* news = reinterpret_cast<NewsSignal*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // The pointer is null for a message that arrives before WM_NCCREATE has stored it.
        if (news != nullptr && IsComPortNews(wParam, lParam)) {
            news->Raise();
        }
        return TRUE;
    } else if (message == WM_NCDESTROY) {
        ::PostQuitMessage(0);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterNewsWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = NewsWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kComPortNewsWindowClass;
    // A second watcher finds the class there already.
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Owns the thread and the window on it. A window's messages go to the thread that made it, and
// only that thread may destroy it, so creation, message loop and closing all happen in Serve.
class ComPortNews final : public DeviceChanges {
  public:
    ComPortNews() {
        std::promise<HWND> made;
        std::future<HWND> window = made.get_future();
        // The thread works on this object while the constructor is still running; news_ is ready
        // by then, as members are initialised before the constructor's body.
        thread_ = std::thread([this, made = std::move(made)]() mutable { Serve(made); });
        // Waits until the thread has reported, so Watching() has its final answer once the
        // constructor returns.
        window_ = window.get();
    }
    // Asks for the close by a posted message, since DestroyWindow does not work from another
    // thread. The join keeps news_ alive until the window procedure can no longer use it. Without
    // a window the thread is ending by itself and only the join is needed.
    ~ComPortNews() override {
        if (window_ != nullptr) {
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        thread_.join();
    }
    ComPortNews(const ComPortNews&) = delete;
    ComPortNews& operator=(const ComPortNews&) = delete;

    bool Watching() const { return window_ != nullptr; }
    NewsSignal::Native Event() const override { return news_.NativeHandle(); }
    bool Take() override { return news_.Take(); }

  private:
    void Serve(std::promise<HWND>& made) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        const HWND window = RegisterNewsWindowClass(instance)
                                ? ::CreateWindowExW(0, kComPortNewsWindowClass, L"", 0, 0, 0, 0, 0,
                                                    HWND_MESSAGE, nullptr, instance, &news_)
                                : nullptr;
        if (window == nullptr) {
            // Each way out of the setup must set the promise; without a value the constructor's
            // get() would throw instead of reporting the failure.
            made.set_value(nullptr);
            return;
        }
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        // Limits the registration to COM port interfaces, so other devices of this type do not
        // wake the window.
        filter.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
        const HDEVNOTIFY registration =
            ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        if (registration == nullptr) {
            ::DestroyWindow(window);
            made.set_value(nullptr);
            return;
        }
        // Reported only after the registration worked, so a non-null window means that news can
        // arrive.
        made.set_value(window);
        MSG message;
        // Ends when WM_CLOSE has been dispatched: the default handling destroys the window,
        // WM_NCDESTROY posts the quit message, and GetMessageW then returns 0.
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            // The registration is given up while its window still exists, just before the dispatch
            // below destroys it.
            if (message.hwnd == window && message.message == WM_CLOSE) {
                ::UnregisterDeviceNotification(registration);
            }
            ::DispatchMessageW(&message);
        }
    }

    // Raised on the window's thread and taken by the watcher; window_ is written and read on the
    // watcher's side only.
    NewsSignal news_;
    HWND window_ = nullptr;
    std::thread thread_;
};

}  // namespace

// Null means that there is no news to be had, so the caller must be ready to do without.
std::unique_ptr<DeviceChanges> WatchComPortNews() {
    try {
        auto news = std::make_unique<ComPortNews>();
        if (!news->Watching()) {
            return nullptr;
        }
        return news;
    } catch (const std::system_error&) {
        // Starting the thread can fail with this exception; it is reported in the same way as a
        // window that could not be made.
        return nullptr;
    }
}

}  // namespace fancfg::port_discovery
