#include "journal/journal_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "posix/path_calls.h"

namespace fancfg::journal {

// 0600 whatever the umask: SQLite would make it 0644, and gives the write-ahead log and its
// index the file's own mode. Windows keeps no mode: the file takes its folder's security.
void MakePrivateFile(const std::string& path) {
    const int fd =
        posix::OpenPath(posix::PathOf(path), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

bool NothingAt(const std::string& path) {
    std::error_code unknown;
    return !std::filesystem::exists(posix::PathOf(path), unknown) && !unknown;
}

}  // namespace fancfg::journal
