/*
 * Carries one unit's exchanges over its port and turns each failure into the outcome and problem
 * text of its UnitReport. Requests go through RequestProven, which asks again while answers are
 * unreadable; once it gives up, the readers return nullopt or false and the report already holds
 * the reason. The flags for a lost link and an unproven write outlast the call that set them, so a
 * run resumed after the port came back still knows what happened before. OpenPort has to succeed
 * before any exchange.
 */
#include "cli/unit_session.h"

#include <algorithm>

#include "cli/port_wait.h"
#include "port_diagnosis/open_failure.h"
#include "protocol/commands.h"
#include "serial/network_address.h"
#include "serial/port_factory.h"

namespace fancfg::cli {
namespace {

using protocol::CommandFrame;
using protocol::RecordByte;

constexpr std::uint8_t kNode = protocol::kNodeAddress;

}  // namespace

// The job, report and progress sink are kept by reference, so they must outlive the session, and
// report.device must be filled in beforehand because the port is made from it here. A negative
// retry count becomes 0, which still leaves one round in RequestProven.
UnitSession::UnitSession(const Job& job, UnitReport& report, const ExchangeSettings& settings,
                         const ProgressSink& progress, LineObserver* observer)
    : job_(job),
      report_(report),
      progress_(progress),
      port_(serial::MakePort(report.device)),
      exchange_(*port_, settings, observer),
      retries_(std::max(0, settings.retries)) {}

bool UnitSession::OpenPort(std::chrono::milliseconds wait, const std::string& lost) {
    // A non-empty reason is what marks a comeback; with an empty one the call counts as the first
    // opening, whatever the wait.
    const bool comeback = !lost.empty();
    Step(comeback           ? "waiting for " + report_.device + " to come back"
         : wait.count() > 0 ? "waiting for " + report_.device
                            : "opening " + report_.device);
    const WaitedOpen opened = OpenWhenPresent(*port_, report_.device, wait);
    if (opened.failure) {
        const std::string problem = port_diagnosis::OpenFailureLine(*opened.failure);
        if (comeback) {
            // After an unproven write a plain PortError would hide that the unit may already hold
            // the new record.
            Fail(writeUnproven_ ? Outcome::Unproven : Outcome::PortError,
                 lost + "; it did not come back within " + SecondsText(wait) + ": " + problem);
        } else {
            // A port that is present but cannot be opened, say because it is busy, gets only its
            // own problem text, even when a wait was asked for.
            const bool neverCame = wait.count() > 0 && PortAbsent(*opened.failure);
            Fail(Outcome::PortError,
                 (neverCame ? report_.device + " did not appear within " + SecondsText(wait) + ": "
                            : std::string()) +
                     problem);
        }
        return false;
    }
    if (const auto remote = port_->Remote(); remote && !comeback) {
        Step(serial::ConnectedText(*remote));
    }
    return true;
}

void UnitSession::ClosePort() {
    port_->Close();
}

void UnitSession::Step(std::string text) {
    // An empty sink is allowed; calling an empty std::function would throw.
    if (progress_) {
        progress_(text);
    }
}

void UnitSession::Fail(Outcome outcome, std::string problem) {
    // The latest failure replaces an earlier one, so WriteUnproven can turn a PortError set by
    // Check into Unproven.
    report_.outcome = outcome;
    report_.problem = std::move(problem);
}

// Answered means only that something came back; whether it is well-formed is for RequestProven to
// decide.
bool UnitSession::Check(const ExchangeResult& result, std::string_view what) {
    if (result.status == ExchangeStatus::Answered) {
        return true;
    }
    if (result.status == ExchangeStatus::LinkFailed) {
        linkLost_ = true;
        Fail(Outcome::PortError, std::string(what) + ": " + result.problem);
    } else {
        Fail(Outcome::NoReply, std::string(what) + ": " + result.problem + " (" +
                                   std::to_string(result.attempts) + " attempts)");
    }
    return false;
}

std::optional<protocol::Reply> UnitSession::RequestProven(const CommandFrame& frame,
                                                          std::uint8_t code,
                                                          std::string_view what) {
    // Sums the attempts of all rounds, so the final message counts every request sent and not just
    // the last round's.
    int attempts = 0;
    for (int round = 0;; ++round) {
        const auto result = exchange_.Request(frame, code);
        attempts += result.attempts;
        if (!Check(result, what)) {
            return std::nullopt;
        }
        if (protocol::ProvenReply(result.reply, code)) {
            // The proof is made a second time on the member copy, because a Reply views the bytes
            // it was made from and result ends with this round.
            reply_ = result.reply;  // the reply's bytes outlive this call
            return protocol::ProvenReply(reply_, code);
        }
        // With retries_ at 2, rounds 0, 1 and 2 run, and the third unreadable answer ends the
        // loop.
        if (!MayTryAgain(round)) {
            break;
        }
    }
    Fail(Outcome::NoReply, std::string(what) + ": " + std::string(protocol::kUnreadableAnswer) +
                               " (" + std::to_string(attempts) + " attempts)");
    return std::nullopt;
}

bool UnitSession::SendChecked(const CommandFrame& frame, std::string_view what) {
    std::string problem;
    if (!exchange_.Send(frame, problem)) {
        Fail(Outcome::PortError, std::string(what) + ": " + problem);
        return false;
    }
    return true;
}

ExchangeResult UnitSession::SendSetAll(const protocol::ConfigRecord& record) {
    const auto sent =
        exchange_.SendAcknowledged(CommandFrame::SetAll(kNode, record), protocol::RSP_SHOW_CONFIG);
    // The report is left untouched here; the caller decides from the returned status and
    // LinkLost() what the unit's outcome is.
    if (sent.status == ExchangeStatus::LinkFailed) {
        linkLost_ = true;
    }
    return sent;
}

bool UnitSession::ReadFirmware() {
    Step("reading the firmware version");
    const auto reply =
        RequestProven(CommandFrame::Short(kNode, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                      protocol::CMD_GET_FIRMWARE_VERSION, "firmware version");
    if (!reply) {
        return false;
    }
    firmware_.Heard(*reply);
    report_.firmware = protocol::PrintableText(firmware_.Text());
    return true;
}

std::optional<protocol::ConfigRecord> UnitSession::GetAll(std::string_view why) {
    Step(std::string(why));
    const auto reply = RequestProven(CommandFrame::Short(kNode, protocol::CMD_GET_ALL, 0),
                                     protocol::CMD_GET_ALL, why);
    if (!reply) {
        return std::nullopt;
    }
    return reply->frame.Record();
}

std::optional<std::uint8_t> UnitSession::GetValue(const ParameterView& view) {
    // Only for parameters that have a get code: the optional is read without a test.
    const std::uint8_t code = *view.getCode;
    Step("reading " + std::string(Name(view)));
    const auto reply = RequestProven(CommandFrame::Short(kNode, code, 0), code,
                                     "reading " + std::string(Name(view)));
    if (!reply) {
        return std::nullopt;
    }
    return reply->Value();
}

std::optional<std::uint8_t> UnitSession::InputSelectionFor(const ParameterView& view) {
    if (!ShownInModeUnit(view)) {
        // Answering 0 without a request keeps nullopt for one meaning, that the unit was asked and
        // the read failed.
        return std::uint8_t{0};
    }
    return GetValue(ViewOf(RecordByte::InputSelection));
}

void UnitSession::WriteUnproven(const std::string& why) {
    // Stays set until WriteProven, so a later OpenPort that fails to get the port back also
    // reports Unproven.
    writeUnproven_ = true;
    Fail(Outcome::Unproven, protocol::InterruptedWriteText("Set All") + " (" + why + ")");
}

}  // namespace fancfg::cli
