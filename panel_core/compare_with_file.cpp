// "Compare with File...": a configuration file beside what the controller holds, and "Send
// Selected", which puts the chosen rows of the file on the controller with the set commands a
// change of each row sends, and proves each with its get command. Only frames the panel sends
// anyway go out: Get All, and each row's set and get.

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "config_file/config_reader.h"
#include "config_file/file_comparison.h"
#include "config_file/file_error.h"
#include "config_file/file_meaning.h"
#include "panel_core/file_notices.h"
#include "panel_core/panel.h"
#include "panel_core/panel_journal.h"
#include "protocol/commands.h"
#include "protocol/reply_proof.h"
#include "protocol/set_all_check.h"
#include "window_models/compare_rows.h"

namespace fancfg::panel {
namespace {

using protocol::RecordByte;
using window_models::CompareMark;
using window_models::kCompareNeedsPort;

bool Holds(const std::vector<RecordByte>& rows, RecordByte byte) {
    return std::find(rows.begin(), rows.end(), byte) != rows.end();
}

// "3 sent: 2 confirmed, 1 not taken", then what the controller kept of each row not taken.
std::string SendOutcome(const std::vector<RecordByte>& sent, const std::vector<RecordByte>& noReply,
                        const protocol::ConfigRecord& wanted,
                        const protocol::ConfigRecord& readBack) {
    std::size_t confirmed = 0;
    std::size_t notTaken = 0;
    std::string kept;
    for (const RecordByte byte : sent) {
        if (Holds(noReply, byte)) {
            continue;
        }
        if (wanted[byte] == readBack[byte]) {
            ++confirmed;
        } else {
            ++notTaken;
            kept += "\n" +
                    protocol::KeptText(byte, readBack[byte], readBack[RecordByte::InputSelection]);
        }
    }
    std::string text =
        std::to_string(sent.size()) + " sent: " + std::to_string(confirmed) + " confirmed";
    if (notTaken != 0) {
        text += ", " + std::to_string(notTaken) + " not taken";
    }
    if (!noReply.empty()) {
        text += ", " + std::to_string(noReply.size()) + " without a read-back";
    }
    return text + kept;
}

}  // namespace

void Panel::OnCompareWithFile() {
    // Without a port there is no controller to compare with; the entry is disabled then, and
    // the shortcut says why. A run still waiting for a reply is given up: a new comparison
    // starts from a fresh read.
    if (!CanCompareWithFile()) {
        m_txtStatus.SetText(std::string(kCompareNeedsPort));
        return;
    }
    const std::optional<ChosenFile> file = ChooseConfigFile(UnfinishedRead::Refuse);
    if (!file) {
        return;
    }
    window_.ShowCompare([this](const std::vector<RecordByte>& chosen) { SendSelected(chosen); })
        .ShowReading(file->path);

    compare_ = {};
    compare_.meaning = file->meaning;
    compare_.file = {file->path, file->read.sha256};
    compare_.stage = CompareStage::ReadingUnit;
    if (!SendCommand(protocol::CMD_GET_ALL, 0x00)) {
        AbandonCompare("The controller could not be asked; nothing was compared.");
    }
}

void Panel::CompareUnitRead(const protocol::ConfigRecord& held) {
    const CompareStage stage = compare_.stage;
    compare_.held = held;
    const auto comparison = config_file::CompareWithFile(compare_.meaning, held);
    // A fresh comparison ticks what differs; the reading before a send keeps the user's ticks.
    window_.Compare()->ShowComparison(comparison, stage != CompareStage::ReadingUnit);
    window_.Compare()->ShowFingerprints(held, compare_.meaning);
    if (stage == CompareStage::ReadingUnit) {
        journal_->RecordRead(held, compare_.file);
        compare_.stage = CompareStage::Idle;
        window_.Compare()->ShowStatus({});
        window_.Compare()->SetBusy(false);
        return;
    }

    // Before writing: `held` is what the unit holds, read just now. Nothing has been sent yet.
    journal_->RecordBeforeWrite(held);
    compare_.sent = held;
    compare_.readBack = held;
    // A new input source first: the others are then set in the mode they belong to.
    std::stable_partition(compare_.chosen.begin(), compare_.chosen.end(),
                          [](RecordByte b) { return b == RecordByte::InputSelection; });
    for (const RecordByte byte : compare_.chosen) {
        const auto& fileValue = comparison.parameters[static_cast<std::size_t>(byte)].fileValue;
        if (!fileValue || !SendSetting(byte, *fileValue)) {
            continue;
        }
        compare_.sent[byte] = *fileValue;
        compare_.sentRows.push_back(byte);
        window_.Compare()->MarkRow(byte, CompareMark::Sending, {});
        if (SendCommand(*protocol::RowOf(byte).getCode, 0x00)) {
            compare_.awaiting.push_back(byte);
        } else {
            compare_.noReply.push_back(byte);
        }
    }
    compare_.stage = CompareStage::ReadingBack;
    if (compare_.awaiting.empty()) {
        FinishSendSelected();
    }
}

void Panel::SendSelected(const std::vector<RecordByte>& chosen) {
    if (m_portOpen == 0 || compare_.stage != CompareStage::Idle) {
        return;
    }
    // Only rows the file gives a value for can be chosen; the unit is read afresh first, so that
    // what it held just before the write is known.
    compare_.chosen = chosen;
    compare_.sentRows.clear();
    compare_.awaiting.clear();
    compare_.noReply.clear();
    compare_.stage = CompareStage::ReadingBeforeWrite;
    window_.Compare()->SetBusy(true);
    window_.Compare()->ShowStatus("Sending...");
    if (!SendCommand(protocol::CMD_GET_ALL, 0x00)) {
        AbandonCompare("The controller could not be asked; nothing was sent.");
    }
}

void Panel::CompareReadBack(RecordByte byte, std::optional<std::uint8_t> held) {
    if (compare_.stage != CompareStage::ReadingBack || compare_.awaiting.empty() ||
        compare_.awaiting.front() != byte) {
        return;
    }
    compare_.awaiting.erase(compare_.awaiting.begin());
    if (held) {
        compare_.readBack[byte] = *held;
    } else {
        compare_.noReply.push_back(byte);  // an answer that proves nothing is no read-back
    }
    if (compare_.awaiting.empty()) {
        FinishSendSelected();
    }
}

bool Panel::TellInterruptedSendSelected() {
    if (compare_.stage != CompareStage::ReadingBack || window_.Compare() == nullptr) {
        return false;
    }
    journal_->RecordUnproven(compare_.sent);
    const std::string text = protocol::InterruptedWriteText("Send Selected");
    compare_.noReply.insert(compare_.noReply.end(), compare_.awaiting.begin(),
                            compare_.awaiting.end());
    compare_.awaiting.clear();
    for (const RecordByte byte : compare_.noReply) {
        window_.Compare()->MarkRow(byte, CompareMark::NoReply, {});
    }
    window_.Compare()->ShowStatus(text);
    window_.Compare()->SetBusy(false);
    compare_.stage = comeback_ ? CompareStage::AwaitingReturn : CompareStage::Idle;
    // Shown once the worker is free again, so that the wait for the unit goes on meanwhile.
    toUi_.Post([this, text] { messages_.ShowMessage(text); });
    return true;
}

void Panel::CompareReadOnReturn(const protocol::ConfigRecord& held) {
    // Every row sent is read now: none is left without a read-back.
    compare_.noReply.clear();
    compare_.readBack = held;
    FinishSendSelected();
    window_.Compare()->ShowStatus(window_.Compare()->Status() +
                                  "\n(read when the controller came back)");
}

void Panel::FinishSendSelected() {
    // After read-back: compare_.held is what the unit held before, compare_.sent what it was
    // asked to hold and compare_.readBack what it holds now (held, where no read-back came).
    if (compare_.stage == CompareStage::ReadingOnReturn) {
        // The write stays unproven in the journal; what the unit holds now is a read of its own.
        journal_->RecordRead(compare_.readBack, compare_.file);
    } else {
        journal_->RecordWritten(
            compare_.sent,
            compare_.noReply.empty() ? std::optional(compare_.readBack) : std::nullopt,
            compare_.file);
    }
    compare_.stage = CompareStage::Idle;
    // The user's ticks stay as they were: a row unticked before the send stays unticked.
    window_.Compare()->ShowComparison(
        config_file::CompareWithFile(compare_.meaning, compare_.readBack), true);
    window_.Compare()->ShowFingerprints(compare_.readBack, compare_.meaning);
    const std::uint8_t mode = compare_.readBack[RecordByte::InputSelection];
    for (const RecordByte byte : compare_.chosen) {
        const std::uint8_t held = compare_.readBack[byte];
        if (!Holds(compare_.sentRows, byte)) {
            window_.Compare()->MarkRow(byte, CompareMark::NotSent, {});
        } else if (Holds(compare_.noReply, byte)) {
            window_.Compare()->MarkRow(byte, CompareMark::NoReply, {});
        } else if (held == compare_.sent[byte]) {
            window_.Compare()->MarkRow(byte, CompareMark::Confirmed, {});
        } else {
            window_.Compare()->MarkRow(byte, CompareMark::NotTaken,
                                       protocol::KeptText(byte, held, mode));
        }
    }
    window_.Compare()->ShowStatus(
        SendOutcome(compare_.sentRows, compare_.noReply, compare_.sent, compare_.readBack));
    if (Holds(compare_.sentRows, RecordByte::InputSelection) &&
        !Holds(compare_.noReply, RecordByte::InputSelection)) {
        LayOutForSourceSent(compare_.readBack, compare_.noReply.empty());
    }
    window_.Compare()->SetBusy(false);
}

void Panel::AbandonCompare(std::string_view why) {
    if (compare_.stage == CompareStage::Idle || window_.Compare() == nullptr) {
        compare_.stage = CompareStage::Idle;
        return;
    }
    if (compare_.stage == CompareStage::ReadingBack) {
        // The rows still awaited may or may not have taken; what came back is shown.
        compare_.noReply.insert(compare_.noReply.end(), compare_.awaiting.begin(),
                                compare_.awaiting.end());
        compare_.awaiting.clear();
        FinishSendSelected();
        window_.Compare()->ShowStatus(std::string(why) + "\n" + window_.Compare()->Status());
        return;
    }
    compare_.stage = CompareStage::Idle;
    window_.Compare()->ShowStatus(why);
    window_.Compare()->SetBusy(false);
}

}  // namespace fancfg::panel
