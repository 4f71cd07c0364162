/*
 * Parses a date or time strictly from left to right and gives the moment in UTC, to the
 * millisecond. ParseSinceTime moves one Cursor through date, time, fraction and zone, and Fraction
 * and Zone go on from wherever it stands. The first part that does not fit ends the parse with no
 * value, and so does text left over at the end.
 */
#include "cli/since_time.h"

#include <cstddef>

namespace fancfg::cli {
namespace {

// Reads the text left to right; every step either takes what it wants or fails.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    // Do not pass '\0': Peek returns it at the end of the text, so it would match there and move
    // the cursor past the end.
    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    // Exactly `count` decimal digits.
    std::optional<int> Digits(std::size_t count) {
        // at_ never passes the size, so the subtraction cannot wrap. A failure leaves the cursor
        // where it was.
        if (text_.size() - at_ < count) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text_[at_ + i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        at_ += count;
        return value;
    }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A fraction of a second after its separator, as milliseconds (digits past the third dropped).
std::optional<std::chrono::milliseconds> Fraction(Cursor& in) {
    if (!in.IsDigit()) {
        return std::nullopt;
    }
    int millis = 0;
    // The scale runs 100, 10, 1, 0, so "25" gives 200 + 50 = 250 and "1239" gives 123. From the
    // fourth digit on nothing is added, so a fraction of any length cannot overflow.
    int scale = 100;
    while (in.IsDigit()) {
        millis += scale * (in.Peek() - '0');
        scale /= 10;
        in.Take(in.Peek());
    }
    return std::chrono::milliseconds(millis);
}

// The zone's offset from UTC; nothing at the end of the text means UTC.
std::optional<std::chrono::minutes> Zone(Cursor& in) {
    if (in.AtEnd()) {
        return std::chrono::minutes(0);
    }
    if (in.Take('Z')) {
        return std::chrono::minutes(0);
    }
    int sign = 0;
    if (in.Take('+')) {
        sign = 1;
    } else if (in.Take('-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto hours = in.Digits(2);
    if (!hours || *hours > 23) {
        return std::nullopt;
    }
    int minutes = 0;
    if (!in.AtEnd()) {
        // The colon is optional, so the result of Take does not matter.
        in.Take(':');
        const auto m = in.Digits(2);
        if (!m || *m > 59) {
            return std::nullopt;
        }
        minutes = *m;
    }
    // The sign covers the minutes too: "-05:30" is -330, not -270.
    return std::chrono::minutes(sign * (*hours * 60 + minutes));
}

}  // namespace

std::optional<SinceTime> ParseSinceTime(std::string_view text) {
    using namespace std::chrono;
    Cursor in(text);
    const auto year = in.Digits(4);
    if (!year || !in.Take('-')) {
        return std::nullopt;
    }
    const auto month = in.Digits(2);
    if (!month || !in.Take('-')) {
        return std::nullopt;
    }
    const auto day = in.Digits(2);
    if (!day) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(*year),
                              std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // Digits lets through months and days such as 00 or 31 April, and this check refuses them.
    if (!date.ok()) {
        return std::nullopt;
    }
    const SinceTime midnight = sys_days(date);
    // A zone may follow only a time, so "2027-01-03Z" fails at the separator below.
    if (in.AtEnd()) {
        return midnight;
    }
    if (!in.Take('T') && !in.Take(' ')) {
        return std::nullopt;
    }
    const auto hour = in.Digits(2);
    if (!hour || *hour > 23 || !in.Take(':')) {
        return std::nullopt;
    }
    const auto minute = in.Digits(2);
    if (!minute || *minute > 59) {
        return std::nullopt;
    }
    int second = 0;
    milliseconds fraction{0};
    if (in.Take(':')) {
        const auto s = in.Digits(2);
        if (!s || *s > 59) {
            return std::nullopt;
        }
        second = *s;
        if (in.Take('.') || in.Take(',')) {
            const auto f = Fraction(in);
            if (!f) {
                return std::nullopt;
            }
            fraction = *f;
        }
    }
    const auto offset = Zone(in);
    if (!offset || !in.AtEnd()) {
        return std::nullopt;
    }
    // Local time is ahead of UTC by the offset, so the offset is subtracted, which can change the
    // date: 2027-01-01T00:30+01:00 is 23:30 UTC on 2026-12-31.
    return midnight + hours(*hour) + minutes(*minute) + seconds(second) + fraction - *offset;
}

}  // namespace fancfg::cli
