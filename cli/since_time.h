#pragma once
// The moment `history --since` names: a UTC date, or an ISO 8601 time with or without a zone.

#include <chrono>
#include <optional>
#include <string_view>

namespace fancfg::cli {

using SinceTime = std::chrono::sys_time<std::chrono::milliseconds>;

// "2027-01-03" (midnight UTC), "2027-01-03T14:30", "2027-01-03 14:30:05.250", each with an
// optional zone ("Z", "+01:00", "-0500", "+01"); a time without a zone is UTC. Nothing for any
// other text and for a date or time that does not exist ("2027-13-45", "2027-02-29", "24:00").
std::optional<SinceTime> ParseSinceTime(std::string_view text);

// What --since accepts, for the message that refuses anything else.
inline constexpr std::string_view kSinceForms =
    "a date (2027-01-03) or an ISO 8601 time (2027-01-03T14:30:00Z, 2027-01-03 14:30+01:00)";

}  // namespace fancfg::cli
