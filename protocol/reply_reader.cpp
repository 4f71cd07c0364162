/*
 * Finds checksummed replies in the bytes of one read and ties each to the request and parameter
 * row its code belongs to. ReadReply looks for the first frame that sums to zero, and ReadReplies
 * calls it again on the bytes behind each frame found. Both build their results through ReplyAt,
 * whose frame is a view of the caller's bytes, so the buffer must outlive the replies.
 */
#include "protocol/reply_reader.h"

#include <algorithm>
#include <array>

namespace fancfg::protocol {
namespace {

constexpr const CommandInfo* RequestAnsweredBy(std::uint8_t code) {
    const CommandInfo* command = FindCommand(code);
    // A command without a reply code, or with a different one, does not count as the request.
    return command != nullptr && command->replyCode == code ? command : nullptr;
}

Reply ReplyAt(std::span<const std::uint8_t> read, std::size_t offset,
              std::optional<std::size_t> framedLength) {
    const auto bytes = framedLength ? read.subspan(offset, *framedLength) : read.subspan(offset);
    Reply reply{offset, framedLength, ResponseFrame(bytes)};
    // With four bytes or fewer there is no code byte, and the zero read in its place must not be
    // looked up as a code.
    if (reply.frame.ReceivedSize() > ResponseFrame::kCodeAt) {
        reply.code = reply.frame.Code();
        reply.answers = RequestAnsweredBy(reply.code);
        reply.row = RowAnsweredBy(reply.code);
    }
    return reply;
}

}  // namespace

bool Reply::Known() const {
    return frame.ReceivedSize() > ResponseFrame::kCodeAt &&
           (code == RSP_SHOW_CONFIG || answers != nullptr);
}

Reply ReadReply(std::span<const std::uint8_t> read) {
    read = read.first(std::min(read.size(), ResponseFrame::kMaxSize));
    // Running sums make each candidate start a constant-time check, so that a read full of start
    // bytes costs no more than any other.
    std::array<std::uint8_t, ResponseFrame::kMaxSize + 1> sums{};
    for (std::size_t i = 0; i < read.size(); ++i) {
        sums[i + 1] = static_cast<std::uint8_t>(sums[i] + read[i]);
    }
    for (std::size_t p = 0; p + kReplyFraming <= read.size(); ++p) {
        if (read[p] != kReplyStartByte) {
            continue;
        }
        // One data byte gives 6 + 1 = 7 bytes in all.
        const std::size_t length = kReplyFraming + read[p + kReplyLengthAt];
        // Equal running sums mean the bytes between them add up to zero modulo 256. The length
        // test comes first because sums past the read were never filled in.
        if (p + length <= read.size() && sums[p + length] == sums[p]) {
            return ReplyAt(read, p, length);
        }
    }
    return ReplyAt(read, 0, std::nullopt);
}

std::vector<Reply> ReadReplies(std::span<const std::uint8_t> read) {
    std::vector<Reply> replies;
    for (std::size_t from = 0; from < read.size();) {
        const Reply next = ReadReply(read.subspan(from));
        if (!next.framedLength) {
            break;
        }
        // The offset found counts from `from`; with `from` 7 and offset 2 the reply starts at byte
        // 9 of the whole read.
        replies.push_back(ReplyAt(read, from + next.offset, next.framedLength));
        from += next.offset + *next.framedLength;
    }
    // An empty read also ends up here, so callers get at least one entry.
    if (replies.empty()) {
        replies.push_back(ReadReply(read));
    }
    return replies;
}

std::string ShownWords(const Reply& reply, std::uint8_t inputSelection) {
    return reply.row != nullptr ? ReplyWords(*reply.row, reply.Value(), inputSelection)
                                : std::string();
}

}  // namespace fancfg::protocol
