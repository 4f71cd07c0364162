#pragma once

#include <filesystem>
#include <string>

namespace fancfg::journal::testing {

// A PostgreSQL 15 server of the test's own: a cluster made by initdb in a temporary folder,
// listening only on a Unix socket in that folder. As root it runs as nobody, since the server
// refuses to run as root.
class PgServer {
  public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Empty when the server runs, else why it could not be set up.
    const std::string& Problem() const { return problem_; }
    // A libpq URI for the server's "postgres" database.
    std::string Uri() const;

    bool Start();
    bool Stop();
    // Stops every process of the server where it stands (SIGSTOP), or lets them go on again
    // (SIGCONT): a server that holds its connections open and answers nothing, as one on a hung
    // machine does.
    bool Freeze(bool frozen);

  private:
    // Runs a PostgreSQL program as the server's user; true when it exits with 0.
    bool Run(const std::string& program, const std::string& arguments) const;

    std::filesystem::path folder_;
    std::string problem_;
    bool running_ = false;
};

}  // namespace fancfg::journal::testing
