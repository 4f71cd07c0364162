/*
 * Explains why a serial device could not be opened, as a cause and a fix, by examining the system
 * after the failure. Network ports are handed on first; then the failed step decides where it is
 * telling enough, and otherwise the errno value, sorted into a few kinds of refusal. The function
 * chosen gathers its own evidence: the file's mode and groups, the processes that hold the device,
 * or the devices present. This happens afresh on each call, so the answer describes the machine at
 * that moment, which may differ from when the open failed.
 */
#include "port_diagnosis/open_failure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "port_diagnosis/network_failure.h"

namespace fancfg::port_diagnosis {

namespace {

namespace fs = std::filesystem;
using port_discovery::PortDiscovery;
using port_discovery::SerialDevice;

// Programs that claim serial devices of their own accord, and how to keep them off.
struct Grabber {
    // Compared exactly with a process's name in /proc/PID/comm. The kernel cuts that name to 15
    // characters, so a longer one must be entered here in its cut form; ModemManager, with 12,
    // fits.
    std::string_view program;
    std::string_view what;
    std::string_view stop;
};
constexpr std::array kGrabbers{
    Grabber{"ModemManager", "the modem manager, which probes new serial devices for modems",
            "Stop it with: sudo systemctl stop ModemManager (or keep it off this adapter with a "
            "udev rule that sets ENV{ID_MM_DEVICE_IGNORE}=\"1\"), then open the port again."},
    Grabber{
        "brltty", "the braille display driver, which claims some USB serial adapters",
        "If no braille display is in use, stop it with: sudo systemctl stop brltty-udev.service "
        "brltty.service (or remove it: sudo apt remove brltty), then plug the adapter in "
        "again."},
};

// The command names this utility runs under, in any of its windows or tools.
constexpr std::array<std::string_view, 2> kOwnPrograms{"fancfg", "fancfg-cli"};

// Keeps the message short on a machine with many ports; DeviceChoices gives the rest as a number.
constexpr std::size_t kMostDevicesNamed = 8;

// The name the kernel holds for this process, in the same form as the names read for other
// processes. It is empty when the file cannot be read.
std::string OwnCommandName() {
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Returns null for any other program. The pointer leads into the constant table, so it stays valid
// after the call.
const Grabber* KnownGrabber(std::string_view program) {
    for (const auto& grabber : kGrabbers) {
        if (grabber.program == program) {
            return &grabber;
        }
    }
    return nullptr;
}

// The current name is checked besides the fixed list, so that a copy started under another file
// name still recognises its own kind.
bool IsThisUtility(std::string_view program) {
    return program == OwnCommandName() ||
           std::find(kOwnPrograms.begin(), kOwnPrograms.end(), program) != kOwnPrograms.end();
}

// A known grabber running anywhere on the machine, with its pid.
std::optional<Holder> RunningGrabber() {
    // With an error code passed, a /proc that cannot be opened gives an empty range instead of an
    // exception, and the result is nullopt.
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only entries made up of digits are processes; names such as "self" or "meminfo" are
        // passed over. The check also ensures that std::stol below gets digits.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A process that ends before this read leaves the name empty, which matches no grabber.
        std::ifstream in(process.path() / "comm");
        std::string program;
        std::getline(in, program);
        if (KnownGrabber(program) != nullptr) {
            return Holder{static_cast<pid_t>(std::stol(name)), program};
        }
    }
    return std::nullopt;
}

// The fix for failures where another port may be the answer: it lists what could be chosen, or
// asks for the adapter when there is nothing to choose.
std::string DeviceChoices(const std::vector<SerialDevice>& devices) {
    if (devices.empty()) {
        return "No serial device is present on this machine: plug the adapter in (and check its "
               "cable), then choose it from the port list.";
    }
    std::string text = "Serial devices present: ";
    for (std::size_t i = 0; i < devices.size() && i < kMostDevicesNamed; ++i) {
        text += (i == 0 ? "" : "; ") + devices[i].name;
        // A description that only repeats the name is left out.
        if (devices[i].name != devices[i].description) {
            text += " (" + devices[i].description + ")";
        }
    }
    // With 11 devices, the first 8 are named and the text goes on with "; and 3 more".
    if (devices.size() > kMostDevicesNamed) {
        text += "; and " + std::to_string(devices.size() - kMostDevicesNamed) + " more";
    }
    return text + ". Choose one of them.";
}

// The user database entry of uid (reentrant: the worker thread asks while others may too).
struct UserEntry {
    std::string name;
    gid_t primaryGroup = 0;
};
std::optional<UserEntry> LookUpUser(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // Both tests are needed: for a uid without an entry the call can return 0 and leave found
    // null.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // The strings of entry lie in buffer, so the name must be copied out before the function
    // returns.
    return UserEntry{entry.pw_name, entry.pw_gid};
}

// A uid without an entry is shown as its number, so the message can still name an owner.
std::string UserName(uid_t uid) {
    const auto user = LookUpUser(uid);
    return user ? user->name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::to_string(gid);
    }
    return entry.gr_name;
}

// The groups this process holds now, which are what the kernel checks when it opens a device. The
// first getgroups call, with size 0, only asks for their number.
std::vector<gid_t> SessionGroups() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    // The system may leave the effective group out of the list above. A duplicate does no harm,
    // since the list is only searched.
    groups.push_back(::getegid());
    return groups;
}

// The groups the user database grants the user today. They can include one added after this
// session began, which SessionGroups lacks; that difference is how a missing new login is
// detected.
std::vector<gid_t> DatabaseGroups() {
    const auto user = LookUpUser(::geteuid());
    if (!user) {
        return {};
    }
    const std::string& name = user->name;
    const gid_t primary = user->primaryGroup;
    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When the array is too small, the call returns -1 and sets count to the number needed. A user
    // in 40 groups overflows the 32 places, count becomes 40, and the second call has room for
    // them.
    if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(name.c_str(), primary, groups.data(), &count);
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return groups;
}

Explanation Missing(const std::string& path, const PortDiscovery& discovery) {
    std::error_code error;
    // is_symlink looks at the link itself, while opening follows it. A link that is there although
    // the open found nothing has lost its target, so the message can name both.
    const bool danglingLink = fs::is_symlink(path, error);
    std::string cause = "There is no device " + path + ".";
    if (danglingLink) {
        cause = path + " leads to " + fs::read_symlink(path, error).string() +
                ", which is not there: the device was unplugged or switched off.";
    }
    return {cause, DeviceChoices(discovery.List())};
}

// Unlike in Missing, the path may well exist here: it is the hardware behind it that gave no
// answer.
Explanation NoHardware(const std::string& path, const PortDiscovery& discovery) {
    return {"No hardware answers at " + path +
                ": the port is not fitted on this machine, or the adapter was pulled out.",
            DeviceChoices(discovery.List())};
}

// Narrows the cause step by step: first whether the group may use the device at all, then whether
// the user is in that group, last a rule beyond the mode bits. The order matters, because joining
// the group helps only when the group has access.
Explanation PermissionDenied(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        return {"Permission denied on " + path + ".",
                "Ask an administrator to let you use the device."};
    }
    const std::string user = UserName(::geteuid());
    const std::string groupName = GroupName(node.st_gid);
    // The group needs both bits: mode 0660 passes, while 0640 grants reading only and leads to the
    // advice on changing the device's group and mode.
    const bool groupMayUse = (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (!groupMayUse) {
        return {
            "Permission denied: only " + UserName(node.st_uid) + " may open " + path + ".",
            "Ask an administrator to give the device to the dialout group (sudo chgrp dialout " +
                path + " && sudo chmod 660 " + path +
                " lasts until it is plugged in again; a udev rule makes it permanent)."};
    }
    const auto session = SessionGroups();
    const auto database = DatabaseGroups();
    switch (Membership(node.st_gid, session, database)) {
        case GroupMembership::AfterNextLogin:
            return {"Permission denied: " + path + " belongs to the group " + groupName +
                        ". You (" + user +
                        ") were added to that group, but this session began before that and "
                        "does not have it yet.",
                    "Log out and log in again (or restart the computer), then open the port."};
        case GroupMembership::None:
            return {"Permission denied: " + path + " belongs to the group " + groupName +
                        ", and you (" + user + ") are not in it.",
                    "Join the group with: sudo usermod -aG " + groupName + " " + user +
                        " then log out and log in again."};
        // The session has the group and the group has access, so the mode bits do not explain the
        // refusal.
        case GroupMembership::Active:
            break;
    }
    return {"Permission denied on " + path + ", although you are in its group " + groupName +
                ": an access rule of the system refuses it.",
            "Ask an administrator to check the device's access rules."};
}

// The program name may be empty, in which case the pid alone identifies the holder. A grabber gets
// its own advice, because it is a background service with no window to close.
Explanation HeldBy(const std::string& path, const Holder& holder) {
    const std::string who = holder.program.empty() ? std::string("a program") : holder.program;
    const std::string pid = " (pid " + std::to_string(holder.pid) + ")";
    if (const Grabber* grabber = KnownGrabber(holder.program)) {
        return {path + " is held by " + who + pid + ", " + std::string(grabber->what) + ".",
                std::string(grabber->stop)};
    }
    if (IsThisUtility(holder.program)) {
        return {path + " is already open in another window of this utility (" + who + pid + ").",
                "Close the port in that window (or close the window), then open it here."};
    }
    return {path + " is in use by " + who + pid + ".",
            "Close that program (or let it close the port), then open the port again."};
}

// Goes from the strongest evidence to the weakest: a process found holding this path, then a known
// grabber that merely runs on the machine, then no name at all.
Explanation InUse(const std::string& path) {
    const auto holders = FindHolders(path);
    if (!holders.empty()) {
        // A grabber is named first: its fix differs from closing a program of one's own.
        const auto grabber = std::find_if(holders.begin(), holders.end(), [](const Holder& h) {
            return KnownGrabber(h.program) != nullptr;
        });
        return HeldBy(path, grabber != holders.end() ? *grabber : holders.front());
    }
    // No holder was found, so a running grabber is only a suspect; the text therefore says
    // "probably".
    if (const auto grabber = RunningGrabber()) {
        // Never null here, since RunningGrabber returns only programs that this lookup knows.
        const Grabber* known = KnownGrabber(grabber->program);
        return {path + " is in use, and " + grabber->program + " (pid " +
                    std::to_string(grabber->pid) + "), " + std::string(known->what) +
                    ", is running: it is probably the one holding it.",
                std::string(known->stop)};
    }
    return {path + " is in use by another program (one that this user may not look at).",
            "Close the program that uses it (sudo fuser -v " + path +
                " names it), then open the port again."};
}

// stat follows links, so a link is described by what it leads to. /dev/null, for example, comes
// out as "a device, but no terminal".
std::string KindOf(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        return "not a device";
    }
    if (S_ISREG(node.st_mode)) {
        return "a regular file";
    }
    if (S_ISDIR(node.st_mode)) {
        return "a directory";
    }
    if (S_ISCHR(node.st_mode)) {
        return "a device, but no terminal";
    }
    return "no terminal";
}

Explanation NotSerial(const std::string& path, const PortDiscovery& discovery) {
    return {path + " is not a serial device: it is " + KindOf(path) + ".",
            DeviceChoices(discovery.List())};
}

// The device opened but would not run the controller's line (9600 baud, 8 data bits, no parity,
// one stop bit): some adapters and virtual ports take no such settings.
Explanation LineRefused(const std::string& path, const PortDiscovery& discovery) {
    return {path +
                " refused the controller's line settings (9600 baud, 8 data bits, no parity, "
                "one stop bit).",
            DeviceChoices(discovery.List())};
}

}  // namespace

std::string Explanation::Text() const {
    return cause + "\n" + fix;
}

// Depends on its arguments alone. The session is asked first because it decides what works now: a
// group in the session is Active whatever the database says, one found only in the database is
// AfterNextLogin, and one in neither is None.
GroupMembership Membership(gid_t group, std::span<const gid_t> sessionGroups,
                           std::span<const gid_t> databaseGroups) {
    const auto holds = [group](std::span<const gid_t> groups) {
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    };
    if (holds(sessionGroups)) {
        return GroupMembership::Active;
    }
    return holds(databaseGroups) ? GroupMembership::AfterNextLogin : GroupMembership::None;
}

// Puts error numbers that call for the same advice into one kind. It does not look at the step, so
// the result is meaningful only for a failure of the open call itself.
OpenRefusal RefusalOf(const OpenFailure& failure) {
    switch (failure.error) {
        case ENOENT:
        case ENOTDIR:
            return OpenRefusal::Missing;
        case EACCES:
        case EPERM:
            return OpenRefusal::Denied;
        case EBUSY:
            return OpenRefusal::InUse;
        case ENXIO:
        case ENODEV:
        case EIO:
            return OpenRefusal::NoHardware;
        // Opening a directory for writing fails with this code, before any terminal check can take
        // place.
        case EISDIR:
            return OpenRefusal::NotSerial;
        default:
            return OpenRefusal::Other;
    }
}

Explanation ExplainOpenFailure(const OpenFailure& failure, const PortDiscovery& discovery) {
    const std::string& path = failure.path;
    if (path.empty()) {
        return {"No port was named.", DeviceChoices(discovery.List())};
    }
    // Must come before the switch on the step: a network port can fail at LineSettings too, and
    // would otherwise get advice meant for a local device.
    if (IsNetworkFailure(failure)) {
        return ExplainNetworkFailure(failure);
    }
    switch (failure.step) {
        case OpenStep::TerminalCheck:
            return NotSerial(path, discovery);
        case OpenStep::Lock:
        case OpenStep::Exclusive:
            return InUse(path);
        case OpenStep::LineSettings:
            return LineRefused(path, discovery);
        // These steps occur only with network ports, so they go to the network explanation even if
        // the name was not recognised as one.
        case OpenStep::Resolve:
        case OpenStep::Connect:
        case OpenStep::Negotiate:
            return ExplainNetworkFailure(failure);
        // The step says no more than that opening failed, so the error number has to decide below.
        case OpenStep::Open:
            break;
    }
    switch (RefusalOf(failure)) {
        case OpenRefusal::Missing:
            return Missing(path, discovery);
        case OpenRefusal::Denied:
            return PermissionDenied(path);
        case OpenRefusal::InUse:
            return InUse(path);
        case OpenRefusal::NoHardware:
            return NoHardware(path, discovery);
        case OpenRefusal::NotSerial:
            return NotSerial(path, discovery);
        case OpenRefusal::Other:
            break;
    }
    return {path + " could not be opened: " +
                std::error_code(failure.error, std::generic_category()).message() + ".",
            DeviceChoices(discovery.List())};
}

// Examines the real machine; the form with two arguments lets the caller supply the device list.
Explanation ExplainOpenFailure(const OpenFailure& failure) {
    return ExplainOpenFailure(failure, PortDiscovery::ForThisSystem());
}

std::string ExplainOpenFailureText(const OpenFailure& failure) {
    return ExplainOpenFailure(failure).Text();
}

}  // namespace fancfg::port_diagnosis
