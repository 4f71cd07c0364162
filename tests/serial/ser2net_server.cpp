/*
 * Runs a real ser2net as a child process for tests: the constructor makes a scratch directory, has
 * a configuration written into it, spawns the program and waits until the kernel lists its port as
 * listening. The methods share pid_: above zero there is a child still to be signalled and reaped,
 * -1 means there is none. Start sets it and Stop clears it. Start expects no child to be running,
 * so Restart and the constructor's retries call Stop first.
 */
#include "tests/serial/ser2net_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace fancfg::serial::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kStartDeadline = 10s;
constexpr auto kStopDeadline = 10s;
constexpr int kStartAttempts = 3;

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// port is free again once the socket is closed, so another process may take it before ser2net
// does; the constructor's next attempt then picks a new one.
std::uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::system_error(error, std::generic_category(), "free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// True once something listens on 127.0.0.1:port (the kernel's table, so that no connection is
// made just to find out: ser2net would open its device for it).
bool Listening(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // 0A is the kernel's code for a listening socket; established connections on the same port
        // carry another state and do not count.
        if (local == wanted && state == "0A") {
            return true;
        }
    }
    return false;
}

std::string Accepter(Ser2netMode mode) {
    switch (mode) {
        case Ser2netMode::Raw:
            return "tcp";
        case Ser2netMode::Telnet:
            return "telnet,tcp";
        case Ser2netMode::Rfc2217:
            return "telnet(rfc2217),tcp";
    }
    return "tcp";
}

}  // namespace

std::string ModeName(Ser2netMode mode) {
    switch (mode) {
        case Ser2netMode::Raw:
            return "Raw";
        case Ser2netMode::Telnet:
            return "Telnet";
        case Ser2netMode::Rfc2217:
            return "Rfc2217";
    }
    return "Unknown";
}

std::filesystem::path Ser2netProgram() {
    for (const char* candidate : {"/usr/sbin/ser2net", "/usr/bin/ser2net"}) {
        if (::access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

Ser2netServer::Ser2netServer(std::string device, Ser2netMode mode, std::string line)
    : device_(std::move(device)), mode_(mode), line_(std::move(line)) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fancfg-ser2net-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    dir_ = pattern;
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        try {
            // Called without a port, so every attempt picks a new one. std::system_error derives
            // from std::runtime_error, so a failed spawn is retried too, while the
            // std::logic_error for a missing program leaves at once.
            Start();
            return;
        } catch (const std::runtime_error&) {
            Stop(true);
            if (attempt == kStartAttempts) {
                std::error_code ignored;
                // The log lives in the directory removed next, so it is read first. The destructor
                // does not run for a constructor that throws, hence the removal here.
                const std::string log = Log();
                std::filesystem::remove_all(dir_, ignored);
                throw std::runtime_error("ser2net did not start listening: " + log);
            }
        }
    }
}

Ser2netServer::~Ser2netServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void Ser2netServer::Restart() {
    Stop();
    Start(port_);
}

void Ser2netServer::Start(std::uint16_t port) {
    const auto program = Ser2netProgram();
    if (program.empty()) {
        throw std::logic_error("ser2net is not installed: run scripts/setup.sh");
    }
    port_ = port != 0 ? port : FreeLoopbackPort();
    const auto config = dir_ / "ser2net.yaml";
    {
        // The inner block closes the stream, so the configuration is written out before ser2net is
        // spawned to read it.
        std::ofstream out(config);
        out << "connection: &controller\n"
            << "  accepter: " << Accepter(mode_) << ",127.0.0.1," << port_ << "\n"
            << "  connector: serialdev," << device_ << "," << line_ << ",local\n"
            << "  options:\n"
            << "    kickolduser: false\n";
    }
    const std::string configText = config.string();
    const std::string pidFile = (dir_ / "ser2net.pid").string();
    const std::string logFile = (dir_ / "ser2net.log").string();
    // With -n ser2net stays in the foreground, so the spawned pid is the server itself and can be
    // signalled and waited for. -u turns off its UUCP lock files.
    std::vector<std::string> args{program.string(), "-n", "-u", "-c", configText, "-P", pidFile};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0) {
        throw std::system_error(spawned, std::generic_category(), "posix_spawn ser2net");
    }
    // Stored before the wait below, so that Stop can still end a child that runs but never
    // listens.
    pid_ = pid;
    const auto deadline = Clock::now() + kStartDeadline;
    while (!Listening(port_)) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its pid may be reused and must not be signalled by
            // a later Stop.
            pid_ = -1;
            throw std::runtime_error("ser2net exited");
        }
        if (Clock::now() > deadline) {
            throw std::runtime_error("ser2net is not listening");
        }
        std::this_thread::sleep_for(5ms);
    }
}

std::string Ser2netServer::Url() const {
    return UrlAs(mode_ == Ser2netMode::Raw ? "socket" : "rfc2217");
}

std::string Ser2netServer::UrlAs(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

void Ser2netServer::Stop(bool abruptly) {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, abruptly ? SIGKILL : SIGTERM);
    const auto deadline = Clock::now() + kStopDeadline;
    int status = 0;
    // Zero means the child is still running; its pid, or -1 on an error, ends the loop. Past the
    // deadline SIGKILL is followed by a blocking wait, so no zombie stays behind.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    pid_ = -1;
}

std::string Ser2netServer::Log() const {
    // ser2net's output is appended, so the text covers every start in this directory. Without a
    // log file the result is empty.
    std::ifstream in(dir_ / "ser2net.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fancfg::serial::testing
