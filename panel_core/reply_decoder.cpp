// What the controller reports, shown where the technician looks for it: the "->" column, the
// selection of the parameter's list and, for the whole-record replies, the entire panel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "panel_core/list_values.h"
#include "panel_core/panel.h"
#include "panel_core/panel_journal.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/result_column.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"
#include "protocol/reply_proof.h"
#include "protocol/reply_reader.h"
#include "protocol/reply_texts.h"
#include "protocol/response_frame.h"
#include "protocol/value_lists.h"

namespace fancfg::panel {
namespace {

using protocol::RecordByte;

using protocol::AnalogSensorText;
using protocol::ShownWords;
using protocol::ThresholdText;
using protocol::UnknownItemText;
using protocol::YesNoText;

using protocol::ReplyShown;

// Shows in the row's result the words of the parameter's item at `index`, and keeps them as the
// row's item text; the words are the parameter's own, whatever texts the list holds. An index
// past what the list holds (a list its source's layout emptied among them) empties the item text
// and shows the raw number. Returns whether the item exists.
bool ShowItem(Panel& dlg, RecordByte byte, std::uint8_t index) {
    const panel_core::ParameterBinding& binding = panel_core::BindingOf(byte);
    std::string words;
    const bool known = index < dlg.View().ItemCount(binding.selector);
    if (known) {
        words = protocol::ValueWords(binding.Row(), index, dlg.InputSource());
    }
    dlg.View().SetText(binding.result, known ? words : UnknownItemText(index));
    dlg.Shown(byte).itemText = words;
    return known;
}

// A reply that reports one parameter: its result text, and its list or check box, by the way the
// parameter's row words its replies.
void ShowParameterReply(Panel& dlg, const protocol::Reply& reply) {
    const protocol::ParameterRow& row = *reply.row;
    const panel_core::ParameterBinding& binding = panel_core::BindingOf(row.recordByte);
    const std::uint8_t value = reply.Value();

    if (row.recordByte == RecordByte::InputSelection) {
        // The source keeps its item text while the reply names the source already chosen.
        if (value >= dlg.Selector(protocol::RecordByte::InputSelection).ItemCount()) {
            dlg.Shown(protocol::RecordByte::InputSelection).itemText.clear();
            dlg.Selector(protocol::RecordByte::InputSelection).SelectIndex(-1);
            dlg.Result(protocol::RecordByte::InputSelection).SetText(UnknownItemText(value));
            return;
        }
        if (value != dlg.Selector(protocol::RecordByte::InputSelection).SelectedIndex()) {
            dlg.Shown(protocol::RecordByte::InputSelection).itemText =
                protocol::ValueWords(row, value, dlg.InputSource());
            dlg.Selector(protocol::RecordByte::InputSelection).SelectIndex(value);
        }
        dlg.Result(protocol::RecordByte::InputSelection)
            .SetText(dlg.Shown(protocol::RecordByte::InputSelection).itemText);
        return;
    }
    switch (row.shown) {
        case ReplyShown::Item:
            // The row holds what the controller reported, shown or not.
            dlg.Shown(row.recordByte).value = value;
            // An unknown index selects nothing rather than a setting never reported.
            dlg.View().SelectIndex(binding.selector, ShowItem(dlg, row.recordByte, value)
                                                         ? panel_core::ItemOfValue(row, value)
                                                         : -1);
            break;
        case ReplyShown::WithUnit:
        case ReplyShown::PlusTwelve:
            dlg.View().SetText(binding.result, ShownWords(reply, dlg.InputSource()));
            dlg.Shown(row.recordByte).value = value;
            dlg.Shown(row.recordByte).itemText =
                panel_core::ItemText(row, panel_core::ItemOfValue(row, value));
            dlg.View().SelectIndex(binding.selector, panel_core::ItemOfValue(row, value));
            break;
        case ReplyShown::YesNo: {
            // Only the Inverted box is worded so; only 1 means inverted.
            const bool inverted = value == 1;
            dlg.View().SetText(binding.result, ShownWords(reply, dlg.InputSource()));
            dlg.Shown(protocol::RecordByte::PwmInputInverted).value = inverted ? 1 : 0;
            dlg.View().SetChecked(binding.selector, inverted);
            break;
        }
    }
}

}  // namespace

void Panel::DecodeReply(const std::uint8_t* bytes, std::size_t count) {
    ForEachReplyActedOn(std::span<const std::uint8_t>(bytes, count),
                        [this](const protocol::Reply& reply) { DecodeReply(reply); });
}

void Panel::ForEachReplyActedOn(std::span<const std::uint8_t> read,
                                const std::function<void(const protocol::Reply&)>& act) {
    const std::vector<protocol::Reply> replies = protocol::ReadReplies(read);
    act(replies.front());
    // Only the first reply of a read has an effect, except while Set All or Compare waits for
    // the answers to its own frames: an acknowledgement that comes late shares its read with the
    // answer to the next frame, and passing that answer over would leave the exchange waiting
    // for good.
    for (std::size_t i = 1; i < replies.size(); ++i) {
        if (setAll_.stage == SetAllStage::Idle && compare_.stage == CompareStage::Idle) {
            return;
        }
        act(replies[i]);
    }
}

void Panel::DecodeReply(const protocol::Reply& reply) {
    static const std::string kCompareUnreadable =
        "Compare with File: " + std::string(protocol::kUnreadableAnswer);
    const bool proves = protocol::Proves(reply);
    if (reply.row != nullptr) {
        ShowParameterReply(*this, reply);
        const auto k = static_cast<std::size_t>(reply.row->recordByte);
        const auto sent = proves ? Shown(reply.row->recordByte).lastSent : std::nullopt;
        if (sent) {
            MarkTaken(k, *sent, reply.Value(), InputSource());
            if (*sent != reply.Value()) {
                m_txtStatus.SetText(
                    protocol::KeptText(reply.row->recordByte, reply.Value(), InputSource()));
            }
        }
        CompareReadBack(reply.row->recordByte,
                        proves ? std::optional(reply.Value()) : std::nullopt);
        return;
    }
    switch (reply.code) {
        case protocol::CMD_GET_FIRMWARE_VERSION:
            m_txtFirmwareVersion.SetText(reply.frame.FirmwareText());
            unitFirmware_.Heard(reply);
            if (proves && m_portOpen != 0) {  // a reading taken from noise says nothing of the unit
                FirmwareHeard(reply.frame.FirmwareText());
            }
            break;
        case protocol::CMD_GET_ALL:
            if (!proves && setAll_.stage == SetAllStage::ReadingUnit) {
                SetAllUnreadable();  // no record of noise is written to a unit
                break;
            }
            if (setAll_.stage == SetAllStage::ReadingUnit) {
                // Set All's own reading of the unit: the panel keeps showing what it will send.
                WriteSetAll(reply.frame.Record());
                break;
            }
            if (compare_.stage == CompareStage::ReadingOnReturn) {
                if (proves) {
                    CompareReadOnReturn(reply.frame.Record());
                } else {
                    AbandonCompare(kCompareUnreadable);
                }
                break;
            }
            if (!proves && (compare_.stage == CompareStage::ReadingUnit ||
                            compare_.stage == CompareStage::ReadingBeforeWrite)) {
                AbandonCompare(kCompareUnreadable);  // nothing is compared with, or sent on, noise
                break;
            }
            if (compare_.stage == CompareStage::ReadingUnit ||
                compare_.stage == CompareStage::ReadingBeforeWrite) {
                // Compare's own reading of the unit: the panel keeps what it shows.
                CompareUnitRead(reply.frame.Record());
                break;
            }
            ShowConfiguration(reply.frame.Record());
            if (!proves) {
                SetAllUnreadable();  // the panel is filled, but nothing is proved or recorded
                break;
            }
            if (setAll_.stage == SetAllStage::Idle) {
                journal_->RecordRead(m_configRecord);
            }
            if (setAll_.stage == SetAllStage::ReadingBack ||
                setAll_.stage == SetAllStage::ReadingOnReturn) {
                ShowSetAllReadBack(m_configRecord);
            }
            break;
        case protocol::RSP_SHOW_CONFIG:
            // During Set All the read-back, not the record sent, fills the "->" column.
            if (setAll_.stage == SetAllStage::Idle) {
                ShowStoredConfig();
            }
            break;
        default:
            break;  // not a reply this panel shows
    }
}

void Panel::ShowConfiguration(const protocol::ConfigRecord& record) {
    m_configRecord = record;
    m_sendOnSelect = 0;
    LoadMirrorsFromRecord();
    ApplyInputModeLayout();
    ApplyStoredSelections();
    // The CAN input is part of the configuration like every other setting: show it in its list
    // (a list without that item is left without a selection).
    Selector(protocol::RecordByte::CanInput)
        .SelectIndex(Shown(protocol::RecordByte::CanInput).value);
    m_sendOnSelect = 1;
    m_btnSetAll.Enable(true);
}

void Panel::LoadMirrorsFromRecord() {
    for (const RecordByte byte : protocol::kMirrorLoadOrder) {
        Shown(byte).value = m_configRecord[byte];
    }
    NoteInputMode();
}

void Panel::ApplyStoredSelections() {
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (row.byte == RecordByte::CanInput) {
            continue;  // shown by its callers: a record's always, a file's only when it gives one
        }
        if (row.byte == RecordByte::PwmInputInverted) {
            // Only 1 means inverted, as everywhere else the state is read.
            view_.SetChecked(row.selector,
                             Shown(protocol::RecordByte::PwmInputInverted).value == 1);
            continue;
        }
        if (!row.Row().HoldsNumber()) {
            view_.SelectIndex(row.selector, Shown(row.byte).value);
            continue;
        }
        if (InputSource() == 1) {
            continue;  // the PWM source shows no thresholds
        }
        // A threshold's value is its number, shown by the item that stands for it.
        view_.SelectIndex(row.selector, panel_core::ItemOfValue(row.Row(), Shown(row.byte).value));
    }
    // No selection reads back as -1, which the byte keeps as 0xFF.
    Shown(protocol::RecordByte::OverrideInput).value =
        static_cast<std::uint8_t>(Selector(protocol::RecordByte::OverrideInput).SelectedIndex());
}

void Panel::ShowStoredConfig() {
    LoadMirrorsFromRecord();
    // Blanked before some are filled; the override and Inverted results keep their texts.
    panel_core::BlankResultColumn(view_, {RecordByte::OverrideInput, RecordByte::PwmInputInverted});

    const auto mode = static_cast<std::size_t>(protocol::ModeOf(InputSource()));
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (!row.inStoredDisplay[mode]) {
            continue;
        }
        const std::uint8_t value = m_configRecord[row.byte];
        switch (row.Row().shown) {
            case ReplyShown::YesNo: {
                const bool inverted = value == 1;  // only 1 means inverted
                Result(row.byte).SetText(YesNoText(inverted));
                Shown(row.byte).value = inverted ? 1 : 0;
                CheckBox(row.byte).SetCheck(inverted);
                break;
            }
            case ReplyShown::WithUnit:
                Result(row.byte).SetText(ThresholdText(InputSource(), value));
                break;
            case ReplyShown::Item:
            case ReplyShown::PlusTwelve:
                switch (row.storedWords) {
                    case panel_core::StoredWords::ListItem:
                        ShowItem(*this, row.byte, value);
                        break;
                    case panel_core::StoredWords::SensorName:
                        Result(row.byte).SetText(AnalogSensorText(value));
                        break;
                    case panel_core::StoredWords::ParameterWords:
                        Result(row.byte).SetText(
                            protocol::ValueWords(row.Row(), value, InputSource()));
                        break;
                }
                break;
        }
    }
}

}  // namespace fancfg::panel
