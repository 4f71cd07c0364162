#include "config_file/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "config_file/posix_io.h"

namespace fancfg::config_file {
namespace {

constexpr int kTempNameAttempts = 100;
// Room left in a file name for the temporary file's dot, separator and random part.
constexpr std::size_t kTempNameStem = 200;

struct Target {
    std::filesystem::path path;      // the file to replace, symbolic links resolved
    std::optional<struct stat> old;  // the file being replaced, if there is one
};

// Where the text must go and what it replaces. Opening the old file for writing (without
// truncating it) asks the system exactly what an in-place save would: a read-only file or one
// that is busy is refused here, before anything is created.
std::optional<FileStatus> FindTarget(const std::filesystem::path& path, Target& target) {
    target.path = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target.path = resolved;
            std::free(resolved);  // NOLINT: realpath's buffer comes from malloc
        }
    }
    struct stat info {};
    if (::stat(target.path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;  // a new file; a missing folder shows when it is created
        }
        return OpenFailure(target.path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return OpenFailure(target.path, EISDIR);
    }
    // Replacing a device, pipe or socket by a regular file is never what a save means.
    if (!S_ISREG(info.st_mode)) {
        return FileStatus{FileErrorCause::InvalidFile, 0};
    }
    const UniqueFd old(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!old.Valid() || ::fstat(old.Get(), &info) != 0) {
        return OpenFailure(target.path, errno);
    }
    target.old = info;
    return std::nullopt;
}

// A temporary file beside the target, created exclusively. The creation mode lets the system
// apply the umask and any default access list to a new file; for a replaced file it is the old
// file's mode, so the text is never more widely readable than the old file was.
UniqueFd CreateTemporary(const Target& target, std::filesystem::path& tempPath) {
    const mode_t mode = target.old ? (target.old->st_mode & 0666) : 0666;
    const std::string prefix =
        (DirectoryOf(target.path) /
         ("." + target.path.filename().native().substr(0, kTempNameStem) + "."))
            .native();
    // O_EXCL makes the name safe; the varying part only keeps attempts from colliding.
    std::minstd_rand entropy(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    std::uniform_int_distribution<unsigned> digit(0, 35);
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) {
            name += kDigits[digit(entropy)];
        }
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
        if (fd.Valid() || errno != EEXIST) {
            tempPath = name;
            return fd;
        }
    }
    errno = EEXIST;
    return UniqueFd();
}

// Gives the temporary file the old file's owner, group and permission bits. Ownership is kept
// only where the system allows it, and permission bits only where the file system stores them.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & 07777);
}

int WriteAll(FileOps& ops, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ops.Write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;  // no progress and no error: stop rather than spin
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int SyncFd(FileOps& ops, int fd) {
    while (ops.Fsync(fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Makes the rename itself durable. A directory that cannot be opened for reading, or a file
// system that cannot sync directories, leaves this to the system.
int SyncDirectory(FileOps& ops, const std::filesystem::path& directory) {
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return 0;
    }
    const int error = SyncFd(ops, fd.Get());
    return error == EINVAL || error == EROFS || error == ENOTSUP ? 0 : error;
}

}  // namespace

ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileOps::Fsync(int fd) {
    return ::fsync(fd);
}

int FileOps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text,
                                     FileOps& ops) {
    Target target;
    if (const auto refused = FindTarget(path, target)) {
        return *refused;
    }
    std::filesystem::path tempPath;
    UniqueFd temp = CreateTemporary(target, tempPath);
    if (!temp.Valid()) {
        return OpenFailure(target.path, errno);
    }
    const auto discard = [&](FileStatus status) {
        temp.Reset();
        ::unlink(tempPath.c_str());
        return status;
    };
    if (target.old) {
        KeepOwnerAndMode(temp.Get(), *target.old);
    }
    if (const int error = WriteAll(ops, temp.Get(), text)) {
        return discard({FileErrorCause::DiskFull, error});
    }
    if (const int error = SyncFd(ops, temp.Get())) {
        return discard({FileErrorCause::DiskFull, error});
    }
    // Some file systems report a failed write only when the file is closed. The descriptor is
    // gone after close() whatever it returns, and EINTR does not mean the data was lost.
    if (::close(temp.Release()) != 0 && errno != EINTR) {
        return discard({FileErrorCause::DiskFull, errno});
    }
    if (ops.Rename(tempPath.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        return discard({CauseFromErrno(error), error});
    }
    // The new text is in place; a failure to make that durable is still reported, since a crash
    // now could lose it.
    if (const int error = SyncDirectory(ops, DirectoryOf(target.path))) {
        return {FileErrorCause::DiskFull, error};
    }
    return {};
}

FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text) {
    FileOps ops;
    return WriteConfigFileAtomically(path, text, ops);
}

}  // namespace fancfg::config_file
