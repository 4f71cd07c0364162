#pragma once
// A tmpfs of its own on a fresh folder, to give the journal's file real failures: a read-only
// filesystem (root writes through permissions) and a full one. Needs root; Mounted() says
// whether it could be made.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace fancfg::journal::testing {

class TmpfsMount {
  public:
    TmpfsMount(std::filesystem::path where, std::string options)
        : where_(std::move(where)), options_(std::move(options)) {
        mounted_ = geteuid() == 0 &&
                   mount("tmpfs", where_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
        why_ = mounted_ ? "" : std::strerror(errno);
    }
    ~TmpfsMount() {
        if (mounted_) {
            umount2(where_.c_str(), MNT_DETACH);
        }
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    bool Remount(bool readOnly) {
        const unsigned long flags = readOnly ? static_cast<unsigned long>(MS_REMOUNT | MS_RDONLY)
                                             : static_cast<unsigned long>(MS_REMOUNT);
        return mount("tmpfs", where_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
    }

  private:
    std::filesystem::path where_;
    std::string options_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace fancfg::journal::testing
