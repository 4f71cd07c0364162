#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config_file/config_lines.h"
#include "config_file/whole_number_line.h"
#include "protocol/leading_number.h"

namespace fancfg::config_file {

// Reads the first kLineCount lines of a configuration file from pieces of any size. A line ends at
// a line feed (a carriage return before it is a blank and changes nothing); its value is the number
// it starts with (protocol::LeadingNumber), so an empty line or letters give 0. Holds no line text,
// only the current number, so a line of any length costs no memory.
class ConfigFileParser {
  public:
    // Takes the next piece of the file. Returns how many of its bytes were used: fewer than the
    // piece holds once the last line has ended.
    std::size_t Feed(std::string_view piece);
    // The end of the file: a last line that has text but no line end still counts.
    void Finish();
    // True once kLineCount lines were read; what follows them does not count.
    bool Complete() const { return next_ == kLineCount; }
    const ConfigFileLines& Lines() const { return lines_; }
    // The numbers (counted from 1) of the lines read that hold something other than a whole
    // number (WholeNumberLineScanner), in file order.
    std::vector<std::size_t> LinesNotWholeNumbers() const;

  private:
    void EndLine();

    ConfigFileLines lines_;
    std::size_t next_ = 0;
    bool lineHasText_ = false;
    protocol::LeadingNumberScanner number_;
    WholeNumberLineScanner shape_;
    std::array<bool, kLineCount> notWholeNumber_{};
};

// The lines of a whole file held in memory.
ConfigFileLines ParseConfigText(std::string_view text);

}  // namespace fancfg::config_file
