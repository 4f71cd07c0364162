// Why a COM port could not be opened on Windows, from the system error of the step that failed,
// and what to do about it there.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "port_diagnosis/network_failure.h"
#include "port_diagnosis/open_failure.h"
#include "win32/wide_text.h"

namespace fancfg::port_diagnosis {

namespace {

using port_discovery::PortDiscovery;
using port_discovery::SerialDevice;

// Keeps the list readable on a computer with many ports; the rest are only counted.
constexpr std::size_t kMostPortsNamed = 8;
constexpr std::string_view kDeviceManager =
    "Device Manager, under Ports (COM & LPT), shows which COM number each adapter got.";

// Serves as the fix wherever another port may be the answer. An empty list gets advice on the
// adapter and driver instead, since there is nothing to choose from.
std::string PortChoices(const std::vector<SerialDevice>& ports) {
    if (ports.empty()) {
        return "No COM port is present on this computer: plug the adapter in (and check its "
               "cable and driver), then try again. " +
               std::string(kDeviceManager);
    }
    std::string text = "COM ports present: ";
    for (std::size_t i = 0; i < ports.size() && i < kMostPortsNamed; ++i) {
        text += (i == 0 ? "" : "; ") + ports[i].name;
        // A description that merely repeats the name is left out, so COM3 is not shown as "COM3
        // (COM3)".
        if (ports[i].description != ports[i].name) {
            text += " (" + ports[i].description + ")";
        }
    }
    // With 10 ports the loop names 8 and this adds "; and 2 more"; with exactly 8 nothing is
    // added.
    if (ports.size() > kMostPortsNamed) {
        text += "; and " + std::to_string(ports.size() - kMostPortsNamed) + " more";
    }
    return text + ". Choose one of them.";
}

// The system's own words for an error, on one line.
std::string SystemMessage(int error) {
    wchar_t* buffer = nullptr;
    // Windows allocates the buffer, which is why the address of the pointer is passed and
    // LocalFree follows once the text is copied. On failure size is 0 and the text stays empty.
    const DWORD size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = size > 0 ? win32::Narrow(std::wstring_view(buffer, size)) : std::string();
    ::LocalFree(buffer);
    // System messages usually end in a full stop and a line break. Both go, because the error
    // number is added behind the text and the callers close the sentence: "Access is denied."
    // becomes "Access is denied (error 5)".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    // Breaks inside a longer message become spaces, so the result stays on one line.
    for (char& c : text) {
        c = c == '\r' || c == '\n' ? ' ' : c;
    }
    // The number is given even when Windows has no text for it, so the user still has something to
    // look up.
    return (text.empty() ? std::string("system error") : text) + " (error " +
           std::to_string(error) + ")";
}

Explanation Missing(const std::string& path, const PortDiscovery& discovery) {
    return {"There is no port " + path + " on this computer.", PortChoices(discovery.List())};
}

// Windows lets one program at a time open a COM port and refuses every other opener with
// "access denied"; a port that may not be used by this user at all says the same.
Explanation InUse(const std::string& path) {
    return {path +
                " is in use by another program (Windows lets one program at a time open a "
                "COM port), or Windows does not let this user open it.",
            "Close the program that uses it (another fancfg-cli or fancfg, a terminal program, "
            "a vendor's tool), then try again. If nothing uses it, unplug the adapter and plug it "
            "in again."};
}

// Chosen for a failure at the Lock step, whatever the error number; InUse is for openers that may
// be any program.
Explanation HeldByThisUtility(const std::string& path) {
    return {path + " is open in another window or run of this utility (fancfg or fancfg-cli).",
            "Let that run finish, or close the port there, then try again."};
}

Explanation NoHardware(const std::string& path) {
    return {"Windows lists " + path +
                ", but its device does not answer: the adapter was pulled out or its driver "
                "stopped.",
            "Plug the adapter in again. If Device Manager shows it with a warning sign, "
            "reinstall its driver."};
}

// The port list is the fix here: the name opened but is no serial port, so another one has to be
// chosen.
Explanation NotSerial(const std::string& path, const PortDiscovery& discovery) {
    return {path + " is not a serial port: it takes no line settings.",
            PortChoices(discovery.List())};
}

}  // namespace

// The two-line form shown below a message; OpenFailureLine joins the same two parts on one line.
std::string Explanation::Text() const {
    return cause + "\n" + fix;
}

// Reads the error as a Windows system code, so it suits the Open step of a local port. It does not
// return Denied or NotSerial: access denied counts as InUse, whose wording covers both readings.
OpenRefusal RefusalOf(const OpenFailure& failure) {
    switch (static_cast<DWORD>(failure.error)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return OpenRefusal::Missing;
        // A COM port admits one opener: a refusal means another program has it.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return OpenRefusal::InUse;
        case ERROR_GEN_FAILURE:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_NOT_READY:
        case ERROR_BAD_COMMAND:
            return OpenRefusal::NoHardware;
        default:
            return OpenRefusal::Other;
    }
}

// The order of the checks matters: an empty path has nothing to explain, and a network failure
// must leave before its errno values are read as Windows codes. After that the step decides, and
// only the Open step goes on to RefusalOf.
Explanation ExplainOpenFailure(const OpenFailure& failure, const PortDiscovery& discovery) {
    const std::string& path = failure.path;
    if (path.empty()) {
        return {"No port was named.", PortChoices(discovery.List())};
    }
    // A port on another machine fails for the same reasons, told in the same words, as on Linux.
    if (IsNetworkFailure(failure)) {
        return ExplainNetworkFailure(failure);
    }
    switch (failure.step) {
        // The step alone does not tell why the open failed, so this case leaves the switch for the
        // error number to decide below.
        case OpenStep::Open:
            break;
        case OpenStep::TerminalCheck:
            return NotSerial(path, discovery);
        case OpenStep::Lock:
            return HeldByThisUtility(path);
        case OpenStep::Exclusive:
            return InUse(path);
        // Refused line settings end up here, with the system's own words as the reason.
        default:
            return {path + " refused 9600 baud 8N1: " + SystemMessage(failure.error) + ".",
                    "Check the adapter's driver in Device Manager, then try again."};
    }
    switch (RefusalOf(failure)) {
        case OpenRefusal::Missing:
            return Missing(path, discovery);
        case OpenRefusal::InUse:
            return InUse(path);
        case OpenRefusal::NoHardware:
            return NoHardware(path);
        // Listed although RefusalOf does not return the first two here, so that the switch names
        // each value of the enum; all three get the general answer below.
        case OpenRefusal::Denied:
        case OpenRefusal::NotSerial:
        case OpenRefusal::Other:
            break;
    }
    return {path + " could not be opened: " + SystemMessage(failure.error) + ".",
            PortChoices(discovery.List())};
}

Explanation ExplainOpenFailure(const OpenFailure& failure) {
    // Looks at the ports present at the time of the call, so an adapter plugged in since the
    // failed attempt can already be in the list.
    return ExplainOpenFailure(failure, PortDiscovery::ForThisSystem());
}

std::string ExplainOpenFailureText(const OpenFailure& failure) {
    return ExplainOpenFailure(failure).Text();
}

}  // namespace fancfg::port_diagnosis
