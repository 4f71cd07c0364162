// The atomic save on Windows: the text goes to a new file beside the target, written through to
// the disk, and only then takes the target's place by ReplaceFileW (which keeps the old file's
// attributes and access rules) or, for a new file, MoveFileExW with write-through. Until that
// one step succeeds the old file stays as it was.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <io.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "config_file/atomic_write.h"
#include "config_file/posix_io.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace fancfg::config_file {
namespace {

constexpr int kTempNameAttempts = 100;
constexpr std::size_t kTempNameStem = 200;

// Windows' errors in the POSIX terms the file messages are chosen by.
constexpr std::array<std::pair<DWORD, int>, 18> kErrnoOfWindowsError{{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, EBUSY},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, EBUSY},
    {ERROR_LOCK_VIOLATION, EWOULDBLOCK},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_CRC, EIO},
}};

int ErrnoOf(DWORD error) {
    for (const auto& [windows, posix] : kErrnoOfWindowsError) {
        if (windows == error) {
            return posix;
        }
    }
    return EINVAL;
}

// errno for the last Windows error, as the POSIX namesakes of these steps would leave it.
int LastErrno() {
    errno = ErrnoOf(::GetLastError());
    return errno;
}

struct Target {
    std::filesystem::path path;
    bool exists = false;
    DWORD attributes = 0;  // the old file's, when it exists
};

// The old file's attributes (hidden, archive, ...) that its replacement keeps. ReplaceFileW
// keeps them on Windows itself, not under every emulation of it.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What the text replaces. Opening the old file for writing asks the system exactly what an
// in-place save would: a read-only file, or one another program holds without sharing it, is
// refused here, before anything is created.
std::optional<FileStatus> FindTarget(const std::filesystem::path& path, Target& target) {
    target.path = path;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;  // a new file
        }
        return OpenFailure(path, ErrnoOf(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return OpenFailure(path, EISDIR);
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return FileStatus{FileErrorCause::InvalidFile, 0};
    }
    const win32::UniqueHandle old(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.Valid()) {
        return OpenFailure(path, LastErrno());
    }
    target.exists = true;
    target.attributes = attributes;
    return std::nullopt;
}

// A temporary file beside the target, created exclusively and written through to the disk, as
// a C runtime descriptor for FileOps.
int CreateTemporary(const Target& target, std::filesystem::path& tempPath) {
    const std::wstring prefix =
        (DirectoryOf(target.path) /
         (L"." + target.path.filename().wstring().substr(0, kTempNameStem) + L"."))
            .wstring();
    std::minstd_rand entropy(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::GetCurrentProcessId()));
    std::uniform_int_distribution<unsigned> digit(0, 35);
    constexpr std::wstring_view kDigits = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::wstring name = prefix;
        for (int i = 0; i < 8; ++i) {
            name += kDigits[digit(entropy)];
        }
        win32::UniqueHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH,
                                               nullptr));
        if (!file.Valid()) {
            if (::GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            LastErrno();
            return -1;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_BINARY);
        if (fd < 0) {
            file.Reset();
            ::DeleteFileW(name.c_str());
            return -1;
        }
        file.Release();  // the descriptor owns it now
        tempPath = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(FileOps& ops, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ops.Write(fd, text.data(), text.size());
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;  // no progress and no error: stop rather than spin
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Whether ReplaceFileW failed for want of support (some network and FAT shares), so that a plain
// replacing move may do; for every other failure the old file is still in place untouched.
bool ReplaceUnsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}

int FileOps::Fsync(int fd) {
    return ::_commit(fd);
}

// Names are UTF-8. The target exists: ReplaceFileW, which keeps the old file's attributes and
// access rules; a new file: a move that returns only once it is on the disk.
int FileOps::Rename(const char* from, const char* to) {
    const std::wstring source = win32::Widen(from);
    const std::wstring target = win32::Widen(to);
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
        LastErrno();
        return -1;
    }
    if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr)) {
        return 0;
    }
    if (ReplaceUnsupported(::GetLastError()) &&
        ::MoveFileExW(source.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    LastErrno();
    return -1;
}

FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text,
                                     FileOps& ops) {
    Target target;
    if (const auto refused = FindTarget(path, target)) {
        return *refused;
    }
    std::filesystem::path tempPath;
    int fd = CreateTemporary(target, tempPath);
    if (fd < 0) {
        return OpenFailure(target.path, errno);
    }
    const auto discard = [&](FileStatus status) {
        if (fd >= 0) {
            ::_close(std::exchange(fd, -1));
        }
        ::DeleteFileW(tempPath.c_str());
        return status;
    };
    if (const int error = WriteAll(ops, fd, text)) {
        return discard({FileErrorCause::DiskFull, error});
    }
    if (ops.Fsync(fd) != 0) {
        return discard({FileErrorCause::DiskFull, errno});
    }
    if (::_close(std::exchange(fd, -1)) != 0) {
        return discard({FileErrorCause::DiskFull, errno});
    }
    if (target.exists && (target.attributes & kKeptAttributes) != 0) {
        ::SetFileAttributesW(tempPath.c_str(), target.attributes & kKeptAttributes);
    }
    const std::string from = win32::Narrow(tempPath.wstring());
    const std::string to = win32::Narrow(target.path.wstring());
    if (ops.Rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        return discard({CauseFromErrno(error), error});
    }
    return {};
}

FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text) {
    FileOps ops;
    return WriteConfigFileAtomically(path, text, ops);
}

}  // namespace fancfg::config_file
