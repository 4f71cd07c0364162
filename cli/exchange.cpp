#include "cli/exchange.h"

#include <algorithm>

#include "comm_log/serial_recorder.h"
#include "protocol/reply_extent.h"
#include "protocol/response_frame.h"
#include "serial/message_sink.h"

namespace fancfg::cli {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kCodeAt = protocol::ResponseFrame::kCodeAt;
// A reply never runs longer than one read of the panel can hold; beyond that the line is noise.
constexpr std::size_t kLongestReply = protocol::ResponseFrame::kMaxSize;

}  // namespace

std::chrono::microseconds WireTime(std::size_t bytes) {
    // 10 bits a byte at 9600 bit/s.
    return std::chrono::microseconds(static_cast<std::int64_t>(bytes) * 10'000'000 / 9600);
}

Exchange::Exchange(serial::Port& port, ExchangeSettings settings, LineObserver* observer)
    : port_(port), settings_(settings), observer_(observer) {}

ExchangeResult Exchange::Request(const protocol::CommandFrame& frame, std::uint8_t replyCode) {
    ExchangeResult result;
    const int attempts = 1 + std::max(0, settings_.retries);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        result = Attempt(frame, replyCode);
        result.attempts = attempt;
        if (result.status != ExchangeStatus::NoReply) {
            break;
        }
    }
    return result;
}

bool Exchange::Send(const protocol::CommandFrame& frame, std::string& problem) {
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
    if (first == Chunk::Failed ||
        (first == Chunk::Data && ReadUntilQuiet(bytes) == Chunk::Failed)) {
        result.status = ExchangeStatus::LinkFailed;
        result.problem = "the port failed while waiting for the acknowledgement";
        return result;
    }
    if (bytes.size() > kCodeAt && bytes[kCodeAt] == replyCode) {
        if (observer_ != nullptr) {
            observer_->Received(bytes);
        }
        result.status = ExchangeStatus::Answered;
        result.reply = std::move(bytes);
        return result;
    }
    if (!bytes.empty() && observer_ != nullptr) {
        observer_->Dropped(bytes);
    }
    result.status = ExchangeStatus::NoReply;
    return result;
}

ExchangeResult Exchange::Attempt(const protocol::CommandFrame& frame, std::uint8_t replyCode) {
    ExchangeResult result;
    DropWaitingBytes();
    if (!Write(frame, result.problem)) {
        result.status = ExchangeStatus::LinkFailed;
        return result;
    }
    const std::size_t needed = protocol::ReplyBytesUsed(replyCode);
    const auto deadline = Clock::now() + WireTime(frame.size()) + settings_.replyTimeout;
    std::vector<std::uint8_t> reply;
    std::vector<std::uint8_t> ahead;
    for (;;) {
        const Chunk chunk = ReadChunk(reply, deadline);
        if (chunk == Chunk::Failed) {
            result.status = ExchangeStatus::LinkFailed;
            result.problem = "the port failed while waiting for the reply";
            return result;
        }
        if (chunk == Chunk::Quiet) {
            break;
        }
        // Bytes ahead of the reply (the tail of an earlier one, noise) answer nothing asked:
        // the reply starts where its code stands four bytes on.
        while (reply.size() > kCodeAt && reply[kCodeAt] != replyCode) {
            ahead.push_back(reply.front());
            reply.erase(reply.begin());
        }
        if (reply.size() >= needed) {
            // The reply's own trailing bytes (a checksum, say) belong to it, not to what follows.
            if (ReadUntilQuiet(reply) == Chunk::Failed) {
                result.status = ExchangeStatus::LinkFailed;
                result.problem = "the port failed while reading the reply";
                return result;
            }
            if (observer_ != nullptr) {
                if (!ahead.empty()) {
                    observer_->Dropped(ahead);
                }
                observer_->Received(reply);
            }
            result.status = ExchangeStatus::Answered;
            result.reply = std::move(reply);
            return result;
        }
    }
    result.status = ExchangeStatus::NoReply;
    reply.insert(reply.begin(), ahead.begin(), ahead.end());
    if (reply.empty()) {
        result.problem = comm_log::NoReplyText(settings_.replyTimeout);
        if (observer_ != nullptr) {
            observer_->Unanswered(settings_.replyTimeout);
        }
    } else {
        result.problem = "incomplete reply: " + std::to_string(reply.size()) + " of " +
                         std::to_string(needed) + " bytes within " +
                         std::to_string(settings_.replyTimeout.count()) + " ms";
        if (observer_ != nullptr) {
            observer_->Dropped(reply);
        }
    }
    return result;
}

bool Exchange::Write(const protocol::CommandFrame& frame, std::string& problem) {
    bool written = port_.IsOpen();
    if (!written) {
        problem = "the port is not open";
    } else if (!port_.Write(frame.bytes())) {
        written = false;
        problem = std::string(serial::kMsgWriteFailed);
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
        return Chunk::Quiet;
    }
    const serial::ReadResult read = port_.Read(buffer_, left, -1, serial::ReadEnd::FirstData);
    into.insert(into.end(), buffer_.begin(),
                buffer_.begin() + static_cast<std::ptrdiff_t>(read.count));
    if (read.status != serial::ReadStatus::Ok) {
        return Chunk::Failed;
    }
    return read.count > 0 ? Chunk::Data : Chunk::Quiet;
}

Exchange::Chunk Exchange::ReadUntilQuiet(std::vector<std::uint8_t>& into) {
    while (into.size() < kLongestReply) {
        const serial::ReadResult read =
            port_.Read(buffer_, settings_.quietGap, -1, serial::ReadEnd::FirstData);
        into.insert(into.end(), buffer_.begin(),
                    buffer_.begin() + static_cast<std::ptrdiff_t>(read.count));
        if (read.status != serial::ReadStatus::Ok) {
            return Chunk::Failed;
        }
        if (read.count == 0) {
            return Chunk::Quiet;
        }
    }
    return Chunk::Data;
}

void Exchange::DropWaitingBytes() {
    std::vector<std::uint8_t> stray;
    for (;;) {
        const serial::ReadResult read = port_.Read(buffer_, 0ms, -1, serial::ReadEnd::FirstData);
        stray.insert(stray.end(), buffer_.begin(),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(read.count));
        if (read.status != serial::ReadStatus::Ok || read.count == 0) {
            break;
        }
    }
    if (!stray.empty() && observer_ != nullptr) {
        observer_->Dropped(stray);
    }
}

}  // namespace fancfg::cli
