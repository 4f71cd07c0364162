// fancfg-cli station in this process against two simulated units: the fixtures' threads, the
// page server and the journal together, under ThreadSanitizer too.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/cli_app.h"
#include "port_discovery/port_discovery.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/wait_until.h"

namespace fancfg::cli::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

TEST(StationRun, WritesEachUnitOnceItsLabelIsInAndRecordsItWithItsLabel) {
    ScratchDir dir;
    // The fixtures' port locks go into the test's own folder (no thread runs yet).
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    // One journal file links all the runs: release and approval go in first, the station finds the
    // recipe there, and the history is read from it at the end.
    const std::string journal = (dir.Path() / "journal.sqlite3").string();
    const std::string file = dir.Write("fan.QMT", kAnalogFile).string();
    ASSERT_EQ(RunTool({"--journal", journal, "recipe", "release", file, "--name", "fan-a",
                       "--revision", "1", "--by", "Anna"})
                  .status,
              0);
    ASSERT_EQ(RunTool({"--journal", journal, "recipe", "approve", "fan-a@1", "--by", "Ben"}).status,
              0);
    const auto good = StartController();
    sim::SimOptions stubborn;
    // The second unit ignores this one byte, so its write must fail, with a reason that names the
    // byte.
    stubborn.ignoredByte = protocol::RecordByte::StartRunTime;
    const auto bad = StartController(stubborn);

    // The station's output goes through a pipe, so the test can read the page's address while the
    // station is still running.
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    std::FILE* out = ::fdopen(fds[1], "w");
    std::FILE* err = std::tmpfile();
    // Written by the station's thread and read only after the join, so it needs no lock.
    int status = -1;
    const auto discovery = port_discovery::PortDiscovery::ForThisSystem();
    std::thread station([&] {
        status = RunCli({"--journal", journal, "station", "fan-a@1", "--port", good->DevicePath(),
                         "--port", bad->DevicePath(), "--http", "127.0.0.1:0", "--operator", "Ana",
                         "--work-order", "WO-9"},
                        {out, err, false}, discovery);
        // Closes the pipe's write end, which gives the last read loop below its end of file.
        std::fclose(out);
    });
    std::string said;
    char c = 0;
    // Blocks until the station has printed its first line and takes no byte beyond it, so the
    // later output stays in the pipe. If the station ends early, the read gives 0 and the
    // assertion below fails.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        said += c;
    }
    ASSERT_THAT(said, HasSubstr("the page is at http://127.0.0.1:"));
    const int port = std::stoi(said.substr(said.rfind(':') + 1));
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);

    httplib::Client page("127.0.0.1", port);
    // A failed request gives a null value. Looking up the counts in it gives null again, which is
    // not 2, so the wait below simply asks once more.
    const auto state = [&] {
        auto answer = page.Get("/api/state");
        return answer ? json::parse(answer->body) : json{};
    };
    const std::string token = state()["csrf"];
    for (int fixture : {0, 1}) {
        auto taken =
            page.Post("/api/label", {{"Origin", origin}, {"X-Station-Token", token}},
                      json{{"fixture", fixture}, {"label", "SN-" + std::to_string(fixture)}}.dump(),
                      "application/json");
        ASSERT_TRUE(taken);
        EXPECT_EQ(json::parse(taken->body)["ok"], true);
    }
    json now;
    // The total reaches 2 only with the failed unit counted as well as the passed one. The last
    // state fetched stays in now, so the checks that follow all read one snapshot.
    EXPECT_TRUE(test_support::WaitUntil([&] {
        now = state();
        return now["counts"]["total"] == 2;
    }));
    EXPECT_EQ(now["fixtures"][0]["phase"], "pass");
    EXPECT_EQ(now["fixtures"][0]["fingerprint"], "66104baea9bf");
    EXPECT_EQ(now["fixtures"][1]["phase"], "fail");
    EXPECT_THAT(now["fixtures"][1]["reason"].get<std::string>(), HasSubstr("StartRunTime"));

    ::pthread_kill(station.native_handle(), SIGTERM);
    // Ending on SIGTERM is a normal end with status 0. The join also makes sure that the output is
    // closed before the rest of it is read.
    station.join();
    EXPECT_EQ(status, 0);
    std::fclose(err);
    std::string rest;
    while (::read(fds[0], &c, 1) == 1) {
        rest += c;
    }
    ::close(fds[0]);
    EXPECT_THAT(rest, HasSubstr("SN-0: pass 66104baea9bf"));

    // The journal is read by a separate run once the station has ended, so the row must have
    // reached the file. The label keeps the failed unit of the same work order out of the answer.
    const CliRun history = RunTool(
        {"--journal", journal, "history", "--work-order", "WO-9", "--label", "SN-0", "--csv"});
    EXPECT_THAT(history.out, HasSubstr(",fan-a,1,SN-0,Ana,WO-9,1,ok,66104baea9bf,"));
}

}  // namespace
}  // namespace fancfg::cli::test
