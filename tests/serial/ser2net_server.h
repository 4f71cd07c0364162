#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fancfg::serial::testing {

// How the server takes connections: raw TCP, Telnet without the COM-PORT-OPTION, or Telnet with
// it (RFC 2217).
enum class Ser2netMode { Raw, Telnet, Rfc2217 };
// "Raw", "Telnet", "Rfc2217": for the names of parameterised tests.
std::string ModeName(Ser2netMode mode);

// A real ser2net on 127.0.0.1, on a free port, relaying to one serial device with a generated
// configuration. Started by the constructor (which waits until it listens) and stopped by the
// destructor; its own messages go to a log file in its scratch directory.
class Ser2netServer {
  public:
    // `line` is the device's line as the server sets it up when a client connects ("9600n81").
    Ser2netServer(std::string device, Ser2netMode mode, std::string line = "9600n81");
    ~Ser2netServer();
    Ser2netServer(const Ser2netServer&) = delete;
    Ser2netServer& operator=(const Ser2netServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // rfc2217://127.0.0.1:PORT, or socket://127.0.0.1:PORT for a raw server.
    std::string Url() const;
    // The same address under the other name: socket:// for a Telnet server and the reverse.
    std::string UrlAs(const std::string& scheme) const;

    // Ends the server (SIGTERM, or SIGKILL when `abruptly`) and waits until it is gone.
    void Stop(bool abruptly = false);
    bool Running() const { return pid_ > 0; }
    // Starts it again on the same port (stopping it first if it runs), as a serial server
    // rebooted or restarted by its administrator comes back. Throws when it does not listen.
    void Restart();
    std::string Log() const;

  private:
    // On `port`, or on a free one when it is 0.
    void Start(std::uint16_t port = 0);

    std::string device_;
    Ser2netMode mode_;
    std::string line_;
    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// The installed ser2net, or an empty path.
std::filesystem::path Ser2netProgram();

}  // namespace fancfg::serial::testing
