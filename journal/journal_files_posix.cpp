#include "journal/journal_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fancfg::journal {

void MakeFoldersFor(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return;
        }
    }
}

// 0600 whatever the umask: SQLite would make it 0644, and gives the write-ahead log and its
// index the file's own mode.
void MakePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

bool NothingAt(const std::string& path) {
    std::error_code unknown;
    return !std::filesystem::exists(path, unknown) && !unknown;
}

SystemCause CauseOf(int systemError) {
    if (systemError == ENOSPC || systemError == EDQUOT) {
        return SystemCause::DiskFull;
    }
    if (systemError == EROFS) {
        return SystemCause::ReadOnly;
    }
    return SystemCause::Other;
}

bool OnReadOnlyFileSystem(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    struct statvfs fs {};
    return ::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

}  // namespace fancfg::journal
