#include "journal/station.h"

#include <array>

#include "win32/wide_text.h"

namespace fancfg::journal {

namespace {

std::string HostName() {
    std::array<wchar_t, 256> name{};
    DWORD size = static_cast<DWORD>(name.size());
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size)) {
        size = static_cast<DWORD>(name.size());
        if (!::GetComputerNameW(name.data(), &size)) {
            return {};
        }
    }
    return win32::Narrow(std::wstring_view(name.data(), size));
}

std::string UserName() {
    std::array<wchar_t, 257> name{};  // UNLEN + 1
    DWORD size = static_cast<DWORD>(name.size());
    if (!::GetUserNameW(name.data(), &size) || size == 0) {
        return {};
    }
    // The size counts the terminating null.
    return win32::Narrow(std::wstring_view(name.data(), size - 1));
}

}  // namespace

Station ThisStation() {
    return Station{HostName(), UserName()};
}

}  // namespace fancfg::journal
