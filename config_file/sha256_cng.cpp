// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <array>
#include <limits>

#include "config_file/sha256.h"
#include "config_file/sha256_hex.h"

namespace fancfg::config_file {
namespace {

bool Succeeded(NTSTATUS status) {
    return status >= 0;
}

struct ProviderClose {
    void operator()(BCRYPT_ALG_HANDLE provider) const { BCryptCloseAlgorithmProvider(provider, 0); }
};
struct HashDestroy {
    void operator()(BCRYPT_HASH_HANDLE hash) const { BCryptDestroyHash(hash); }
};

}  // namespace

struct Sha256::State {
    std::unique_ptr<void, ProviderClose> provider;
    // Null once spent, or when the digest could not be set up.
    std::unique_ptr<void, HashDestroy> hash;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    BCRYPT_ALG_HANDLE provider = nullptr;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return;
    }
    state_->provider.reset(provider);
    // Since Windows 7 CNG keeps the hash object's memory itself.
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (Succeeded(BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0))) {
        state_->hash.reset(hash);
    }
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(std::span<const std::byte> bytes) {
    if (!state_ || !state_->hash) {
        return;
    }
    // BCryptHashData takes a 32-bit length: larger pieces go in several calls.
    constexpr std::size_t kMaxPiece = std::numeric_limits<ULONG>::max();
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), kMaxPiece);
        // CNG's signature is not const-correct; it only reads the input.
        auto* input = reinterpret_cast<PUCHAR>(const_cast<std::byte*>(bytes.data()));
        if (!Succeeded(BCryptHashData(state_->hash.get(), input, static_cast<ULONG>(piece), 0))) {
            state_->hash.reset();
            return;
        }
        bytes = bytes.subspan(piece);
    }
}

std::string Sha256::Hex() {
    if (!state_ || !state_->hash) {
        return {};
    }
    std::array<std::uint8_t, detail::kSha256Size> digest{};
    const bool done = Succeeded(
        BCryptFinishHash(state_->hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
    state_->hash.reset();
    return done ? detail::DigestHex(digest) : std::string();
}

}  // namespace fancfg::config_file
