// The whole configuration at once: "Get All" asks the controller for its record. "Set All" is the
// same exchange as fancfg-cli's write: read the unit, send its record with the values the panel
// shows put in, read it back, and show what the controller holds.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "journal/adapter_match.h"
#include "panel_core/file_notices.h"
#include "panel_core/list_values.h"
#include "panel_core/panel.h"
#include "panel_core/panel_journal.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/reply_proof.h"
#include "protocol/reply_texts.h"

namespace fancfg::panel {
namespace {

// After the summary of a Set All whose read-back the lost link took, read when the unit came back.
constexpr std::string_view kReadOnReturn = " (read when the controller came back)";

// Whether a Get All request empties the row's list until the reply lays it out again for the
// reported input source. The CAN input keeps its items (and the desired pressure list, of no
// parameter, too); the Inverted row has a check box.
bool RefilledByReply(protocol::RecordByte byte) {
    using protocol::RecordByte;
    return byte != RecordByte::CanInput && byte != RecordByte::PwmInputInverted;
}

// The status column as both actions clear it before the controller's answer.
void BlankStatusColumn(Panel& dlg) {
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        dlg.View().SetText(row.result, std::string(row.answerBlankWidth, ' '));
        dlg.View().SetControlMuted(row.result, false, {});
    }
}

using protocol::RecordByte;

// Why Set All's summary names a row it kept the controller's value for, with no file loaded.
constexpr std::string_view kNotShown = "not chosen";

// Each parameter's selector and "->" text, in record order.
constexpr const auto& kShownRows = panel_core::kBindings;

// The value a row shows: the check box's state, or its list's selection; a threshold list's
// item stands for its number, the blank item for none.
std::optional<std::uint8_t> ListValue(const Panel& dlg, std::size_t k) {
    const int selector = kShownRows[k].selector;
    if (static_cast<RecordByte>(k) == RecordByte::PwmInputInverted) {
        return static_cast<std::uint8_t>(dlg.View().IsChecked(selector) ? 1 : 0);
    }
    const int index = dlg.View().SelectedIndex(selector);
    if (index < 0 || index >= dlg.View().ItemCount(selector)) {
        return std::nullopt;
    }
    return panel_core::ValueOfItem(protocol::kParameters[k], index);
}

// The value a row shows, when it means something: the row holds the controller's value (this
// one's or the one before it), a file's or the user's choice (not only a layout's default), and
// its list has a selection. A row the layout shows no value for may still hold one (see
// ShownValues).
std::optional<std::uint8_t> ShownValue(const Panel& dlg, std::size_t k) {
    if (!dlg.m_valueMarks.IsGiven(kShownRows[k].selector)) {
        return std::nullopt;
    }
    return ListValue(dlg, k);
}

}  // namespace

void Panel::OnGetAll() {
    const panel_core::BusyScope waiting(busy_);
    if (setAll_.stage == SetAllStage::ReadingBack) {
        journal_->RecordWritten(setAll_.sent, std::nullopt, setAll_.file);  // never read back
    }
    setAll_.stage = SetAllStage::Idle;  // a Set All whose replies never came is given up
    ForgetSentValues();
    NoteLoadedValues(false);  // the controller's values replace what was loaded
    BlankStatusColumn(*this);
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (RefilledByReply(row.byte)) {
            view_.ResetList(row.selector);
            m_valueMarks.Unconfirm(row.selector);
        }
    }
    SendCommand(protocol::CMD_GET_ALL, 0x00);
    BusyPause();
}

void Panel::OnSetAll() {
    // A record from the journal goes onto another unit only when the user says so, once.
    if (loadedEntry_) {
        const journal::UnitIdentity unit = UnitInUse();
        if (!journal::MadeThrough(*loadedEntry_, unit) &&
            !messages_.AskYesNo(
                OtherUnitQuestion(journal::AdapterName(loadedEntry_->port, loadedEntry_->adapter),
                                  journal::AdapterName(unit.port, unit.adapter)))) {
            return;
        }
        loadedEntry_.reset();
    }
    const panel_core::BusyScope waiting(busy_);
    BlankStatusColumn(*this);
    // The outcome of an earlier Set All must not stand for this one until its read-back says.
    m_txtStatus.SetText("");
    // What the technician sees now, before any reply refills a list.
    setAll_.given = ShownValues();
    setAll_.file = loadedFile_ && loadedFile_->shown == setAll_.given ? loadedFile_->file
                                                                      : journal::SourceFile{};
    // The unit's own record first: its reserved bytes and what it holds where nothing is shown.
    setAll_.stage = SetAllStage::ReadingUnit;
    if (!SendCommand(protocol::CMD_GET_ALL, 0x00)) {
        setAll_.stage = SetAllStage::Idle;
    }
}

protocol::GivenValues Panel::ShownValues() const {
    protocol::GivenValues given{};
    for (std::size_t k = 0; k < protocol::kParameterCount; ++k) {
        given[k] = ShownValue(*this, k);
        // A row its layout leaves without a value (a PWM file's Analog Selection) still holds
        // what was read or loaded in the record: a configuration is written whole.
        if (!given[k] && m_valueMarks.IsGiven(kShownRows[k].selector)) {
            given[k] = m_configRecord.bytes[k];
        }
    }
    return given;
}

void Panel::ShowEarlierValues() {
    if (std::none_of(earlierValues_.begin(), earlierValues_.end(),
                     [](const auto& value) { return value.has_value(); })) {
        return;  // nothing was given before: the new connection's defaults stand
    }
    // The new connection's defaults where nothing was given before.
    protocol::GivenValues shown = earlierValues_;
    for (std::size_t k = 0; k < protocol::kParameterCount; ++k) {
        if (!shown[k]) {
            shown[k] = ListValue(*this, k);
        }
    }
    ShowConfiguration(protocol::BuildSetAllRecord(m_configRecord, shown));
    // Every value given before is given again, shown by the layout or not: Set All writes the
    // whole configuration to the next unit.
    for (std::size_t k = 0; k < protocol::kParameterCount; ++k) {
        if (earlierValues_[k]) {
            m_valueMarks.MarkEarlier(kShownRows[k].selector);
        } else {
            m_valueMarks.Unconfirm(kShownRows[k].selector);
        }
    }
}

void Panel::WriteSetAll(const protocol::ConfigRecord& held) {
    journal_->RecordBeforeWrite(held);
    setAll_.sent = protocol::BuildSetAllRecord(held, setAll_.given);
    setAll_.stage = SetAllStage::ReadingBack;
    setAll_.framesNotSent = 0;
    if (!SendFrame(protocol::CommandFrame::SetAll(m_nodeAddress, setAll_.sent)) ||
        !SendCommand(protocol::CMD_GET_ALL, 0x00)) {
        setAll_.stage = SetAllStage::Idle;
    }
}

bool Panel::TellInterruptedSetAll(bool linkLost) {
    // The worker sends in order and tells of each frame that did not go out: the record went out
    // unless its read-back request was refused too.
    if (!linkLost || setAll_.stage != SetAllStage::ReadingBack || setAll_.framesNotSent >= 2) {
        return false;
    }
    journal_->RecordUnproven(setAll_.sent);
    // Shown once the worker is free again, so that the wait for the unit goes on meanwhile.
    toUi_.Post([this] { messages_.ShowMessage(protocol::InterruptedWriteText("Set All")); });
    return true;
}

void Panel::ReadUnitOnReturn() {
    if (setAll_.stage == SetAllStage::AwaitingReturn) {
        setAll_.stage = SetAllStage::ReadingOnReturn;
        if (!SendCommand(protocol::CMD_GET_ALL, 0x00)) {
            setAll_.stage = SetAllStage::Idle;
        }
    } else if (compare_.stage == CompareStage::AwaitingReturn) {
        compare_.stage = CompareStage::ReadingOnReturn;
        if (!SendCommand(protocol::CMD_GET_ALL, 0x00)) {
            compare_.stage = CompareStage::Idle;
        }
    }
}

void Panel::SetAllUnreadable() {
    switch (setAll_.stage) {
        case SetAllStage::ReadingUnit:
            m_txtStatus.SetText("Set All: " + std::string(protocol::kUnreadableAnswer) +
                                "; nothing was sent");
            break;
        case SetAllStage::ReadingBack:
            journal_->RecordWritten(setAll_.sent, std::nullopt);  // went out, not proved
            m_txtStatus.SetText("Set All was sent, but " +
                                std::string(protocol::kUnreadableAnswer) +
                                ": use Get All to see what it holds");
            break;
        case SetAllStage::ReadingOnReturn:
            m_txtStatus.SetText(std::string(protocol::kUnreadableAnswer) +
                                ": use Get All to see whether it holds what Set All sent");
            break;
        default:
            return;
    }
    setAll_.stage = SetAllStage::Idle;
}

void Panel::ShowSetAllReadBack(const protocol::ConfigRecord& readBack) {
    const bool onReturn = setAll_.stage == SetAllStage::ReadingOnReturn;
    if (onReturn) {
        // The write stays unproven in the journal; what the unit holds now is a read of its own.
        journal_->RecordRead(readBack);
    } else {
        journal_->RecordWritten(setAll_.sent, readBack, setAll_.file);
    }
    setAll_.stage = SetAllStage::Idle;
    const std::uint8_t mode = readBack[RecordByte::InputSelection];
    const std::uint8_t sentMode = setAll_.sent[RecordByte::InputSelection];
    for (std::size_t k = 0; k < protocol::kParameterCount; ++k) {
        view_.SetText(kShownRows[k].result,
                      protocol::ReplyWords(protocol::kParameters[k], readBack.bytes[k], mode));
        MarkTaken(k, setAll_.sent.bytes[k], readBack.bytes[k], sentMode);
    }
    ForgetSentValues();
    m_txtStatus.SetText(
        protocol::SetAllSummary(setAll_.sent, readBack, setAll_.given,
                                loadedFromFile_ ? config_file::kNotInTheFile : kNotShown) +
        (onReturn ? std::string(kReadOnReturn) : std::string()));
}

void Panel::MarkTaken(std::size_t k, std::uint8_t sent, std::uint8_t held, std::uint8_t inputMode) {
    view_.SetControlMuted(
        kShownRows[k].result, sent != held,
        "not taken: " + protocol::ValueWords(protocol::kParameters[k], sent, inputMode) +
            " was sent");
}

}  // namespace fancfg::panel
