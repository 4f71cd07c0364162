// Checks on anything a port may deliver to fancfg-cli's exchange, cut into reads as a line or a
// network cuts it: a scripted port hands the bytes over read by read and is quiet after them.
// Every exchange ends, an answer carries the code asked for, every byte delivered is either part
// of an answer or said to be dropped (kept up to the bound, the rest counted), and no record of
// dropped bytes is longer than the bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "cli/exchange.h"
#include "protocol/commands.h"
#include "protocol/reply_extent.h"
#include "protocol/reply_reader.h"

namespace {

using namespace fancfg;
using namespace std::chrono_literals;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Delivers the script: each read takes the next piece (its size from the cut bytes, at most what
// the buffer holds; a zero is a read that finds the line quiet), then nothing.
class ScriptedPort final : public serial::Port {
  public:
    ScriptedPort(std::span<const std::uint8_t> script, std::span<const std::uint8_t> cuts)
        : script_(script), cuts_(cuts) {}

    std::optional<serial::OpenError> Open(const serial::LineSettings&,
                                          const std::string&) override {
        return std::nullopt;
    }
    serial::ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds, const serial::WakeUp*,
                            serial::ReadEnd) override {
        buffer.fill(0);
        std::size_t piece = cuts_.empty() ? kReadCapacity : cuts_[reads_ % cuts_.size()];
        ++reads_;
        if (piece == 0) {
            return {serial::ReadStatus::Ok, 0};
        }
        piece = std::min({piece, kReadCapacity, script_.size() - at_});
        std::copy_n(script_.begin() + static_cast<std::ptrdiff_t>(at_), piece,
                    reinterpret_cast<std::uint8_t*>(buffer.data()));
        at_ += piece;
        return {serial::ReadStatus::Ok, piece};
    }
    bool Write(std::span<const std::uint8_t>) override { return true; }
    bool Close() override { return true; }
    bool IsOpen() const override { return true; }

    std::size_t Delivered() const { return at_; }

  private:
    std::span<const std::uint8_t> script_;
    std::span<const std::uint8_t> cuts_;
    std::size_t at_ = 0;
    std::size_t reads_ = 0;
};

class Accounting final : public cli::LineObserver {
  public:
    void Sent(std::span<const std::uint8_t>) override {}
    void Received(std::span<const std::uint8_t> reply) override { bytes += reply.size(); }
    void Dropped(std::span<const std::uint8_t> kept, std::size_t notKept) override {
        Require(!kept.empty() && kept.size() <= cli::kStrayBytesKept);
        Require(notKept == 0 || kept.size() == cli::kStrayBytesKept);
        bytes += kept.size() + notKept;
    }
    std::size_t bytes = 0;
};

void RequireAnswerCarries(const cli::ExchangeResult& result, std::uint8_t code) {
    if (result.status == cli::ExchangeStatus::Answered) {
        Require(result.reply.size() > protocol::ResponseFrame::kCodeAt);
        Require(result.reply[protocol::ResponseFrame::kCodeAt] == code);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::span<const std::uint8_t> cuts(data + 1, cutCount);
    const std::span<const std::uint8_t> script(data + 1 + cutCount, size - 1 - cutCount);

    ScriptedPort port(script, cuts);
    Accounting observer;
    cli::ExchangeSettings settings;
    settings.replyTimeout = 50ms;
    settings.retries = 1;
    settings.quietGap = 1ms;
    settings.acknowledgementWait = 1ms;
    cli::Exchange exchange(port, settings, &observer);

    const auto firmware =
        exchange.Request(protocol::CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                         protocol::CMD_GET_FIRMWARE_VERSION);
    RequireAnswerCarries(firmware, protocol::CMD_GET_FIRMWARE_VERSION);
    const auto record = exchange.Request(protocol::CommandFrame::Short(5, protocol::CMD_GET_ALL, 0),
                                         protocol::CMD_GET_ALL);
    RequireAnswerCarries(record, protocol::CMD_GET_ALL);
    // An answer holds at least the bytes read from it; a well-formed one ends at its checksum.
    if (record.status == cli::ExchangeStatus::Answered) {
        Require(record.reply.size() >= protocol::ReplyBytesUsed(protocol::CMD_GET_ALL));
        const protocol::Reply reply = protocol::ReadReply(record.reply);
        if (reply.framedLength && reply.offset == 0 && reply.code == protocol::CMD_GET_ALL &&
            *reply.framedLength >= protocol::ReplyBytesUsed(protocol::CMD_GET_ALL)) {
            Require(record.reply.size() == *reply.framedLength);
        }
    }
    const auto acknowledged = exchange.SendAcknowledged(
        protocol::CommandFrame::SetAll(5, protocol::ConfigRecord{}), protocol::RSP_SHOW_CONFIG);
    RequireAnswerCarries(acknowledged, protocol::RSP_SHOW_CONFIG);
    std::string problem;
    Require(exchange.Send(protocol::CommandFrame::Short(5, protocol::CMD_GET_ALL, 0), problem));
    // The last send dropped whatever was left: every byte delivered is accounted for.
    Require(observer.bytes == port.Delivered());
    return 0;
}
