#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "config_file/config_lines.h"
#include "protocol/leading_number.h"

namespace fancfg::config_file {

// Reads the first eleven lines of a configuration file from pieces of any size. A line ends at a
// line feed (a carriage return before it is a blank and changes nothing); its value is the
// number it starts with (protocol::LeadingNumber), so an empty line or letters give 0. Holds no
// line text, only the current number, so a line of any length costs no memory.
class ConfigFileParser {
  public:
    // Takes the next piece of the file. Returns how many of its bytes were used: fewer than the
    // piece holds once the eleventh line has ended.
    std::size_t Feed(std::string_view piece);
    // The end of the file: a last line that has text but no line end still counts.
    void Finish();
    // True once eleven lines were read; what follows them does not count.
    bool Complete() const { return next_ == kLineCount; }
    const ConfigFileLines& Lines() const { return lines_; }
    // The first line (0-based) of those read that is not a plain decimal number as the file is
    // written: blanks, an optional sign, digits, blanks. An empty line or letters count as 0 when
    // loaded, but a tool that must not write what nobody chose can refuse them by this.
    std::optional<std::size_t> FirstLineNotANumber() const { return firstNotANumber_; }

  private:
    // Follows one line's characters against the shape of a written number.
    class NumberShape {
      public:
        void Feed(std::string_view text);
        bool IsNumber() const { return stage_ == Stage::Digits || stage_ == Stage::Trailing; }

      private:
        enum class Stage : std::uint8_t { Leading, Sign, Digits, Trailing, Broken };
        Stage stage_ = Stage::Leading;
    };

    void EndLine();

    ConfigFileLines lines_;
    std::size_t next_ = 0;
    bool lineHasText_ = false;
    protocol::LeadingNumberScanner number_;
    NumberShape shape_;
    std::optional<std::size_t> firstNotANumber_;
};

// The lines of a whole file held in memory.
ConfigFileLines ParseConfigText(std::string_view text);

}  // namespace fancfg::config_file
