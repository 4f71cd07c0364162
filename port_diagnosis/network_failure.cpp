/*
 * Turns a failed open of a serial port on another machine into a cause and a fix in plain words.
 * ExplainNetworkFailure first splits the address into the pieces the sentences need, then picks a
 * helper by the step that failed, and the helper picks its wording by the error number. The step
 * has to come first because the same number means different things at different steps: ETIMEDOUT
 * while connecting points to a machine that is off or a firewall, but during negotiation to a
 * server that does not speak RFC 2217. Nothing here touches the network; the text rests on the
 * failure record alone.
 */
#include "port_diagnosis/network_failure.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

#include <cerrno>
#include <string>
#include <system_error>

#include "serial/network_address.h"

namespace fancfg::port_diagnosis {
namespace {

// Where the server's side of each fix is set, in ser2net's configuration as the example.
constexpr std::string_view kConfigFile = "/etc/ser2net/ser2net.yaml";

struct Where {
    std::string host;
    std::string port;
    std::string hostAndPort;
};

Where Place(const serial::OpenError& failure) {
    const auto address = serial::ParseNetworkAddress(failure.path);
    if (!address) {
        return {failure.path, "PORT", failure.path};
    }
    return {address->host, std::to_string(address->port), address->HostAndPort()};
}

// Reads the number as an errno value through the generic category, on Windows too, so a Windows
// system error code must not be passed here.
std::string SystemText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The resolver's own words for its code (Windows: Winsock's, in the system's narrow text).
std::string ResolverText(int error) {
#ifdef _WIN32
    return ::gai_strerrorA(error);
#else
    return ::gai_strerror(error);
#endif
}

std::string EnableRfc2217(const Where& where) {
    return "Enable RFC 2217 on the server (ser2net: accepter: telnet(rfc2217),tcp," + where.port +
           " in " + std::string(kConfigFile) + ", then restart ser2net), or, if the server " +
           "already runs its line at 9600 baud 8N1 (ser2net: connector: serialdev,DEVICE," +
           "9600n81,local), open socket://" + where.hostAndPort + " instead.";
}

// The answer for a name that looks like a network port but does not parse, so it quotes the path
// as it was typed and shows both accepted forms.
Explanation Malformed(const serial::OpenError& failure) {
    return {failure.path + " is not a network port this utility can open.",
            "Write socket://HOST:PORT for a serial server that passes the bytes as they are, or "
            "rfc2217://HOST:PORT for one that speaks RFC 2217 (Telnet COM-PORT-OPTION); PORT is a "
            "number from 1 to 65535, and an IPv6 address goes in brackets "
            "(rfc2217://[fd00::7]:2217)."};
}

// At this step the error is mainly a resolver code (EAI_...), not an errno, so its numbers must
// not be mixed with those of ConnectFailed or TurnedAway.
Explanation LookupFailed(const serial::OpenError& failure, const Where& where) {
    // Starts in lower case because each fix below puts it after "or".
    const std::string byAddress = "give the server's IP address instead of its name.";
    switch (failure.error) {
        case EAI_NONAME:
        case EAI_NODATA:
        case EAI_FAIL:
            return {"The host name " + where.host + " is not known to this machine's name service.",
                    "Check its spelling, or " + byAddress};
        // A temporary failure says nothing about whether the name exists, so the advice is about
        // the network and the name server instead of the spelling.
        case EAI_AGAIN:
            return {"The host name " + where.host +
                        " could not be looked up: the name service did not answer.",
                    "Check this machine's network connection and name server, or " + byAddress};
        // On Linux the resolver's codes are negative and errno values positive, so the sign tells
        // which of the two texts to ask for.
        default:
            return {
                "The host name " + where.host + " could not be looked up: " +
                    (failure.error > 0 ? SystemText(failure.error) : ResolverText(failure.error)) +
                    ".",
                "Check the name, or " + byAddress};
    }
}

// The TCP connection itself failed, so no serial server has answered yet and the advice stays with
// the machine, the route, the firewall and the port.
Explanation ConnectFailed(const serial::OpenError& failure, const Where& where) {
    switch (failure.error) {
        // A refusal comes back from the host, so the host is up and the port is the thing to
        // check, unlike the timeout below, where nothing came back.
        case ECONNREFUSED:
            return {where.host + " refused the connection: nothing listens on port " + where.port +
                        " there (the serial server is not running, or serves this line on "
                        "another port).",
                    "Start the serial server on " + where.host +
                        ", and check the port it serves this line on (ser2net: the accepter of "
                        "the connection in " +
                        std::string(kConfigFile) + ", such as accepter: telnet(rfc2217),tcp," +
                        where.port + ")."};
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
            return {where.host + " cannot be reached from this machine: there is no route to it.",
                    "Check this machine's network connection (cable, Wi-Fi, the VPN when the "
                    "server is on another site) and the address."};
        case ETIMEDOUT:
            return {where.hostAndPort +
                        " did not answer in time: the machine is off or not on the network, or a "
                        "firewall drops the connection.",
                    "Check that the server is on and reachable from here (ping " + where.host +
                        "), and that its firewall lets port " + where.port + " in."};
        // A connect that fails for lack of permission was stopped on this side, so the fix names
        // this machine's firewall and not the server's.
        case EACCES:
        case EPERM:
            return {
                "A firewall on this machine blocked the connection to " + where.hostAndPort + ".",
                "Ask an administrator to allow connections to port " + where.port + " of " +
                    where.host + "."};
        default:
            return {"No connection could be made to " + where.hostAndPort + ": " +
                        SystemText(failure.error) + ".",
                    "Check the address, the network and that the serial server runs."};
    }
}

// The connection was made and the server then ended or failed the session, so here the error
// number describes the server's side: ENODEV is the server's missing adapter, not one on this
// machine.
Explanation TurnedAway(const serial::OpenError& failure, const Where& where) {
    const std::string server = "The serial server at " + where.hostAndPort;
    switch (failure.error) {
        case EBUSY:
            return {server +
                        " turned the connection away: another client is connected to that "
                        "line.",
                    "Close the other connection (another window of this utility, a terminal "
                    "program, another technician's session), then open the port again. ser2net "
                    "hands the line to the newest client instead with kickolduser: true in the "
                    "connection's options."};
        case ENODEV:
            return {server +
                        " could not open its own serial device: the controller's adapter "
                        "is not plugged in there, or the server names the wrong device.",
                    "Check the adapter at the server and the device its configuration names "
                    "(ser2net: connector: serialdev,/dev/ttyUSB0,9600n81,local in " +
                        std::string(kConfigFile) + ")."};
        case EPROTONOSUPPORT:
            return {server +
                        " refuses RFC 2217 (Telnet COM-PORT-OPTION), so it cannot set its "
                        "line to 9600 baud 8N1 for this utility.",
                    EnableRfc2217(where)};
        case ETIMEDOUT:
            return {server +
                        " did not answer the RFC 2217 negotiation: it passes the bytes as "
                        "they are (raw TCP), or it is no serial server.",
                    EnableRfc2217(where)};
        case ECONNRESET:
        case EPIPE:
            return {server + " closed the connection as soon as it was made.",
                    "Check the server's log: it may serve only some clients, or have stopped "
                    "serving this line."};
        default:
            return {server + " ended the session: " + SystemText(failure.error) + ".",
                    "Open the port again; if it fails again, check the server's log."};
    }
}

// Takes no failure record because the wording does not depend on the error number.
Explanation LineRefused(const Where& where) {
    return {"The serial server at " + where.hostAndPort +
                " did not set its line to 9600 baud 8N1: it answered with other settings, so "
                "its serial device does not take them.",
            "Check the device the server relays to: it must be a serial port that runs at 9600 "
            "baud 8N1 (ser2net: connector: serialdev,DEVICE,9600n81,local in " +
                std::string(kConfigFile) + ")."};
}

}  // namespace

// Goes by the form of the name, not by the step or the error, so a badly written address counts as
// well and reaches Malformed instead of the local device checks.
bool IsNetworkFailure(const serial::OpenError& failure) {
    return serial::IsNetworkPortName(failure.path);
}

// The steps that belong to a network open return from the switch; the other steps go on to the
// checks below it.
Explanation ExplainNetworkFailure(const serial::OpenError& failure) {
    const Where where = Place(failure);
    switch (failure.step) {
        case serial::OpenStep::Resolve:
            return LookupFailed(failure, where);
        case serial::OpenStep::Connect:
            return ConnectFailed(failure, where);
        case serial::OpenStep::Negotiate:
            return TurnedAway(failure, where);
        case serial::OpenStep::LineSettings:
            return LineRefused(where);
        default:
            break;
    }
    // Comes before the error number is looked at: with an address that does not parse, the way it
    // is written is what the user has to correct.
    if (!serial::ParseNetworkAddress(failure.path)) {
        return Malformed(failure);
    }
    // EBUSY outside the negotiation means this port is open already; during the negotiation the
    // same number means another client has the server's line, which TurnedAway words.
    if (failure.error == EBUSY) {
        return {failure.path + " is already open.", "Close it first, then open it again."};
    }
    return {failure.path + " could not be opened: " + SystemText(failure.error) + ".",
            "Check the address and that the serial server runs."};
}

}  // namespace fancfg::port_diagnosis
