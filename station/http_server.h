#pragma once
// The operator's page over HTTP: the page's files, its state, its live updates (server-sent
// events) and the label a scanner types. Safe by default: a station on a loopback address
// answers only loopback Host names; on any other address it needs the access token, which the
// page asks for once and keeps as a session cookie; a request that changes anything is a POST
// from the page's own origin carrying the run's form token.

#include <memory>
#include <optional>
#include <string>

#include "station/board.h"

namespace fancfg::station {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8470;
    // Required on an address other than a loopback one; empty: none.
    std::string accessToken;
};

// Why a station cannot serve with these options (a token missing off loopback); nothing when
// it can.
std::optional<std::string> ServerOptionsProblem(const ServerOptions& options);

class StationServer {
  public:
    StationServer(Board& board, StationInfo info, ServerOptions options);
    ~StationServer();
    StationServer(const StationServer&) = delete;
    StationServer& operator=(const StationServer&) = delete;

    // Binds the address and starts serving on a thread of its own; why not, in words.
    std::optional<std::string> Start();
    // "http://127.0.0.1:8470/".
    std::string Address() const;
    // Ends the live updates and stops serving; also done by the destructor.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fancfg::station
