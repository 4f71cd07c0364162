#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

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

// The pseudo-terminal whose slave side the node is: its index, as the master's descriptor
// names it in /proc/PID/fdinfo ("tty-index"). Nothing for any other device.
std::optional<long> PtySlaveIndex(const struct stat& node) {
    constexpr unsigned kFirstSlaveMajor = 136;  // Unix 98 pty slaves: majors 136 to 143
    constexpr unsigned kLastSlaveMajor = 143;
    constexpr unsigned kMinorBits = 20;
    const unsigned majorNumber = major(node.st_rdev);
    if (!S_ISCHR(node.st_mode) || majorNumber < kFirstSlaveMajor || majorNumber > kLastSlaveMajor) {
        return std::nullopt;
    }
    return static_cast<long>(((majorNumber - kFirstSlaveMajor) << kMinorBits) + minor(node.st_rdev));
}

// /dev/ptmx (5, 2): each descriptor opened on it is the master of a new pseudo-terminal.
bool IsPtyMultiplexer(dev_t device) {
    return major(device) == 5 && minor(device) == 2;
}

// Whether the descriptor is a pseudo-terminal master of the given slave index.
bool IsMasterOf(const fs::path& process, const std::string& fd, long slaveIndex) {
    std::ifstream info(process / "fdinfo" / fd);
    std::string line;
    while (std::getline(info, line)) {
        constexpr std::string_view kKey = "tty-index:";
        if (line.starts_with(kKey)) {
            const auto digits = line.find_first_not_of(" \t", kKey.size());
            long index = -1;
            if (digits != std::string::npos) {
                std::from_chars(line.data() + digits, line.data() + line.size(), index);
            }
            return index == slaveIndex;
        }
    }
    return false;
}

// Descriptors open on the device, in every process whose descriptors this user may look at.
// The process that holds a pseudo-terminal's master (a simulator, a terminal window) has the
// slave open too, as its other side: it is no user of the device and is left out.
void AddOpeners(const struct stat& node, std::vector<pid_t>& pids) {
    const auto slaveIndex = PtySlaveIndex(node);
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const auto pid = ParsePid(process.path().filename().string());
        if (!pid || *pid == ::getpid()) {
            continue;
        }
        bool opened = false;
        bool otherSide = false;
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", ignored)) {
            struct stat target {};
            if (::stat(fd.path().c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) {
                continue;
            }
            if (target.st_rdev == node.st_rdev) {
                opened = true;
            } else if (slaveIndex && IsPtyMultiplexer(target.st_rdev) &&
                       IsMasterOf(process.path(), fd.path().filename().string(), *slaveIndex)) {
                otherSide = true;
                break;
            }
            if (opened && !slaveIndex) {
                break;
            }
        }
        if (opened && !otherSide) {
            pids.push_back(*pid);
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
    // In rank order: who holds the device's lock is the one keeping others out; a program that
    // merely has it open comes after.
    std::vector<pid_t> pids;
    AddLockHolders(node, pids);
    AddLockFileHolders(path, pids);
    if (S_ISCHR(node.st_mode)) {
        AddOpeners(node, pids);
    }
    std::vector<Holder> holders;
    for (const pid_t pid : pids) {
        if (std::none_of(holders.begin(), holders.end(),
                         [pid](const Holder& holder) { return holder.pid == pid; })) {
            holders.push_back(Holder{pid, CommandName(pid)});
        }
    }
    return holders;
}

}  // namespace fancfg::device_holders
