/*
 * Turns the number a text starts with into an int64 or a threshold byte. Sign, magnitude and stage
 * persist between Feed calls, so a number may be split across pieces; the whole-text functions
 * feed a fresh scanner once.
 */
#include "protocol/leading_number.h"

#include <limits>

namespace fancfg::protocol {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One past the largest magnitude int64 can hold as a negative number; larger magnitudes
// saturate here.
constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + 1;

}  // namespace

void LeadingNumberScanner::Feed(std::string_view piece) {
    for (const char c : piece) {
        if (stage_ == Stage::Blanks) {
            if (IsBlank(c)) {
                continue;
            }
            // Leaving Blanks here allows a single sign: in "--5" or "- 5" the second character
            // ends the number, giving 0.
            stage_ = Stage::Digits;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                continue;
            }
        }
        if (stage_ != Stage::Digits || !IsDigit(c)) {
            stage_ = Stage::Ended;
            return;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the product cannot wrap; once at kLimit, further digits
        // keep it there.
        magnitude_ = magnitude_ > (kLimit - digit) / 10 ? kLimit : magnitude_ * 10 + digit;
    }
}

std::int64_t LeadingNumberScanner::Value() const {
    if (negative_) {
        // 2^63 does not fit a positive int64, so the minimum is returned without negating.
        return magnitude_ >= kLimit ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude_);
    }
    return magnitude_ >= kLimit ? std::numeric_limits<std::int64_t>::max()
                                : static_cast<std::int64_t>(magnitude_);
}

std::int64_t LeadingNumber(std::string_view text) {
    LeadingNumberScanner scanner;
    scanner.Feed(text);
    return scanner.Value();
}

// Saturation precedes the modulo: a huge positive number gives 255, a huge negative one 0.
std::uint8_t ThresholdValue(std::string_view itemText) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(LeadingNumber(itemText)) & 0xFF);
}

}  // namespace fancfg::protocol
