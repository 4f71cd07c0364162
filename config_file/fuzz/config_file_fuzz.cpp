// Checks on any input that the streaming parser agrees with itself whatever the piece sizes,
// agrees with a plain line-by-line reading, and that formatting what it read reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config_file/config_extension.h"
#include "config_file/config_format.h"
#include "config_file/config_lines.h"
#include "config_file/config_parser.h"
#include "protocol/leading_number.h"

namespace {

using fancfg::config_file::ConfigFileLines;
using fancfg::config_file::ConfigFileParser;
using fancfg::config_file::ConfigFileValues;
using fancfg::config_file::ConfigLine;
using fancfg::config_file::kLineCount;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The file read the simple way: split at line feeds, a last line without one counts if it has
// text, each line's leading number.
ConfigFileLines ReadLineByLine(std::string_view text) {
    ConfigFileLines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kLineCount && start < text.size(); ++i) {
        const std::size_t end = text.find('\n', start);
        lines.values[i] = fancfg::protocol::LeadingNumber(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Feeds the text in pieces whose sizes the text itself chooses.
ConfigFileLines ReadInPieces(std::string_view text) {
    ConfigFileParser parser;
    std::size_t at = 0;
    while (at < text.size() && !parser.Complete()) {
        const std::size_t size = 1 + static_cast<unsigned char>(text[at]) % 17;
        const std::string_view piece = text.substr(at, size);
        const std::size_t used = parser.Feed(piece);
        Require(used <= piece.size());
        Require(used == piece.size() || parser.Complete());
        at += piece.size();
    }
    parser.Finish();
    return parser.Lines();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigFileLines whole = fancfg::config_file::ParseConfigText(text);
    Require(whole == ReadInPieces(text));
    Require(whole == ReadLineByLine(text));

    ConfigFileValues values{};
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const auto line = static_cast<ConfigLine>(i);
        values[i] = fancfg::config_file::SavedLineValue(
            line, static_cast<int>(whole.values[i].value_or(0)));
    }
    const ConfigFileLines reread =
        fancfg::config_file::ParseConfigText(fancfg::config_file::FormatConfigFile(values));
    for (std::size_t i = 0; i < kLineCount; ++i) {
        Require(reread.values[i] == values[i]);
    }

    (void)fancfg::config_file::HasConfigExtension(text);
    return 0;
}
