/*
 * Turns a device path into a lock file in the temporary folder and holds that file open for as
 * long as the PortLock lives. Take opens the file, wraps the handle or descriptor in Held and
 * hands Held to the PortLock, whose destruction closes it and so frees the port. Windows excludes
 * a second station by the sharing mode, other systems by flock.
 */
#include "station/port_lock.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace fancfg::station {
namespace {

// Each character outside letters, digits, dot and dash becomes '_', so that the path's slashes
// make no folders: "/dev/ttyUSB0" gives "fancfg-station-_dev_ttyUSB0.lock".
std::filesystem::path LockPath(const std::string& device) {
    std::string name = "fancfg-station-";
    for (const char c : device) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        name += plain ? c : '_';
    }
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / (name + ".lock");
}

}  // namespace

#ifdef _WIN32
struct PortLock::Held {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Held() {
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
        }
    }
};

std::unique_ptr<PortLock> PortLock::Take(const std::string& device, std::string& error) {
    const std::filesystem::path path = LockPath(device);
    // Opened without sharing: a second opener is refused until the first handle is closed.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = ::GetLastError() == ERROR_SHARING_VIOLATION
                    ? device + " is in use by another station"
                    : "cannot lock " + device + " for this station (" + path.string() + ")";
        return nullptr;
    }
    auto held = std::make_unique<Held>();
    held->file = file;
    return std::make_unique<PortLock>(Key{}, std::move(held));
}
#else
struct PortLock::Held {
    int fd = -1;
    ~Held() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::unique_ptr<PortLock> PortLock::Take(const std::string& device, std::string& error) {
    const std::filesystem::path path = LockPath(device);
    // O_CLOEXEC keeps the descriptor out of programs this process starts; one that inherited it
    // would keep the port locked after the station ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot lock " + device + " for this station: " + path.string() + ": " +
                std::strerror(errno);
        return nullptr;
    }
    // Owns the descriptor before the lock is tried, so that the failing return below closes it
    // too.
    auto held = std::make_unique<Held>();
    held->fd = fd;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // station to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? device + " is in use by another station"
                    : "cannot lock " + device + " for this station: " + path.string() + ": " +
                          std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<PortLock>(Key{}, std::move(held));
}
#endif

// Public for make_unique, yet Key is private to the class, so callers outside have to go through
// Take.
PortLock::PortLock(Key, std::unique_ptr<Held> held) : held_(std::move(held)) {}

// Defaulted here, where Held is complete, as unique_ptr needs to delete it.
PortLock::~PortLock() = default;

}  // namespace fancfg::station
