/*
 * Computes SHA-256 through OpenSSL's EVP calls. The constructor sets up a context, Add feeds it
 * and Hex finishes it. The context pointer is also the state: a failed step or a call of Hex
 * resets it to null, after which Add does nothing and Hex returns an empty string.
 */
#include <openssl/evp.h>

#include <array>

#include "config_file/sha256.h"
#include "config_file/sha256_hex.h"

namespace fancfg::config_file {
namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

struct Sha256::State {
    // Null once spent, or when the digest could not be set up.
    std::unique_ptr<EVP_MD_CTX, ContextFree> context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    state_->context.reset(EVP_MD_CTX_new());
    if (state_->context && EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1) {
        state_->context.reset();
    }
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(std::span<const std::byte> bytes) {
    // Moving from a hasher leaves its state_ null, so that is tested before the context.
    if (!state_ || !state_->context || bytes.empty()) {
        return;
    }
    if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1) {
        state_->context.reset();
    }
}

std::string Sha256::Hex() {
    if (!state_ || !state_->context) {
        return {};
    }
    std::array<std::uint8_t, detail::kSha256Size> digest{};
    unsigned int length = 0;
    // A digest of any length but 32 bytes counts as a failure.
    const bool done = EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) == 1 &&
                      length == digest.size();
    state_->context.reset();
    return done ? detail::DigestHex(digest) : std::string();
}

}  // namespace fancfg::config_file
