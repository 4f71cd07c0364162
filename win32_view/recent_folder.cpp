#include "win32_view/recent_folder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

namespace fancfg::win32_view {
namespace {

constexpr wchar_t kFolderValue[] = L"lastFolder";

bool IsFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring KnownFolder(REFKNOWNFOLDERID which) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(which, 0, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

RecentFolder::RecentFolder(std::wstring key) : key_(std::move(key)) {}

std::wstring RecentFolder::StartFolder() const {
    wchar_t remembered[MAX_PATH * 4] = {};
    DWORD size = sizeof remembered - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), kFolderValue, RRF_RT_REG_SZ, nullptr,
                       remembered, &size) == ERROR_SUCCESS &&
        IsFolder(remembered)) {
        return remembered;
    }
    const std::wstring documents = KnownFolder(FOLDERID_Documents);
    if (IsFolder(documents)) {
        return documents;
    }
    return KnownFolder(FOLDERID_Profile);
}

void RecentFolder::Remember(const std::wstring& chosenFile) const {
    const std::size_t slash = chosenFile.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return;
    }
    // "C:\file" keeps "C:\"; any other folder is kept without its last separator.
    std::wstring folder = chosenFile.substr(0, slash == 2 && chosenFile[1] == L':' ? 3 : slash);
    if (!IsFolder(folder)) {
        return;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    ::RegSetValueExW(key, kFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                     static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

}  // namespace fancfg::win32_view
