#include "protocol/reply_reader.h"

#include <algorithm>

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

// The sums of every leading part of a read, modulo 256: whether any stretch of it sums to zero is
// then a constant-time check, so that a read full of start bytes costs no more than any other,
// whatever its length.
class RunningSums {
  public:
    explicit RunningSums(std::span<const std::uint8_t> read) : sums_(read.size() + 1, 0) {
        for (std::size_t i = 0; i < read.size(); ++i) {
            sums_[i + 1] = static_cast<std::uint8_t>(sums_[i] + read[i]);
        }
    }
    bool SumsToZero(std::size_t begin, std::size_t end) const { return sums_[end] == sums_[begin]; }

  private:
    std::vector<std::uint8_t> sums_;
};

struct Extent {
    std::size_t offset;
    std::size_t length;
};

// The length of the well-formed reply that starts at p, when one does there and is all in the read;
// sumsToZero(begin, end) says whether those bytes sum to zero.
template <typename SumsToZero>
std::optional<std::size_t> WellFormedLengthAt(std::span<const std::uint8_t> read, std::size_t p,
                                              const SumsToZero& sumsToZero) {
    if (p + kReplyFraming > read.size() || read[p] != kReplyStartByte) {
        return std::nullopt;
    }
    const std::size_t length = kReplyFraming + read[p + kReplyLengthAt];
    if (p + length <= read.size() && sumsToZero(p, p + length)) {
        return length;
    }
    return std::nullopt;
}

// The first well-formed reply that starts at `from` or later.
std::optional<Extent> FirstWellFormed(std::span<const std::uint8_t> read, const RunningSums& sums,
                                      std::size_t from) {
    const auto sumsToZero = [&sums](std::size_t begin, std::size_t end) {
        return sums.SumsToZero(begin, end);
    };
    for (std::size_t p = from; p + kReplyFraming <= read.size(); ++p) {
        if (const auto length = WellFormedLengthAt(read, p, sumsToZero)) {
            return Extent{p, *length};
        }
    }
    return std::nullopt;
}

}  // namespace

bool Reply::Known() const {
    return frame.ReceivedSize() > ResponseFrame::kCodeAt &&
           (code == RSP_SHOW_CONFIG || answers != nullptr);
}

std::optional<std::size_t> LeadingReplyLength(std::span<const std::uint8_t> read) {
    // One place to try: its bytes are summed once, without the running sums a scan needs.
    return WellFormedLengthAt(read, 0, [read](std::size_t begin, std::size_t end) {
        std::uint8_t sum = 0;
        for (const std::uint8_t b : read.subspan(begin, end - begin)) {
            sum = static_cast<std::uint8_t>(sum + b);
        }
        return sum == 0;
    });
}

Reply ReadReply(std::span<const std::uint8_t> read) {
    const RunningSums sums(read);
    if (const auto found = FirstWellFormed(read, sums, 0)) {
        return ReplyAt(read, found->offset, found->length);
    }
    return ReplyAt(read, 0, std::nullopt);
}

std::vector<Reply> ReadReplies(std::span<const std::uint8_t> read) {
    const RunningSums sums(read);
    std::vector<Reply> replies;
    for (std::size_t from = 0; from < read.size();) {
        const auto found = FirstWellFormed(read, sums, from);
        if (!found) {
            break;
        }
        replies.push_back(ReplyAt(read, found->offset, found->length));
        from = found->offset + found->length;
    }
    if (replies.empty()) {
        replies.push_back(ReplyAt(read, 0, std::nullopt));
    }
    return replies;
}

std::string ShownWords(const Reply& reply, std::uint8_t inputSelection) {
    return reply.row != nullptr ? ReplyWords(*reply.row, reply.Value(), inputSelection)
                                : std::string();
}

}  // namespace fancfg::protocol
