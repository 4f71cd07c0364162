/*
 * Asks the operating system afresh on each call for the host name and for the login name of the
 * effective user.
 */
#include "journal/station.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace fancfg::journal {

namespace {

std::string HostName() {
    // The array starts zeroed and its last byte is held back, so the name ends in a null even if
    // cut short.
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return name.data();
}

std::string UserName() {
    const uid_t uid = geteuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

}  // namespace

Station ThisStation() { return Station{HostName(), UserName()}; }

}  // namespace fancfg::journal
