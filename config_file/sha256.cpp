/*
 * Hashes one whole buffer through a short-lived Sha256 hasher.
 */
#include "config_file/sha256.h"

namespace fancfg::config_file {

std::string Sha256Hex(std::span<const std::byte> bytes) {
    Sha256 hasher;
    hasher.Add(bytes);
    return hasher.Hex();
}

}  // namespace fancfg::config_file
