// Checks on any bytes, read as a frame written and as a read of the port: the formatter returns
// one line of plain text, its hex is the bytes exactly, and what it says of a read agrees with
// the reply the panel decodes from the same bytes: the first well-formed one, else the read at
// its fixed positions, and whether other replies follow it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "protocol/commands.h"
#include "protocol/frame_formatter.h"
#include "protocol/reply_reader.h"

namespace {

using namespace fancfg::protocol;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void RequireOneLine(const std::string& text) {
    Require(!text.empty());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        Require(byte >= 0x20 && byte < 0x7F);
    }
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

void RequireHexOf(const std::string& hex, std::span<const std::uint8_t> bytes) {
    Require(hex.size() == (bytes.empty() ? 0 : bytes.size() * 3 - 1));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = i * 3;
        Require(HexValue(hex[at]) * 16 + HexValue(hex[at + 1]) == bytes[i]);
        Require(i + 1 == bytes.size() || hex[at + 2] == ' ');
    }
}

std::string CodeText(std::uint8_t code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("reply 0x") + kDigits[code >> 4] + kDigits[code & 0x0F];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const DisplayContext context{static_cast<std::uint8_t>(size == 0 ? 0 : data[size - 1] % 4)};

    const auto written = FormatWrittenFrame(bytes, context);
    RequireOneLine(written.meaning);
    RequireHexOf(written.hex, bytes);

    const auto read = FormatRead(bytes, context);
    RequireOneLine(read.meaning);
    RequireHexOf(read.hex, bytes);

    // The read is described by the reply the panel decodes from it.
    if (size > ResponseFrame::kCodeAt) {
        const Reply reply = ReadReply(bytes);
        Require(read.meaning.starts_with(CodeText(reply.code)));
        Require(reply.Known() == (read.meaning.find(kNotAKnownReply) == std::string::npos));
        // Notes follow a reply the panel acts on; of any other only its code is said.
        if (reply.framedLength && reply.Known()) {
            const bool others = ReadReplies(bytes).size() > 1;
            Require(others == (read.meaning.find(kOnlyFirstReplyUsed) != std::string::npos));
        }
    }
    return 0;
}
