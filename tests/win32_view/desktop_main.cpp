// Each test process works on a Wine desktop of its own: windows of parallel processes never take
// each other's focus. Wine makes a desktop it is told a size for (the key
// HKCU\Software\Wine\Explorer\Desktops) a virtual desktop of that size; the value is removed
// when the tests end.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE
constexpr wchar_t kDesktopSizes[] = L"Software\\Wine\\Explorer\\Desktops";

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class OwnDesktop {
  public:
    OwnDesktop(int width, int height)
        : name_(L"fancfg-test-" + std::to_wstring(::GetCurrentProcessId())) {
        const std::wstring size = std::to_wstring(width) + L"x" + std::to_wstring(height);
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopSizes, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS) {
            ::RegSetValueExW(key, name_.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(size.c_str()),
                             static_cast<DWORD>((size.size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
        desktop_ = ::CreateDesktopW(name_.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desktop_ == nullptr || ::SetThreadDesktop(desktop_) == FALSE) {
            std::fprintf(stderr, "no desktop of the tests' own (error %lu)\n", ::GetLastError());
            std::exit(1);
        }
    }
    ~OwnDesktop() {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopSizes, 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            ::RegDeleteValueW(key, name_.c_str());
            ::RegCloseKey(key);
        }
    }
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

  private:
    std::wstring name_;
    HDESK desktop_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (UnderWine() && std::getenv("DISPLAY") == nullptr) {
        std::puts(
            "SKIPPED: no X display for Wine's windows (scripts/test-windows.sh starts an "
            "Xvfb of its own)");
        return kSkipped;
    }
    const OwnDesktop desktop(FANCFG_TEST_DESKTOP_WIDTH, FANCFG_TEST_DESKTOP_HEIGHT);
    return RUN_ALL_TESTS();
}
