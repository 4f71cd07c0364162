/*
 * Recovers command frames from a byte stream that may arrive split, damaged or mixed with noise.
 * Push and Flush both go through Drain, which walks the bytes held in pending_ from one start byte
 * to the next and asks Judge about each candidate. Judge compares against frames built by the
 * protocol library, so their byte layout is not spelled out again here. Frames are copied out,
 * skipped bytes are added to discarded_, and only an unfinished candidate stays in pending_ for
 * the next call.
 */
#include "sim/frame_reader.h"

#include <algorithm>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/value_lists.h"

namespace fancfg::sim {
namespace {

using protocol::CommandFrame;

// Where the value of a short frame and the record of a Set All frame begin.
constexpr std::size_t kPayloadAt = protocol::kSetAllFrameOffset;
constexpr std::size_t kCodeAt = kPayloadAt - 1;
constexpr std::size_t kLengthAt = 2;

// The frames this controller accepts, as the protocol library builds them, for comparing
// headers before a whole frame has arrived.
const CommandFrame& ShortTemplate() {
    // Built once, on first use. Judge takes only the total size and the bytes before the code from
    // it, so the code and value of 0 given here never matter.
    static const CommandFrame frame = CommandFrame::Short(protocol::kNodeAddress, 0, 0);
    return frame;
}
const CommandFrame& SetAllTemplate() {
    static const CommandFrame frame = CommandFrame::SetAll(protocol::kNodeAddress, {});
    return frame;
}

}  // namespace

FrameReader::Verdict FrameReader::Judge(std::size_t at, std::size_t& size) const {
    const std::span<const std::uint8_t> candidate(pending_.data() + at, pending_.size() - at);
    const auto shortHeader = ShortTemplate().bytes();
    if (candidate.size() <= kLengthAt) {
        // Both forms share the bytes before the length.
        return std::equal(candidate.begin(), candidate.end(), shortHeader.begin())
                   ? Verdict::NeedMore
                   : Verdict::Reject;
    }
    const bool setAll = candidate[kLengthAt] == SetAllTemplate().bytes()[kLengthAt];
    const auto expected = setAll ? SetAllTemplate().bytes() : shortHeader;
    if (!setAll && candidate[kLengthAt] != shortHeader[kLengthAt]) {
        return Verdict::Reject;
    }
    // Checks as much of the header as has arrived, so a wrong byte rejects the candidate at once
    // instead of holding up the bytes behind it.
    const std::size_t headerKnown = std::min(candidate.size(), kCodeAt);
    if (!std::equal(candidate.begin(), candidate.begin() + headerKnown, expected.begin())) {
        return Verdict::Reject;
    }
    if (candidate.size() <= kCodeAt) {
        return Verdict::NeedMore;
    }
    const std::uint8_t code = candidate[kCodeAt];
    // The Set All code with the short length, or another code with the long one, is rejected here
    // without waiting for the rest of the frame.
    if (setAll != (code == protocol::CMD_SET_ALL)) {
        return Verdict::Reject;
    }
    if (candidate.size() < expected.size()) {
        return Verdict::NeedMore;
    }
    // The payload is taken as it came; rebuilding the frame around it checks the checksum.
    const auto received = candidate.first(expected.size());
    const auto payload = received.subspan(kPayloadAt, received.size() - kPayloadAt - 1);
    protocol::ConfigRecord record;
    if (setAll) {
        std::copy(payload.begin(), payload.end(), record.bytes.begin());
    }
    const CommandFrame rebuilt =
        setAll ? CommandFrame::SetAll(protocol::kNodeAddress, record)
               : CommandFrame::Short(protocol::kNodeAddress, code, payload[0]);
    if (!std::equal(received.begin(), received.end(), rebuilt.bytes().begin())) {
        return Verdict::Reject;
    }
    size = expected.size();
    return Verdict::Frame;
}

std::vector<FrameReader::Frame> FrameReader::Drain(bool final) {
    std::vector<Frame> frames;
    std::size_t at = 0;
    while (at < pending_.size()) {
        if (pending_[at] != CommandFrame::kStartByte) {
            const auto next = std::find(pending_.begin() + static_cast<std::ptrdiff_t>(at),
                                        pending_.end(), CommandFrame::kStartByte);
            // With no further start byte, nextAt equals pending_.size(): the remainder counts as
            // discarded and the loop ends.
            const auto nextAt = static_cast<std::size_t>(next - pending_.begin());
            discarded_ += nextAt - at;
            at = nextAt;
            continue;
        }
        std::size_t size = 0;
        const Verdict verdict = Judge(at, size);
        if (verdict == Verdict::Frame) {
            frames.emplace_back(pending_.begin() + static_cast<std::ptrdiff_t>(at),
                                pending_.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        } else if (verdict == Verdict::NeedMore && !final) {
            break;
        } else {
            // Not a frame after all: its start byte goes, and the search resumes behind it.
            ++discarded_;
            ++at;
        }
    }
    // Erased once, after the walk, because `at` is a position in pending_. After a break it is the
    // start byte of the waiting candidate, which so becomes pending_[0]; with `final` set nothing
    // breaks the loop, and pending_ ends up empty.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return frames;
}

std::vector<FrameReader::Frame> FrameReader::Push(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return Drain(false);
}

std::vector<FrameReader::Frame> FrameReader::Flush() {
    return Drain(true);
}

}  // namespace fancfg::sim
