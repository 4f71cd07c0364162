#include "cli/exchange.h"

#include <algorithm>
#include <optional>

#include "comm_log/serial_recorder.h"
#include "port_diagnosis/link_failure_message.h"
#include "protocol/reply_extent.h"
#include "protocol/reply_reader.h"
#include "protocol/response_frame.h"

namespace fancfg::cli {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kCodeAt = protocol::ResponseFrame::kCodeAt;
// A reply never runs longer than one read of the panel can hold; beyond that the line is noise.
constexpr std::size_t kLongestReply = protocol::ResponseFrame::kMaxSize;

// Bytes that answer nothing asked, on their way to the record: the first kStrayBytesKept are
// kept, the rest only counted.
class StrayBytes {
  public:
    void Add(std::span<const std::uint8_t> bytes) {
        const std::size_t taken = std::min(kStrayBytesKept - kept_.size(), bytes.size());
        kept_.insert(kept_.end(), bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        notKept_ += bytes.size() - taken;
    }
    std::size_t Size() const { return kept_.size() + notKept_; }
    void ReportTo(LineObserver* observer) const {
        if (Size() > 0 && observer != nullptr) {
            observer->Dropped(kept_, notKept_);
        }
    }

  private:
    std::vector<std::uint8_t> kept_;
    std::size_t notKept_ = 0;
};

// How many leading bytes answer nothing asked: those before the first place where `replyCode`
// stands four bytes on. All but the last four when it stands nowhere.
std::size_t BytesAhead(std::span<const std::uint8_t> bytes, std::uint8_t replyCode) {
    if (bytes.size() <= kCodeAt) {
        return 0;
    }
    const auto code = std::find(bytes.begin() + kCodeAt, bytes.end(), replyCode);
    return static_cast<std::size_t>(code - bytes.begin()) - kCodeAt;
}

// The length of the well-formed reply carrying `replyCode` that starts at byte 0, once it is all
// in; nothing before then, or when the bytes are no such reply. A well-formed reply too short to
// carry what is read from it is none: it is taken as an unframed one would be.
std::optional<std::size_t> WholeReplyLength(std::span<const std::uint8_t> bytes,
                                            std::uint8_t replyCode) {
    const auto length = protocol::LeadingReplyLength(bytes);
    if (length && bytes[kCodeAt] == replyCode && *length >= protocol::ReplyBytesUsed(replyCode)) {
        return length;
    }
    return std::nullopt;
}

}  // namespace

// A frame of 24 bytes takes 24 * 10,000,000 / 9600 = 25,000 microseconds, or 25 ms. The count is
// widened to 64 bits before the multiplication, so that it cannot overflow where size_t has 32.
std::chrono::microseconds WireTime(std::size_t bytes) {
    // 10 bits a byte at 9600 bit/s.
    return std::chrono::microseconds(static_cast<std::int64_t>(bytes) * 10'000'000 / 9600);
}

Exchange::Exchange(serial::Port& port, ExchangeSettings settings, LineObserver* observer)
    : port_(port), settings_(settings), observer_(observer) {}

ExchangeResult Exchange::Request(const protocol::CommandFrame& frame, std::uint8_t replyCode) {
    ExchangeResult result;
    // With 2 retries there are 3 attempts. A negative number counts as 0, so the loop runs at
    // least once and the result is always set.
    const int attempts = 1 + std::max(0, settings_.retries);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        result = Attempt(frame, replyCode);
        result.attempts = attempt;
        // Only silence or an incomplete reply is worth another attempt; a failed link ends the
        // request at once. When all attempts fail, the caller gets the problem text of the last.
        if (result.status != ExchangeStatus::NoReply) {
            break;
        }
    }
    return result;
}

bool Exchange::Send(const protocol::CommandFrame& frame, std::string& problem) {
    // A command is sent whether or not the line went quiet: it asks for nothing to be read.
    DropWaitingBytes();
    return Write(frame, problem);
}

ExchangeResult Exchange::SendAcknowledged(const protocol::CommandFrame& frame,
                                          std::uint8_t replyCode) {
    ExchangeResult result;
    result.attempts = 1;
    DropWaitingBytes();
    if (!Write(frame, result.problem)) {
        result.status = ExchangeStatus::LinkFailed;
        return result;
    }
    result.sent = true;
    const auto deadline = Clock::now() + WireTime(frame.size()) + settings_.acknowledgementWait;
    std::vector<std::uint8_t> bytes;
    const Chunk first = ReadChunk(bytes, deadline);
    const Ending ending = first == Chunk::Data
                              ? ReadRestOfReply(bytes, replyCode)
                              : (first == Chunk::Failed ? Ending::Failed : Ending::Quiet);
    if (ending == Ending::Failed) {
        result.status = ExchangeStatus::LinkFailed;
        result.problem = "the port failed while waiting for the acknowledgement";
        return result;
    }
    if (ending != Ending::NeverQuiet && bytes.size() > kCodeAt && bytes[kCodeAt] == replyCode) {
        if (observer_ != nullptr) {
            observer_->Received(bytes);
        }
        result.status = ExchangeStatus::Answered;
        result.reply = std::move(bytes);
        return result;
    }
    StrayBytes stray;
    stray.Add(bytes);
    stray.ReportTo(observer_);
    result.status = ExchangeStatus::NoReply;
    return result;
}

ExchangeResult Exchange::Attempt(const protocol::CommandFrame& frame, std::uint8_t replyCode) {
    ExchangeResult result;
    result.status = ExchangeStatus::NoReply;
    if (!DropWaitingBytes()) {
        // Nothing is asked of a line that is never quiet: no reply could be told from the rest.
        result.problem = std::string(kLineNeverQuiet);
        return result;
    }
    if (!Write(frame, result.problem)) {
        result.status = ExchangeStatus::LinkFailed;
        return result;
    }
    const std::size_t needed = protocol::ReplyBytesUsed(replyCode);
    const auto deadline = Clock::now() + WireTime(frame.size()) + settings_.replyTimeout;
    std::vector<std::uint8_t> reply;
    StrayBytes ahead;
    std::size_t arrived = 0;
    Clock::time_point lastArrival{};
    Chunk chunk = Chunk::Quiet;
    for (;;) {
        const std::size_t before = reply.size();
        chunk = ReadChunk(reply, deadline);
        if (chunk == Chunk::Failed) {
            result.status = ExchangeStatus::LinkFailed;
            result.problem = "the port failed while waiting for the reply";
            return result;
        }
        if (chunk != Chunk::Data) {
            break;
        }
        arrived += reply.size() - before;
        lastArrival = Clock::now();
        // Bytes ahead of the reply (the tail of an earlier one, noise) answer nothing asked:
        // the reply starts where its code stands four bytes on.
        const auto dropped = static_cast<std::ptrdiff_t>(BytesAhead(reply, replyCode));
        ahead.Add(std::span(reply).first(static_cast<std::size_t>(dropped)));
        reply.erase(reply.begin(), reply.begin() + dropped);
        if (reply.size() < needed) {
            continue;
        }
        const Ending ending = ReadRestOfReply(reply, replyCode);
        if (ending == Ending::Failed) {
            result.status = ExchangeStatus::LinkFailed;
            result.problem = "the port failed while reading the reply";
            return result;
        }
        ahead.ReportTo(observer_);
        if (ending == Ending::NeverQuiet) {
            StrayBytes noise;
            noise.Add(reply);
            noise.ReportTo(observer_);
            result.problem = std::string(kLineNeverQuiet);
            return result;
        }
        if (observer_ != nullptr) {
            observer_->Received(reply);
        }
        result.status = ExchangeStatus::Answered;
        result.reply = std::move(reply);
        return result;
    }
    ahead.Add(reply);
    // Bytes that were still coming when the time was up, more than any reply holds, are no late
    // reply: the line itself never went quiet. Still coming: the last read brought bytes, or the
    // last of them is no older than a quiet gap.
    const bool stillComing =
        chunk == Chunk::TimeUp || Clock::now() - lastArrival < settings_.quietGap;
    if (arrived > kLongestReply && stillComing) {
        result.problem = std::string(kLineNeverQuiet);
        ahead.ReportTo(observer_);
    } else if (ahead.Size() == 0) {
        result.problem = comm_log::NoReplyText(settings_.replyTimeout);
        if (observer_ != nullptr) {
            observer_->Unanswered(settings_.replyTimeout);
        }
    } else {
        result.problem = "incomplete reply: " + std::to_string(ahead.Size()) + " of " +
                         std::to_string(needed) + " bytes within " +
                         std::to_string(settings_.replyTimeout.count()) + " ms";
        ahead.ReportTo(observer_);
    }
    return result;
}

bool Exchange::Write(const protocol::CommandFrame& frame, std::string& problem) {
    bool written = port_.IsOpen();
    if (!written) {
        problem = "the port is not open";
    } else if (!port_.Write(frame.bytes())) {
        written = false;
        problem = std::string(port_diagnosis::kMsgWriteFailed);
    }
    // Recorded once the port has had its say, so that the log never shows a frame as sent that
    // did not go out.
    if (observer_ != nullptr) {
        if (written) {
            observer_->Sent(frame.bytes());
        } else {
            observer_->NotSent(frame.bytes(), problem);
        }
    }
    return written;
}

Exchange::Chunk Exchange::ReadChunk(std::vector<std::uint8_t>& into, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) {
        return Chunk::TimeUp;
    }
    const serial::ReadResult read = port_.Read(buffer_, left, nullptr,
                                                serial::ReadEnd::FirstData);
    into.insert(into.end(), buffer_.begin(),
                buffer_.begin() + static_cast<std::ptrdiff_t>(read.count));
    if (read.status != serial::ReadStatus::Ok) {
        return Chunk::Failed;
    }
    return read.count > 0 ? Chunk::Data : Chunk::Quiet;
}

Exchange::Ending Exchange::ReadRestOfReply(std::vector<std::uint8_t>& reply,
                                           std::uint8_t replyCode) {
    for (;;) {
        if (const auto whole = WholeReplyLength(reply, replyCode)) {
            const auto end = reply.begin() + static_cast<std::ptrdiff_t>(*whole);
            afterReply_.assign(end, reply.end());
            reply.erase(end, reply.end());
            return Ending::Whole;
        }
        if (reply.size() >= kLongestReply) {
            return Ending::NeverQuiet;
        }
        const serial::ReadResult read =
            port_.Read(buffer_, settings_.quietGap, nullptr, serial::ReadEnd::FirstData);
        reply.insert(reply.end(), buffer_.begin(),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(read.count));
        if (read.status != serial::ReadStatus::Ok) {
            return Ending::Failed;
        }
        if (read.count == 0) {
            return Ending::Quiet;
        }
    }
}

bool Exchange::DropWaitingBytes() {
    StrayBytes stray;
    stray.Add(afterReply_);
    afterReply_.clear();
    const auto until = Clock::now() + settings_.replyTimeout;
    bool quiet = false;
    while (!quiet) {
        const serial::ReadResult read = port_.Read(buffer_, 0ms, nullptr,
                                                serial::ReadEnd::FirstData);
        stray.Add(std::span(reinterpret_cast<const std::uint8_t*>(buffer_.data()), read.count));
        // A failed port is for the write that follows to report.
        quiet = read.status != serial::ReadStatus::Ok || read.count == 0;
        if (!quiet && Clock::now() >= until) {
            break;
        }
    }
    stray.ReportTo(observer_);
    return quiet;
}

}  // namespace fancfg::cli
