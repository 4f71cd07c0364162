// Checks on any bytes read from the port: every reply the reader finds is well-formed (start
// byte, its length byte within the read, a zero sum), lies inside the read, follows the one before
// it without overlap, and the first of them is the one ReadReply takes; a read without one is
// taken from byte 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "protocol/reply_reader.h"

namespace {

using namespace fancfg::protocol;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool WellFormedAt(std::span<const std::uint8_t> read, std::size_t offset, std::size_t length) {
    if (offset + kReplyFraming > read.size() || read[offset] != kReplyStartByte ||
        length != kReplyFraming + read[offset + kReplyLengthAt] || offset + length > read.size()) {
        return false;
    }
    std::uint8_t sum = 0;
    for (const auto b : read.subspan(offset, length)) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return sum == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> read(data, size);
    const Reply first = ReadReply(read);
    const auto replies = ReadReplies(read);
    Require(!replies.empty());
    Require(replies.front().offset == first.offset);
    Require(replies.front().framedLength == first.framedLength);
    // The one look at byte 0 says what the scan says of a reply there.
    Require(LeadingReplyLength(read) ==
            (first.offset == 0 ? first.framedLength : std::optional<std::size_t>()));
    if (!first.framedLength) {
        Require(first.offset == 0 && replies.size() == 1);
        Require(first.frame.ReceivedSize() == std::min(size, ResponseFrame::kMaxSize));
        return 0;
    }
    std::size_t from = 0;
    for (const Reply& reply : replies) {
        Require(reply.framedLength.has_value());
        Require(reply.offset >= from);
        Require(WellFormedAt(read, reply.offset, *reply.framedLength));
        Require(reply.frame.ReceivedSize() == *reply.framedLength);
        Require(reply.code == read[reply.offset + ResponseFrame::kCodeAt]);
        // Nothing well-formed was passed over between two replies.
        for (std::size_t p = from; p < reply.offset; ++p) {
            Require(p + kReplyFraming > read.size() ||
                    !WellFormedAt(read, p, kReplyFraming + read[p + kReplyLengthAt]));
        }
        from = reply.offset + *reply.framedLength;
    }
    return 0;
}
