#include "journal/journal_files.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace fancfg::journal {

namespace {

std::filesystem::path WidePath(const std::string& path) {
    return std::filesystem::path(win32::Widen(path));
}

}  // namespace

// The folders and the file take the security of the folder they are made in: under
// %LOCALAPPDATA%, the default place, that is the user's (and the system's and the
// administrators'), as Windows keeps every user's own data.
void MakeFoldersFor(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(WidePath(path).parent_path(), ignored);
}

void MakePrivateFile(const std::string& path) {
    const win32::UniqueHandle file(::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, 0,
                                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                                 nullptr));
    (void)file;
}

bool NothingAt(const std::string& path) {
    if (::GetFileAttributesW(win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const DWORD why = ::GetLastError();
    return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
}

SystemCause CauseOf(int systemError) {
    switch (static_cast<DWORD>(systemError)) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SystemCause::DiskFull;
        case ERROR_WRITE_PROTECT:
            return SystemCause::ReadOnly;
        default:
            return SystemCause::Other;
    }
}

bool OnReadOnlyFileSystem(const std::string& path) {
    std::array<wchar_t, MAX_PATH + 1> volume{};
    std::wstring wide = win32::Widen(path);
    if (wide.empty() ||
        !::GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
        return false;
    }
    DWORD flags = 0;
    return ::GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr,
                                   0) != 0 &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

}  // namespace fancfg::journal
