// The main of every test program that draws windows (the panel's Win32 view, the Win32
// windows): each test process works on a desktop of its own, so that windows of parallel
// processes never take each other's focus or foreground. Under Wine that is a virtual desktop
// of the size the program names (FANCFG_TEST_DESKTOP_WIDTH x FANCFG_TEST_DESKTOP_HEIGHT), in an
// X window of its own: Wine's explorer reads it from HKCU\Software\Wine\Explorer\Desktops when
// it makes the desktop, and the value is removed again when the tests end. Without an X display
// the program says so and is skipped, except under CI, where a skipped window test would hide a
// broken view: there it fails.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE
constexpr wchar_t kDesktopSizes[] = L"Software\\Wine\\Explorer\\Desktops";

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Under Wine, the size of the desktop named, for as long as it lives; nothing is written to a
// real Windows' registry.
class DesktopSize {
  public:
    DesktopSize(const std::wstring& name, int width, int height) : name_(name) {
        if (!UnderWine() ||
            ::RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopSizes, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        const std::wstring size = std::to_wstring(width) + L"x" + std::to_wstring(height);
        ::RegSetValueExW(key_, name_.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(size.c_str()),
                         static_cast<DWORD>((size.size() + 1) * sizeof(wchar_t)));
    }
    ~DesktopSize() {
        if (key_ != nullptr) {
            ::RegDeleteValueW(key_, name_.c_str());
            ::RegCloseKey(key_);
        }
    }
    DesktopSize(const DesktopSize&) = delete;
    DesktopSize& operator=(const DesktopSize&) = delete;

  private:
    std::wstring name_;
    HKEY key_ = nullptr;
};

// Puts the calling thread, which has no window yet, on a desktop of the process's own.
class OwnDesktop {
  public:
    OwnDesktop(int width, int height)
        : name_(L"fancfg-tests-" + std::to_wstring(::GetCurrentProcessId())),
          size_(name_, width, height),
          desktop_(::CreateDesktopW(name_.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr)) {
        if (desktop_ == nullptr) {
            throw std::runtime_error("CreateDesktopW failed: " + std::to_string(::GetLastError()));
        }
        if (::SetThreadDesktop(desktop_) == FALSE) {
            throw std::runtime_error("SetThreadDesktop failed: " +
                                     std::to_string(::GetLastError()));
        }
        if (::GetDesktopWindow() == nullptr) {
            throw std::runtime_error("the desktop has no window");
        }
    }
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

  private:
    std::wstring name_;
    DesktopSize size_;
    HDESK desktop_;  // kept for the whole run: the thread's windows live on it
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (UnderWine() && ::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
        std::fputs(
            "no X display for Wine's windows (DISPLAY is not set): scripts/test-windows.sh starts "
            "an Xvfb of its own when it is installed (scripts/setup.sh installs it)\n",
            stderr);
        if (UnderCi()) {
            return 1;
        }
        std::puts("SKIPPED: no X display for Wine's windows");
        return kSkipped;
    }
    try {
        const OwnDesktop desktop(FANCFG_TEST_DESKTOP_WIDTH, FANCFG_TEST_DESKTOP_HEIGHT);
        return RUN_ALL_TESTS();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no desktop of the tests' own: %s\n", error.what());
        return 1;
    }
}
