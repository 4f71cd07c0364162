// fancfg-cli against a peer on 127.0.0.1 that is no controller: it sends random bytes, or one
// byte value, without pause, as raw TCP and after a correct RFC 2217 negotiation. The run ends
// without a crash, says the line never went quiet (status 4), and its log keeps a bounded part
// of what the peer sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

class CliAgainstAHostilePeer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliAgainstAHostilePeer, EndsSayingTheLineNeverWentQuiet) {
    const HostileCase& c = GetParam();
    FloodingPeer peer(std::string(c.scheme) == "rfc2217", c.flood);
    ScratchDir dir;
    const auto log = dir.Path() / "line.log";
    const CliRun run = RunTool({"read", "--port", peer.Url(c.scheme), "--timeout", "300",
                                "--retries", "1", "--journal", "none", "--log", log.string()});
    EXPECT_EQ(run.status, kNoReplyStatus) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(std::string(kLineNeverQuiet))) << run.out << run.err;
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    // What was dropped is said, a bounded part of it in hex and the rest counted.
    EXPECT_THAT(text.str(), HasSubstr("dropped, answers nothing asked"));
    EXPECT_THAT(text.str(), HasSubstr("more bytes dropped, not kept"));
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
