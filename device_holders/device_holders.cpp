#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "device_holders/device_holders.h"

namespace fancfg::device_holders {

namespace {

namespace fs = std::filesystem;

std::string CommandName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::optional<pid_t> ParsePid(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(first);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc{} || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// flock and fcntl locks on the node itself: /proc/locks names the holder's pid and the node as
// "MAJOR:MINOR:INODE" of the file system it lives on (hexadecimal device numbers).
void AddLockHolders(const struct stat& node, std::vector<pid_t>& pids) {
    std::ifstream locks("/proc/locks");
    std::ostringstream wanted;
    wanted << std::hex;
    wanted.width(2);
    wanted.fill('0');
    wanted << major(node.st_dev) << ':';
    wanted.width(2);
    wanted << minor(node.st_dev) << ':' << std::dec << node.st_ino;
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind == "->") {
            continue;  // a waiter, not a holder
        }
        fields >> mode >> access >> pid >> file;
        if (file == wanted.str()) {
            if (const auto holder = ParsePid(pid)) {
                pids.push_back(*holder);
            }
        }
    }
}

// Descriptors open on the device, in every process whose descriptors this user may look at.
void AddOpeners(const struct stat& node, std::vector<pid_t>& pids) {
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const auto pid = ParsePid(process.path().filename().string());
        if (!pid || *pid == ::getpid()) {
            continue;
        }
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", ignored)) {
            struct stat target {};
            if (::stat(fd.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode) &&
                target.st_rdev == node.st_rdev) {
                pids.push_back(*pid);
                break;
            }
        }
    }
}

// Terminal programs of old (minicom, cu) leave their pid in a UUCP lock file named after the node.
void AddLockFileHolders(const std::string& path, std::vector<pid_t>& pids) {
    const std::string name = fs::path(path).filename().string();
    for (const char* directory : {"/run/lock/", "/var/lock/"}) {
        std::ifstream in(std::string(directory) + "LCK.." + name);
        std::string text;
        if (std::getline(in, text)) {
            if (const auto pid = ParsePid(text);
                pid && fs::exists("/proc/" + std::to_string(*pid))) {
                pids.push_back(*pid);
            }
        }
    }
}

}  // namespace

std::vector<Holder> FindHolders(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        return {};
    }
    std::vector<pid_t> pids;
    AddLockHolders(node, pids);
    if (S_ISCHR(node.st_mode)) {
        AddOpeners(node, pids);
    }
    AddLockFileHolders(path, pids);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::vector<Holder> holders;
    for (const pid_t pid : pids) {
        holders.push_back(Holder{pid, CommandName(pid)});
    }
    return holders;
}

}  // namespace fancfg::device_holders
