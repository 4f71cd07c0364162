/*
 * Turns the parts of a journal entry into text and back: kinds into words, moments into UTC
 * strings, configuration records into hex. Kinds and records convert both ways, and the parsing
 * half answers nullopt to text it cannot match. Times go one way only, from a clock value to text.
 * Nothing here keeps state between calls.
 */
#include "journal/entry.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

#include "protocol/hex_digit.h"

namespace fancfg::journal {

namespace {

// Both directions search this one table, so a new kind needs a row here: without it KindName falls
// back to "read" and ParseKind knows no word for it.
constexpr std::array<std::pair<EntryKind, std::string_view>, 3> kKindNames{{
    {EntryKind::Read, "read"},
    {EntryKind::BackupBeforeWrite, "backup"},
    {EntryKind::Write, "write"},
}};

}  // namespace

std::string_view KindName(EntryKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return name;
        }
    }
    return "read";
}

std::optional<EntryKind> ParseKind(std::string_view name) {
    for (const auto& [k, n] : kKindNames) {
        if (n == name) {
            return k;
        }
    }
    return std::nullopt;
}

std::string UtcText(std::chrono::sys_time<std::chrono::milliseconds> when) {
    using namespace std::chrono;
    // floor, not truncation, keeps the time of day from going negative before 1970: one
    // millisecond before the epoch gives 1969-12-31 and 23:59:59.999.
    const sys_days day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(when - day);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    return text.data();
}

std::string UtcNow() {
    return UtcText(std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

std::string RecordHex(const protocol::ConfigRecord& record) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(record.bytes.size() * 2);
    for (const std::uint8_t byte : record.bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

std::optional<protocol::ConfigRecord> ParseRecordHex(std::string_view text) {
    protocol::ConfigRecord record;
    // Checked before the loop, which reads two digits for each byte of the record without looking
    // at the length again.
    if (text.size() != record.bytes.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        const int high = protocol::HexDigitValue(text[2 * i]);
        const int low = protocol::HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The reverse of RecordHex: "3f" gives 3 * 16 + 15 = 63, the byte 0x3f.
        record.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return record;
}

}  // namespace fancfg::journal
