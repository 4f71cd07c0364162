/*
 * Converts the parts of a journal entry to and from text: kinds to words, the current time to a
 * UTC stamp, records to hex digits. One table serves both directions for kinds, and ParseRecordHex
 * reads back what RecordHex writes.
 */
#include "journal/entry.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace fancfg::journal {

namespace {

// A new kind needs a row here and a larger array size; without a row, KindName calls it "read" and
// it would be parsed back as Read.
constexpr std::array<std::pair<EntryKind, std::string_view>, 3> kKindNames{{
    {EntryKind::Read, "read"},
    {EntryKind::BackupBeforeWrite, "backup"},
    {EntryKind::Write, "write"},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string_view KindName(EntryKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return name;
        }
    }
    return "read";
}

// The match is exact, case included: "Read" gives nullopt.
std::optional<EntryKind> ParseKind(std::string_view name) {
    for (const auto& [k, n] : kKindNames) {
        if (n == name) {
            return k;
        }
    }
    return std::nullopt;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch())
                            .count() %
                        1000;
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so threads do not share a buffer.
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues where strftime stopped: 19 characters, then 5 such as ".123Z" and the terminator,
    // 25 of the 32 available.
    std::snprintf(text.data() + length, text.size() - length, ".%03dZ", static_cast<int>(millis));
    return text.data();
}

std::string RecordHex(const protocol::ConfigRecord& record) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(record.bytes.size() * 2);
    for (const std::uint8_t byte : record.bytes) {
        // High half first: 0x3c becomes "3c".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

std::optional<protocol::ConfigRecord> ParseRecordHex(std::string_view text) {
    protocol::ConfigRecord record;
    // Checking the length first keeps both indexes below within the text.
    if (text.size() != record.bytes.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "3c" gives 3 * 16 + 12 = 60, which is 0x3c again.
        record.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return record;
}

}  // namespace fancfg::journal
