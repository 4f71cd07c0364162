#pragma once

#include <cstdint>
#include <string_view>

namespace fancfg::protocol {

// Reads the decimal number a text starts with, piece by piece, so that a caller streaming a long
// text never has to hold it whole: leading blanks (space, tab, CR, LF, VT, FF) skipped, an
// optional sign, then digits up to the first other character. A text without digits gives 0.
// Values beyond the range of int64 saturate instead of overflowing.
class LeadingNumberScanner {
  public:
    // Takes the next piece of the text. Once the number has ended, further pieces change nothing.
    void Feed(std::string_view piece);
    // True once a character that cannot continue the number was seen.
    bool Ended() const { return stage_ == Stage::Ended; }
    std::int64_t Value() const;

  private:
    enum class Stage : std::uint8_t { Blanks, Digits, Ended };

    Stage stage_ = Stage::Blanks;
    bool negative_ = false;
    std::uint64_t magnitude_ = 0;
};

// The decimal number a whole text starts with, by the rule of LeadingNumberScanner.
std::int64_t LeadingNumber(std::string_view text);

// The value a threshold item sends: its leading number modulo 256 ("300 degrees" gives 44,
// "-5" gives 251).
std::uint8_t ThresholdValue(std::string_view itemText);

}  // namespace fancfg::protocol
