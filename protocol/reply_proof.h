#pragma once
// What a reply proves. Reading a read at its fixed positions keeps the panel filled as it always
// was, but bytes that are not a whole, well-formed reply (noise, a reply cut short, one whose
// checksum is wrong) prove nothing: no value they carry is taken as the controller's, no result
// they end is ok, and none is recorded as read. The panel and fancfg-cli both ask here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/reply_reader.h"

namespace fancfg::protocol {

// Why an answer that came was not taken as one.
inline constexpr std::string_view kUnreadableAnswer = "the controller's answer was not readable";

// True when the reply is well-formed (framed, its checksum right) and one the panel acts on.
bool Proves(const Reply& reply);

// The first well-formed reply of `read` that carries `code`; nothing when there is none.
std::optional<Reply> ProvenReply(std::span<const std::uint8_t> read, std::uint8_t code);

// "Set All was sent, but the controller was lost before it could be read back: the unit may hold
// the new configuration": a write whose frame went out and whose read-back never came.
std::string InterruptedWriteText(std::string_view write);

// `text` with every control byte, every byte past ASCII and each character of `alsoEscaped`
// shown as "\xNN", so that what a controller or noise sent is one line of plain text and can
// never act on a terminal.
std::string PrintableText(std::string_view text, std::string_view alsoEscaped = {});

}  // namespace fancfg::protocol
