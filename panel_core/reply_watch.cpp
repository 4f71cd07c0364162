/*
 * Sending a frame arms a single timer, and the flag for bytes received decides whether its
 * deadline has anything to report. Each non-empty read is judged at once, apart from the timer.
 * Both paths put their message up through Show, which saves the text it covers, and a provable
 * reply writes that text back.
 */
#include "panel_core/reply_watch.h"

#include <algorithm>
#include <utility>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/reply_proof.h"
#include "protocol/reply_reader.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kNoReply = ": no reply from the controller";
constexpr std::chrono::milliseconds kDeadlineMargin{500};
// Byte 5 of a command frame is its command code.
constexpr std::size_t kCommandCodeAt = 5;

bool ExpectsReply(std::span<const std::uint8_t> frame) {
    // Byte 5 exists only from six bytes on; a shorter frame counts as expecting no reply.
    if (frame.size() <= kCommandCodeAt) {
        return false;
    }
    const auto* command = protocol::FindCommand(frame[kCommandCodeAt]);
    return command != nullptr && command->replyCode.has_value();
}

std::string UnreadableText(int count) {
    return ": " + std::to_string(count) +
           (count == 1 ? " unreadable reply" : " unreadable replies");
}

}  // namespace

std::chrono::milliseconds ReplyWatch::ReplyDeadline(std::chrono::milliseconds readWindow) {
    // A read window of 1000 ms gives 2 * 1000 + 500 = 2500 ms.
    return 2 * readWindow + kDeadlineMargin;
}

// The timer's work captures this, so the object must stay at its address for as long as the timer
// can fire.
ReplyWatch::ReplyWatch(panel_core::StaticText status, std::function<std::string()> portName,
                       std::chrono::milliseconds readWindow, const TimerMaker& makeTimer,
                       Unanswered unanswered)
    : status_(status),
      portName_(std::move(portName)),
      unanswered_(std::move(unanswered)),
      deadline_(ReplyDeadline(readWindow)),
      timer_(makeTimer([this] { OnDeadline(); })) {}

void ReplyWatch::Sent(std::span<const std::uint8_t> frame) {
    if (!ExpectsReply(frame)) {
        return;
    }
    // Bytes that came before this request must not pass for its answer.
    bytesSinceRequest_ = false;
    timer_->Start(deadline_);
}

void ReplyWatch::Received(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    // Garbled bytes count too: the timer runs on, but OnDeadline then finds the flag set and
    // reports no silence.
    bytesSinceRequest_ = true;
    const auto replies = protocol::ReadReplies(bytes);
    // One provable reply is enough, whatever else the read holds.
    if (std::any_of(replies.begin(), replies.end(),
                    [](const protocol::Reply& reply) { return protocol::Proves(reply); })) {
        unreadable_ = 0;
        if (showing_) {
            showing_ = false;
            status_.SetText(connectionStatus_);
        }
        return;
    }
    // Counts reads, not replies.
    ++unreadable_;
    Show(portName_() + UnreadableText(unreadable_));
}

void ReplyWatch::Reset() {
    // The status text itself is not touched here. With showing_ cleared, the saved text is not put
    // back later.
    timer_->Stop();
    bytesSinceRequest_ = false;
    unreadable_ = 0;
    showing_ = false;
}

void ReplyWatch::OnDeadline() {
    if (!bytesSinceRequest_) {
        if (unanswered_) {
            unanswered_(deadline_);
        }
        Show(portName_() + std::string(kNoReply));
    }
}

void ReplyWatch::Show(const std::string& text) {
    // Only the first message saves the status; saving again would keep the watch's own message as
    // the text to restore.
    if (!showing_) {
        connectionStatus_ = status_.GetText();
        showing_ = true;
    }
    status_.SetText(text);
}

}  // namespace fancfg::panel
