/*
 * Passes names to the system calls byte for byte, as a path here holds the same narrow text, and
 * leaves a failed call's errno for the caller.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "posix/path_calls.h"

namespace fancfg::posix {

std::filesystem::path PathOf(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

int OpenPath(const std::filesystem::path& path, int flags, int mode) {
    return ::open(path.c_str(), flags, mode);
}

std::optional<PathKind> KindAt(const std::filesystem::path& path) {
    struct stat info {};
    // A link to a FIFO gives Fifo; a dangling link fails here with ENOENT.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::Regular;
    }
    if (S_ISDIR(info.st_mode)) {
        return PathKind::Directory;
    }
    return S_ISFIFO(info.st_mode) ? PathKind::Fifo : PathKind::Other;
}

int MakeFolder(const std::filesystem::path& path, int mode) {
    // The process's umask still applies: 0777 under umask 022 makes a 0755 folder.
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode));
}

}  // namespace fancfg::posix
