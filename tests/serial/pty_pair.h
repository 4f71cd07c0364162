#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fancfg::serial::testing {

// A fresh pseudo-terminal: the test plays the device on the other end of the line (the master
// side), while the code under test opens the slave path like any serial device.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Write(std::span<const std::uint8_t> bytes);
    // Collects what arrives until count bytes are in or the time is up.
    std::vector<std::uint8_t> Read(std::size_t count, std::chrono::milliseconds timeout);
    // Collects everything that arrives within the given time.
    std::vector<std::uint8_t> ReadFor(std::chrono::milliseconds duration);
    // How many bytes wait at this end.
    std::size_t Pending() const;

    // Pulls the plug: the slave side sees a hang-up.
    void CloseMaster();

  private:
    int master_ = -1;
    std::string slavePath_;
};

// Descriptors open in this process: a failed open must not leave one behind.
std::size_t OpenDescriptorCount();

}  // namespace fancfg::serial::testing
