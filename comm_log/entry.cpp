/*
 * Turns log entries and their times into text. FormatLine joins the timestamp, the direction and
 * the cleaned fields into one line. Both time functions split the time through ToLocal, and only
 * the full timestamp adds the UTC offset. The functions share no state of their own.
 */
#include "comm_log/entry.h"

#include <cstdio>
#include <ctime>

namespace fancfg::comm_log {
namespace {

// The whole seconds are kept beside the calendar fields so that UtcOffsetText can work out UTC for
// the same instant.
struct LocalTime {
    std::tm fields{};
    int milliseconds = 0;
    std::time_t seconds = 0;
};

LocalTime ToLocal(Clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    // floor rounds down even before 1970, so the milliseconds stay within 0 to 999: 1 ms before
    // the epoch becomes second -1 and 999 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    LocalTime local;
    local.milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
    local.seconds = static_cast<std::time_t>(seconds.count());
    // Fills the caller's own struct, where plain localtime would share one between threads.
    localtime_r(&local.seconds, &local.fields);
    return local;
}

// "+hhmm" or "-hhmm": how far local time is ahead of UTC. Worked out from the two calendars
// rather than by strftime's %z, which Windows' C runtime fills with the zone's name.
std::string UtcOffsetText(const LocalTime& local) {
    std::tm utc{};
    gmtime_r(&local.seconds, &utc);
    int days = local.fields.tm_yday - utc.tm_yday;
    // Across New Year the day numbers are no measure: 1 January against 31 December gives -364 or
    // -365, where local time is really one day ahead.
    if (local.fields.tm_year != utc.tm_year) {
        days = local.fields.tm_year > utc.tm_year ? 1 : -1;
    }
    // Local 00:30 against UTC 23:30 the day before gives (24 + 0 - 23) * 60 + 0 = 60, which is
    // "+0100".
    const int minutes = (days * 24 + local.fields.tm_hour - utc.tm_hour) * 60 +
                        local.fields.tm_min - utc.tm_min;
    // The sign is printed apart, so -210 becomes 210 and then "-0330". The remainder keeps the
    // hours to two digits.
    const int size = (minutes < 0 ? -minutes : minutes) % (100 * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

// Each replaced character becomes one blank, so a field keeps its length.
void AppendField(std::string& line, std::string_view field) {
    for (const char c : field) {
        line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
}

}  // namespace

std::string_view DirectionText(EntryKind kind) {
    switch (kind) {
        case EntryKind::Written:
        case EntryKind::WriteFailed:
            return "out";
        case EntryKind::Read:
        case EntryKind::ReadFailed:
            return "in";
        case EntryKind::Opened:
        case EntryKind::OpenFailed:
        case EntryKind::Closed:
        case EntryKind::CloseFailed:
        case EntryKind::LinkLost:
            return "port";
        case EntryKind::Message:
            break;
    }
    return "message";
}

std::string TimestampText(Clock::time_point time) {
    const LocalTime local = ToLocal(time);
    char text[48];
    char date[32];
    // strftime has no field for milliseconds, so they are added in the next step.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local.fields);
    std::snprintf(text, sizeof text, "%s.%03d %s", date, local.milliseconds,
                  UtcOffsetText(local).c_str());
    return text;
}

std::string TimeOfDayText(Clock::time_point time) {
    const LocalTime local = ToLocal(time);
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.fields.tm_hour,
                  local.fields.tm_min, local.fields.tm_sec, local.milliseconds);
    return text;
}

std::string FormatLine(const Entry& entry) {
    std::string line = TimestampText(entry.time);
    // The 16 leaves room for four tabs and the longest direction, "message": 11 characters.
    line.reserve(line.size() + entry.port.size() + entry.hex.size() + entry.text.size() + 16);
    line += '\t';
    AppendField(line, entry.port);
    line += '\t';
    line += DirectionText(entry.kind);
    line += '\t';
    AppendField(line, entry.hex);
    line += '\t';
    AppendField(line, entry.text);
    return line;
}

}  // namespace fancfg::comm_log
