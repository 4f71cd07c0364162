/*
 * Sets up a throwaway PostgreSQL cluster in a temporary folder and drives it with the server's own
 * command line programs. The constructor goes through its steps in order, and the first that fails
 * leaves its reason in problem_ and ends the setup. Start and Stop go through Run and keep
 * running_ in step with what pg_ctl reported, and Freeze signals the processes directly. The
 * destructor stops the server before it removes the folder with the data and the socket.
 */
#include "pg_server.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <system_error>

namespace fancfg::journal::testing {

namespace {

// The closing slash is needed, as program names are appended directly.
constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";

}  // namespace

PgServer::PgServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fancfg-pg-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    if (!std::filesystem::exists(std::string(kBin) + "initdb")) {
        problem_ = "PostgreSQL 15 is not installed (scripts/setup.sh installs it)";
        return;
    }
    // mkdtemp gives the folder to the caller alone, so when root made it, nobody could not create
    // the cluster inside until it is handed over.
    if (geteuid() == 0 && !Run("", "chown nobody:nogroup " + folder_.string())) {
        problem_ = "cannot hand the folder to nobody";
        return;
    }
    if (!Run("initdb", "-D " + (folder_ / "data").string() +
                           " -A trust -U fancfg --no-sync -E UTF8 >/dev/null")) {
        problem_ = "initdb failed";
        return;
    }
    if (!Start()) {
        problem_ = "the server did not start";
    }
}

PgServer::~PgServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string PgServer::Uri() const {
    // The host is a folder beginning with a slash, which libpq takes as the place of a Unix
    // socket. The user is the one given to initdb.
    return "postgresql:///postgres?host=" + folder_.string() + "&user=fancfg";
}

bool PgServer::Run(const std::string& program, const std::string& arguments) const {
    const std::string command = program.empty() ? arguments : kBin + program + " " + arguments;
    // As root the command is wrapped in single quotes, so it must hold none itself; Start uses
    // double quotes for that reason. Without a program, the arguments are the whole command and
    // run as the caller, which chown needs.
    const std::string line =
        geteuid() == 0 ? "runuser -u nobody -- sh -c '" + command + "'" : command;
    return program.empty() ? std::system(arguments.c_str()) == 0 : std::system(line.c_str()) == 0;
}

bool PgServer::Start() {
    if (running_) {
        return true;
    }
    // No TCP at all: only the socket in the folder; fsync off, as the cluster is thrown away.
    running_ = Run("pg_ctl", "-D " + (folder_ / "data").string() + " -l " +
                                 (folder_ / "server.log").string() +
                                 " -w -o \"-c listen_addresses= -k " + folder_.string() +
                                 " -c fsync=off\" start >/dev/null");
    return running_;
}

bool PgServer::Stop() {
    if (!running_) {
        return true;
    }
    // Fast mode disconnects clients instead of waiting for them. If stopping fails, running_ stays
    // true and the destructor tries once more.
    running_ = !Run("pg_ctl", "-D " + (folder_ / "data").string() + " -m fast -w stop >/dev/null");
    return !running_;
}

}  // namespace fancfg::journal::testing

namespace fancfg::journal::testing {

// Let a frozen server go on before calling Stop, since a stopped process does not act on a
// shutdown request.
bool PgServer::Freeze(bool frozen) {
    std::ifstream pidFile(folder_ / "data" / "postmaster.pid");
    pid_t server = 0;
    if (!running_ || !(pidFile >> server) || server <= 0) {
        return false;
    }
    // The server and its children: each child leads a process group of its own.
    std::vector<pid_t> processes{server};
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are no process, or whose process has just ended, have no stat to
        // read.
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == server) {
            processes.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
        }
    }
    bool all = true;
    for (const pid_t process : processes) {
        // kill comes before all, so the remaining processes still get the signal after one
        // failure.
        all = ::kill(process, frozen ? SIGSTOP : SIGCONT) == 0 && all;
    }
    return all;
}

}  // namespace fancfg::journal::testing
