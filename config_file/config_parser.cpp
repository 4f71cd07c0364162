#include "config_file/config_parser.h"

namespace fancfg::config_file {

std::size_t ConfigFileParser::Feed(std::string_view piece) {
    std::size_t used = 0;
    while (used < piece.size() && !Complete()) {
        const std::string_view rest = piece.substr(used);
        const std::size_t lineEnd = rest.find('\n');
        const std::string_view text = rest.substr(0, lineEnd);
        if (!text.empty()) {
            lineHasText_ = true;
            if (!number_.Ended()) {
                number_.Feed(text);
            }
            shape_.Feed(text);
        }
        if (lineEnd == std::string_view::npos) {
            return piece.size();
        }
        used += lineEnd + 1;
        EndLine();
    }
    return used;
}

void ConfigFileParser::Finish() {
    if (lineHasText_ && !Complete()) {
        EndLine();
    }
}

void ConfigFileParser::EndLine() {
    lines_.values[next_] = number_.Value();
    notWholeNumber_[next_] = !shape_.IsWholeNumber();
    ++next_;
    lineHasText_ = false;
    number_ = {};
    shape_ = {};
}

std::vector<std::size_t> ConfigFileParser::LinesNotWholeNumbers() const {
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < next_; ++i) {
        if (notWholeNumber_[i]) {
            numbers.push_back(i + 1);
        }
    }
    return numbers;
}

ConfigFileLines ParseConfigText(std::string_view text) {
    ConfigFileParser parser;
    parser.Feed(text);
    parser.Finish();
    return parser.Lines();
}

}  // namespace fancfg::config_file
