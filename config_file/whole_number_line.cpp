/*
 * Checks a line with a small state machine that moves on one character at a time. The stage is
 * kept between calls to Feed, so a line may be cut at any point, even between sign and digits.
 * Nothing resets the stage, so each line needs a fresh scanner.
 */
#include "config_file/whole_number_line.h"

namespace fancfg::config_file {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void WholeNumberLineScanner::Feed(std::string_view piece) {
    for (const char c : piece) {
        // " -12\r" runs through Leading, Sign, Digits and Trailing and is accepted; "1 2" ends in
        // Other, because a digit follows the blank.
        switch (stage_) {
            case Stage::Leading:
                if (IsBlank(c)) {
                    break;
                }
                stage_ = (c == '+' || c == '-') ? Stage::Sign
                         : IsDigit(c)           ? Stage::Digits
                                                : Stage::Other;
                break;
            case Stage::Sign:
                stage_ = IsDigit(c) ? Stage::Digits : Stage::Other;
                break;
            case Stage::Digits:
                if (!IsDigit(c)) {
                    stage_ = IsBlank(c) ? Stage::Trailing : Stage::Other;
                }
                break;
            case Stage::Trailing:
                if (!IsBlank(c)) {
                    stage_ = Stage::Other;
                }
                break;
            case Stage::Other:
                // Other is final: no later character can make the line a number, so the rest is
                // skipped.
                return;
        }
    }
}

bool IsWholeNumberLine(std::string_view line) {
    WholeNumberLineScanner scanner;
    scanner.Feed(line);
    return scanner.IsWholeNumber();
}

}  // namespace fancfg::config_file
