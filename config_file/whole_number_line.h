#pragma once

#include <cstdint>
#include <string_view>

namespace fancfg::config_file {

// Whether a line of a configuration file holds a whole number and nothing else, as Save As
// writes them: blanks, an optional sign, one or more digits, blanks. Anything else ("abc", "",
// "1.5", "- 3", "7 up") still loads by the leading-number rule, but as a value nobody wrote, so
// whoever loads the file asks first. Reads the line piece by piece, like the parser, so a line of
// any length costs nothing to check. The blanks are those the leading-number rule skips, a
// carriage return before the line feed among them.
class WholeNumberLineScanner {
  public:
    void Feed(std::string_view piece);
    bool IsWholeNumber() const { return stage_ == Stage::Digits || stage_ == Stage::Trailing; }

  private:
    enum class Stage : std::uint8_t { Leading, Sign, Digits, Trailing, Other };
    Stage stage_ = Stage::Leading;
};

// The same rule for a line held whole (without its line feed).
bool IsWholeNumberLine(std::string_view line);

}  // namespace fancfg::config_file
