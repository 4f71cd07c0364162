#include "journal/journal_files.h"

#include <filesystem>
#include <system_error>

#include "posix/path_calls.h"
#include "win32/unique_handle.h"

namespace fancfg::journal {

// The folders and the file take the security of the folder they are made in: under
// %LOCALAPPDATA%, the default place, that is the user's (and the system's and the
// administrators'), as Windows keeps every user's own data.
void MakeFoldersFor(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(posix::PathOf(path).parent_path(), ignored);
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

// Asked of the folder's own handle: by the volume's root, Wine reads the device's label and
// says so on standard error when it cannot.
bool OnReadOnlyFileSystem(const std::string& path) {
    std::filesystem::path folder = posix::PathOf(path).parent_path();
    if (folder.empty()) {
        folder = L".";
    }
    const win32::UniqueHandle handle(
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD flags = 0;
    return handle.Valid() &&
           ::GetVolumeInformationByHandleW(handle.Get(), nullptr, 0, nullptr, nullptr, &flags,
                                           nullptr, 0) != 0 &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

}  // namespace fancfg::journal
