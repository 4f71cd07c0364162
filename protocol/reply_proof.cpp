#include "protocol/reply_proof.h"

#include <array>
#include <cstdio>

namespace fancfg::protocol {

bool Proves(const Reply& reply) {
    return reply.framedLength.has_value() && reply.Known();
}

std::optional<Reply> ProvenReply(std::span<const std::uint8_t> read, std::uint8_t code) {
    for (const Reply& reply : ReadReplies(read)) {
        if (Proves(reply) && reply.code == code) {
            return reply;
        }
    }
    return std::nullopt;
}

std::string InterruptedWriteText(std::string_view write) {
    return std::string(write) +
           " was sent, but the controller was lost before it could be read back: the unit may "
           "hold the new configuration";
}

std::string PrintableText(std::string_view text, std::string_view alsoEscaped) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && alsoEscaped.find(c) == std::string_view::npos) {
            shown += c;
            continue;
        }
        std::array<char, 5> escaped{};
        std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
        shown += escaped.data();
    }
    return shown;
}

}  // namespace fancfg::protocol
