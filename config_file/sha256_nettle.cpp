#include <nettle/sha2.h>

#include <array>

#include "config_file/sha256.h"
#include "config_file/sha256_hex.h"

namespace fancfg::config_file {

// nettle's context is plain memory: no library start-up, no configuration read, nothing that can
// fail once the state is allocated.
struct Sha256::State {
    sha256_ctx context{};
    bool spent = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    sha256_init(&state_->context);
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(std::span<const std::byte> bytes) {
    if (!state_ || state_->spent || bytes.empty()) {
        return;
    }
    sha256_update(&state_->context, bytes.size(),
                  reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::Hex() {
    if (!state_ || state_->spent) {
        return {};
    }
    static_assert(detail::kSha256Size == SHA256_DIGEST_SIZE);
    std::array<std::uint8_t, detail::kSha256Size> digest{};
    sha256_digest(&state_->context, digest.size(), digest.data());
    state_->spent = true;
    return detail::DigestHex(digest);
}

}  // namespace fancfg::config_file
