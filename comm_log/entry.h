#pragma once
// One entry of the communication record and its one-line text form, shared by the window's
// Save As, the log file and the command-line tool.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace fancfg::comm_log {

enum class EntryKind : std::uint8_t {
    Written,      // a frame went out: hex and its meaning
    Read,         // a read returned bytes: hex and what the panel made of them
    WriteFailed,  // a frame that did not go out, and why
    ReadFailed,   // a read that failed (the link is gone)
    NoReply,      // a request that expected a reply heard nothing back in time
    Opened,       // the port was opened
    OpenFailed,   // an open attempt failed
    Closed,       // the port was closed
    CloseFailed,  // a close found no open port, or failed
    LinkLost,     // the link failed under an open port, which was closed
    Message,      // a message shown to the user: its text
};

using Clock = std::chrono::system_clock;

struct Entry {
    // 1 for the first entry of the run; dropped and cleared entries keep their numbers.
    std::uint64_t number = 0;
    Clock::time_point time{};
    EntryKind kind = EntryKind::Message;
    std::string port;
    std::string hex;
    std::string text;
};

// "out", "in", "port" or "message": the direction column.
std::string_view DirectionText(EntryKind kind);

// Local time with milliseconds and the offset from UTC: "2026-12-16 09:34:24.123 +0100".
std::string TimestampText(Clock::time_point time);
// Local time of day with milliseconds, for a narrow column: "09:34:24.123".
std::string TimeOfDayText(Clock::time_point time);

// The entry as one line, without the line end: timestamp, port, direction, hex and text,
// separated by tabs. Tabs and line breaks inside a field become blanks, so a line is always
// one entry.
std::string FormatLine(const Entry& entry);

}  // namespace fancfg::comm_log
