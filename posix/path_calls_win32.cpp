/*
 * Converts names between UTF-8 and UTF-16 in PathOf and TextOf alone; the other calls pass the
 * path's wide text on and leave errno to the caller.
 */
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "posix/path_calls.h"
#include "win32/wide_text.h"

namespace fancfg::posix {

std::filesystem::path PathOf(std::string_view text) {
    return std::filesystem::path(win32::Widen(text));
}

std::string TextOf(const std::filesystem::path& path) {
    return win32::Narrow(path.native());
}

int OpenPath(const std::filesystem::path& path, int flags, int mode) {
    // The mask keeps the owner's bits 0400 and 0200, so 0644 becomes 0600; mode counts only when
    // flags hold _O_CREAT.
    return ::_wopen(path.c_str(), flags | _O_BINARY, mode & (_S_IREAD | _S_IWRITE));
}

std::optional<PathKind> KindAt(const std::filesystem::path& path) {
    struct _stat64 info {};
    if (::_wstat64(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // The kind is one value within these bits, so whole values are compared.
    switch (info.st_mode & _S_IFMT) {
        case _S_IFREG:
            return PathKind::Regular;
        case _S_IFDIR:
            return PathKind::Directory;
        case _S_IFIFO:
            return PathKind::Fifo;
        default:
            return PathKind::Other;
    }
}

int MakeFolder(const std::filesystem::path& path, int /*mode*/) {
    return ::_wmkdir(path.c_str());
}

}  // namespace fancfg::posix
