#pragma once
// A peer of the test's own on 127.0.0.1 that answers every request with noise: bytes that hold
// the request's code where a reply's code stands and terminal control sequences where its text
// and values stand, but never a reply's start byte, so nothing it sends is a well-formed reply.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/serial/far_side.h"

namespace fancfg::serial::testing {

class NoisePeer {
  public:
    // The length of a command frame of the short kind, and where its code stands.
    static constexpr std::size_t kRequestSize = 8;
    static constexpr std::size_t kRequestCodeAt = 5;

    NoisePeer() : thread_([this](std::stop_token stop) { Serve(stop); }) {}

    std::string Url() const { return far_.Url("socket"); }

    // The noise for a request with this code: long enough for a whole record's positions.
    static std::vector<std::uint8_t> Noise(std::uint8_t code, std::mt19937& random) {
        std::vector<std::uint8_t> bytes(40);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
            if (byte == kReplyStart) {
                byte = 0x1B;
            }
        }
        bytes[4] = code;
        // Where a firmware text stands: clear the screen, ring the bell.
        const std::uint8_t control[] = {0x1B, '[', '2', 'J', 0x07};
        std::copy(std::begin(control), std::end(control), bytes.begin() + 5);
        return bytes;
    }

  private:
    static constexpr std::uint8_t kReplyStart = 0x3C;

    void Serve(std::stop_token stop) {
        using namespace std::chrono_literals;
        std::mt19937 random(26);
        bool connected = false;
        while (!stop.stop_requested()) {
            if (!connected) {
                connected = far_.Accept(100ms);
                continue;
            }
            const auto asked = std::chrono::steady_clock::now();
            const auto request = far_.Receive(kRequestSize, 100ms);
            if (request.size() == kRequestSize) {
                try {
                    far_.Send(Noise(request[kRequestCodeAt], random));
                } catch (const std::system_error&) {
                    far_.CloseConnection();  // gone while it was answered
                    connected = false;
                }
            } else if (request.empty() && std::chrono::steady_clock::now() - asked < 100ms) {
                far_.CloseConnection();  // the other side hung up: wait for the next one
                connected = false;
            }
        }
    }

    FarSide far_;
    // Last: it serves through the members above.
    std::jthread thread_;
};

}  // namespace fancfg::serial::testing
