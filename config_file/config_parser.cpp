/*
 * Cuts a byte stream into lines and keeps just a running state for the current one, so pieces may
 * break anywhere. Feed hands each stretch of text to the scanners, and a line feed makes EndLine
 * store the number and reset them. Finish must follow the last piece, or a final line without a
 * line feed is lost.
 */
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
        // Without a line feed the whole piece is consumed and the line stays open, so "12" and
        // then "3\n" give 123.
        if (lineEnd == std::string_view::npos) {
            return piece.size();
        }
        used += lineEnd + 1;
        EndLine();
    }
    return used;
}

void ConfigFileParser::Finish() {
    // After a closing line feed lineHasText_ is false, so "1\n" yields one line and not a second
    // one holding 0.
    if (lineHasText_ && !Complete()) {
        EndLine();
    }
}

void ConfigFileParser::EndLine() {
    lines_.values[next_] = number_.Value();
    if (!shape_.IsNumber() && !firstNotANumber_) {
        firstNotANumber_ = next_;
    }
    ++next_;
    lineHasText_ = false;
    number_ = {};
    shape_ = {};
}

// A carriage return is a blank, so "12\r" ends in Trailing, while "- 5" ends in Broken because
// only a digit may follow a sign.
void ConfigFileParser::NumberShape::Feed(std::string_view text) {
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        const bool digit = c >= '0' && c <= '9';
        switch (stage_) {
            case Stage::Leading:
                stage_ = blank ? Stage::Leading
                         : digit ? Stage::Digits
                         : (c == '-' || c == '+') ? Stage::Sign
                                                  : Stage::Broken;
                break;
            case Stage::Sign:
                stage_ = digit ? Stage::Digits : Stage::Broken;
                break;
            case Stage::Digits:
                stage_ = digit ? Stage::Digits : blank ? Stage::Trailing : Stage::Broken;
                break;
            case Stage::Trailing:
                stage_ = blank ? Stage::Trailing : Stage::Broken;
                break;
            case Stage::Broken:
                return;
        }
    }
}

ConfigFileLines ParseConfigText(std::string_view text) {
    ConfigFileParser parser;
    parser.Feed(text);
    parser.Finish();
    return parser.Lines();
}

}  // namespace fancfg::config_file
