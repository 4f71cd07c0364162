/*
 * Checks the SHA-256 hasher against known digests, both in one call and through an object fed
 * piece by piece. How the message is cut must not affect the result. The object's state survives a
 * move, and reading the digest ends its use.
 */
#include "config_file/sha256.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace fancfg::config_file {
namespace {

// The span only views the text and copies nothing, so the text must outlive it.
std::span<const std::byte> Bytes(std::string_view text) {
    return std::as_bytes(std::span(text));
}

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

// The published test vectors of the standard, and one longer than a block.
INSTANTIATE_TEST_SUITE_P(
    Published, Sha256Vectors,
    ::testing::Values(
        Vector{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Vector{"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Vector{"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Vector{"million_a", std::string(1'000'000, 'a'),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(Sha256Vectors, WholeAtOnce) {
    EXPECT_EQ(Sha256Hex(Bytes(GetParam().message)), GetParam().digest);
}

TEST_P(Sha256Vectors, InUnevenPieces) {
    const std::string_view message = GetParam().message;
    Sha256 hasher;
    // Pieces grow as 1, 4, 13, 40, 121, so they end at 1, 5, 18, 58 and 179 and cross the 64-byte
    // block boundaries unevenly. substr cuts the last piece to what is left. The empty message
    // never enters the loop, so Hex must also work without any Add.
    for (std::size_t at = 0, piece = 1; at < message.size(); at += piece, piece = piece * 3 + 1) {
        hasher.Add(Bytes(message.substr(at, piece)));
    }
    EXPECT_EQ(hasher.Hex(), GetParam().digest);
}

TEST(Sha256, ASpentHasherGivesNothingMore) {
    Sha256 hasher;
    hasher.Add(Bytes("abc"));
    EXPECT_EQ(hasher.Hex().size(), 64U);
    // After Hex this Add has no effect, and the second Hex returns an empty string instead of a
    // digest that could be mistaken for a real one.
    hasher.Add(Bytes("abc"));
    EXPECT_EQ(hasher.Hex(), "");
}

TEST(Sha256, AMovedHasherCarriesOn) {
    Sha256 first;
    first.Add(Bytes("a"));
    // The "a" already added must move along, since the expected digest is that of "abc".
    Sha256 second = std::move(first);
    second.Add(Bytes("bc"));
    EXPECT_EQ(second.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace fancfg::config_file
