/*
 * Takes apart what a request carries and answers yes or no about it: host, origin, cookie, form
 * field and secret. The functions share no state and work on views of the caller's text; the two
 * lookups return copies. CookieValue and FormValue find the value, and SameSecret can then compare
 * it with one made by RandomToken.
 */
#include "station/request_guard.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "protocol/hex_digit.h"

namespace fancfg::station {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Undoes form encoding: '+' is a blank and "%41" is 'A' (4 * 16 + 1). One bad escape refuses the
// whole value.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie within the text: in "%4", i + 2 is 2 and the size is 2, so it
            // is refused before reading past the end.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = protocol::HexDigitValue(text[i + 1]);
            const int low = protocol::HexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

bool IsLoopbackAddress(std::string_view host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") {
        return true;
    }
    if (!host.starts_with("127.")) {
        return false;
    }
    int dots = 0;
    int digits = 0;
    for (const char c : host) {
        if (c == '.') {
            if (digits == 0) {
                return false;
            }
            ++dots;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return dots == 3 && digits > 0;
}

bool LoopbackHostHeader(std::string_view hostHeader, int port) {
    // The port is required: with 8470, "localhost:8470" leaves "localhost", while a bare
    // "localhost" is refused.
    const std::string suffix = ":" + std::to_string(port);
    if (!hostHeader.ends_with(suffix)) {
        return false;
    }
    hostHeader.remove_suffix(suffix.size());
    return IsLoopbackAddress(hostHeader);
}

bool SameOrigin(std::string_view origin, std::string_view hostHeader) {
    return !hostHeader.empty() && origin.starts_with("http://") && origin.substr(7) == hostHeader;
}

std::string RandomToken() {
    std::random_device source;
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string token;
    // Four 32-bit words of eight hex digits each, highest four bits first, make the 32 digits.
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = source();
        for (int shift = 28; shift >= 0; shift -= 4) {
            token += kHex[(word >> shift) & 0xF];
        }
    }
    return token;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // A difference in length is recorded here because the loop reads missing bytes as 0; without
    // it "a" would equal "a" followed by a zero byte.
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        // Differences are gathered, with no early return, so the loop runs its full length
        // wherever the first one lies.
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view pair = Trim(header.substr(0, end));
        // Split at the first '=', so a value may hold further ones. A pair without '=' is passed
        // over, and the first pair of the name wins.
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) {
            break;
        }
        header.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> FormValue(std::string_view body, std::string_view name) {
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            // Nothing is returned for a malformed value as well as for a missing field; the name
            // itself is compared undecoded.
            return Decode(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) {
            break;
        }
        body.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace fancfg::station
