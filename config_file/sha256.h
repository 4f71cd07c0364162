#pragma once
// SHA-256 by a well-kept implementation: nettle on Linux, the system's CNG (bcrypt.dll) on
// Windows. Whatever needs a content hash (a file as it was read, a configuration's fingerprint)
// asks here, so the digest and its text are the same everywhere.

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace fancfg::config_file {

// A digest of bytes given in pieces, for input too large to hold at once.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(std::span<const std::byte> bytes);
    // The digest of everything added, as 64 lower-case hex digits; empty when the system could
    // not compute it (no memory). The hasher is spent afterwards: Add and Hex do nothing more.
    std::string Hex();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest of `bytes` as 64 lower-case hex digits; empty when it could not be computed.
std::string Sha256Hex(std::span<const std::byte> bytes);

}  // namespace fancfg::config_file
