// fancfg-cli against a peer that is no controller: it sends random bytes, or one byte value,
// without pause, on 127.0.0.1 as raw TCP and after a correct RFC 2217 negotiation, and on a
// pseudo-terminal as a wrong device on a local port would. The run ends without a crash, says
// the line never went quiet (status 4), and its log keeps a bounded part of what the peer sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/exchange.h"
#include "cli_fixture.h"
#include "tests/serial/far_side.h"
#include "tests/serial/pty_pair.h"

namespace fancfg::cli::test {
namespace {

using serial::testing::FarSide;
using ::testing::HasSubstr;

constexpr int kNoReplyStatus = 4;

enum class Flood { RandomBytes, OneByteValue };

struct HostileCase {
    const char* name;
    const char* scheme;
    Flood flood;
};

std::vector<std::uint8_t> FloodChunk(Flood flood) {
    std::vector<std::uint8_t> chunk(64 * 1024, 0x41);
    if (flood == Flood::RandomBytes) {
        std::mt19937 random(27);
        for (auto& byte : chunk) {
            byte = static_cast<std::uint8_t>(random());
        }
    }
    return chunk;
}

// Takes one connection, negotiates when asked to, then sends its chunk again and again until the
// client goes away or the test ends.
class FloodingPeer {
  public:
    FloodingPeer(bool rfc2217, Flood flood)
        : thread_([this, rfc2217, chunk = FloodChunk(flood)] {
              if (!far_.Accept() || (rfc2217 && !far_.AgreeToComPortOption())) {
                  return;
              }
              while (!stop_.load() && far_.Offer(chunk)) {
              }
          }) {}
    ~FloodingPeer() {
        stop_.store(true);
        thread_.join();
    }
    std::string Url(const std::string& scheme) const { return far_.Url(scheme); }

  private:
    FarSide far_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The device end of a pseudo-terminal that sends its chunk again and again until the test ends.
class FloodingTerminal {
  public:
    explicit FloodingTerminal(Flood flood)
        : thread_([this, chunk = FloodChunk(flood)] {
              while (!stop_.load()) {
                  if (::write(pty_.MasterFd(), chunk.data(), chunk.size()) < 0) {
                      pollfd entry{pty_.MasterFd(), POLLOUT, 0};
                      ::poll(&entry, 1, 20);
                  }
              }
          }) {}
    ~FloodingTerminal() {
        stop_.store(true);
        thread_.join();
    }
    const std::string& Path() const { return pty_.SlavePath(); }

  private:
    serial::testing::PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a run of the tool against `port` has to show: the words, the status and a log that says
// what was dropped, a bounded part of it in hex and the rest counted.
void ExpectTheLineNeverWentQuiet(const std::string& port) {
    ScratchDir dir;
    const auto log = dir.Path() / "line.log";
    const CliRun run = RunTool({"read", "--port", port, "--timeout", "300", "--retries", "1",
                                "--journal", "none", "--log", log.string()});
    EXPECT_EQ(run.status, kNoReplyStatus) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(std::string(kLineNeverQuiet))) << run.out << run.err;
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_THAT(text.str(), HasSubstr("dropped, answers nothing asked"));
    EXPECT_THAT(text.str(), HasSubstr("more bytes dropped, not kept"));
}

class CliAgainstAHostilePeer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliAgainstAHostilePeer, EndsSayingTheLineNeverWentQuiet) {
    const HostileCase& c = GetParam();
    FloodingPeer peer(std::string(c.scheme) == "rfc2217", c.flood);
    ExpectTheLineNeverWentQuiet(peer.Url(c.scheme));
}

TEST(CliAgainstAFloodingTerminal, EndsSayingTheLineNeverWentQuiet) {
    for (const Flood flood : {Flood::RandomBytes, Flood::OneByteValue}) {
        SCOPED_TRACE(flood == Flood::RandomBytes ? "random bytes" : "one byte value");
        FloodingTerminal terminal(flood);
        ExpectTheLineNeverWentQuiet(terminal.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, CliAgainstAHostilePeer,
    ::testing::Values(HostileCase{"RawRandomBytes", "socket", Flood::RandomBytes},
                      HostileCase{"RawOneByteValue", "socket", Flood::OneByteValue},
                      HostileCase{"Rfc2217RandomBytes", "rfc2217", Flood::RandomBytes},
                      HostileCase{"Rfc2217OneByteValue", "rfc2217", Flood::OneByteValue}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace fancfg::cli::test
