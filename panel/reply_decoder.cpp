// What the controller reports, shown where the technician looks for it: the "->" column, the
// selection of the parameter's list and, for the whole-record replies, the entire panel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "panel/dravix_dlg.h"
#include "panel/panel_journal.h"
#include "panel_core/list_values.h"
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

// Record byte -> the one-byte mirror it loads. The Inverted state is an int and is loaded apart.
constexpr std::array<std::pair<RecordByte, std::uint8_t CDravixDlg::*>, 10> kByteMirrors{{
    {RecordByte::StartThreshold, &CDravixDlg::m_startThreshold},
    {RecordByte::FullSpeedThreshold, &CDravixDlg::m_fullSpeedThreshold},
    {RecordByte::OverrideInput, &CDravixDlg::m_overrideInputSel},
    {RecordByte::IgnitionInput, &CDravixDlg::m_ignitionInputSel},
    {RecordByte::InputSelection, &CDravixDlg::m_inputSelection},
    {RecordByte::AnalogSelection, &CDravixDlg::m_analogSelection},
    {RecordByte::PwmInputFrequency, &CDravixDlg::m_pwmInputFreqSel},
    {RecordByte::CanInput, &CDravixDlg::m_canInputSel},
    {RecordByte::PwmOutputFrequency, &CDravixDlg::m_pwmOutputFreqSel},
    {RecordByte::StartRunTime, &CDravixDlg::m_startRunTimeSel},
}};

constexpr std::uint8_t CDravixDlg::*ByteMirror(RecordByte byte) {
    for (const auto& [recordByte, mirror] : kByteMirrors) {
        if (recordByte == byte) {
            return mirror;
        }
    }
    return nullptr;
}

static_assert(ByteMirror(RecordByte::PwmInputInverted) == nullptr);

// Record byte -> the words a row keeps of the item it shows. The CAN input and the Inverted box
// keep none.
constexpr std::array<std::pair<RecordByte, std::string CDravixDlg::*>, 9> kItemTexts{{
    {RecordByte::StartThreshold, &CDravixDlg::m_startThresholdText},
    {RecordByte::FullSpeedThreshold, &CDravixDlg::m_fullSpeedThresholdText},
    {RecordByte::OverrideInput, &CDravixDlg::m_overrideInputText},
    {RecordByte::IgnitionInput, &CDravixDlg::m_ignitionInputText},
    {RecordByte::InputSelection, &CDravixDlg::m_inputSelectionText},
    {RecordByte::AnalogSelection, &CDravixDlg::m_analogSelectionText},
    {RecordByte::PwmInputFrequency, &CDravixDlg::m_pwmInputFreqText},
    {RecordByte::PwmOutputFrequency, &CDravixDlg::m_pwmOutputFreqText},
    {RecordByte::StartRunTime, &CDravixDlg::m_startRunTimeText},
}};

using protocol::Parameter;

// Replies that answer with the position of an item in one list.
struct IndexReply {
    Parameter parameter;
    platform::ComboBox CDravixDlg::*list;
    std::string CDravixDlg::*itemText;
    platform::StaticText CDravixDlg::*result;
};

constexpr std::array<IndexReply, 4> kIndexReplies{{
    {Parameter::StartRunTime, &CDravixDlg::m_cboStartRunTime, &CDravixDlg::m_startRunTimeText,
     &CDravixDlg::m_txtStartRunTimeResult},
    {Parameter::PwmInputFrequency, &CDravixDlg::m_cboPwmInputFrequency,
     &CDravixDlg::m_pwmInputFreqText, &CDravixDlg::m_txtPwmInputFrequencyResult},
    {Parameter::PwmOutputFrequency, &CDravixDlg::m_cboPwmOutputFrequency,
     &CDravixDlg::m_pwmOutputFreqText, &CDravixDlg::m_txtPwmOutputFrequencyResult},
    {Parameter::AnalogSelection, &CDravixDlg::m_cboAnalogSelection,
     &CDravixDlg::m_analogSelectionText, &CDravixDlg::m_txtAnalogSelectionResult},
}};

// Replies that carry a threshold value rather than a position.
struct ThresholdReply {
    Parameter parameter;
    platform::ComboBox CDravixDlg::*list;
    platform::StaticText CDravixDlg::*result;
};

constexpr std::array<ThresholdReply, 2> kThresholdReplies{{
    {Parameter::StartThreshold, &CDravixDlg::m_cboStartThreshold,
     &CDravixDlg::m_txtStartThresholdResult},
    {Parameter::FullSpeedThreshold, &CDravixDlg::m_cboFullSpeedThreshold,
     &CDravixDlg::m_txtFullSpeedThresholdResult},
}};

template <typename Entry, std::size_t N>
const Entry* FindReply(const std::array<Entry, N>& table, Parameter parameter) {
    for (const auto& entry : table) {
        if (entry.parameter == parameter) {
            return &entry;
        }
    }
    return nullptr;
}

// Shows in `result` the words of the parameter's item at `index`, and keeps them in `itemText`;
// the words are the parameter's own, whatever texts the list holds. An index past what the list
// holds (a list its source's layout emptied among them) empties the member and shows the raw
// number. Returns whether the item exists.
bool ShowItem(std::uint8_t inputSelection, const platform::ComboBox& list, std::string& itemText,
              const platform::StaticText& result, std::uint8_t index) {
    if (index >= list.ItemCount()) {
        itemText.clear();
        result.SetText(UnknownItemText(index));
        return false;
    }
    const panel_core::ParameterBinding& binding = *panel_core::BindingOfSelector(list.Id());
    itemText = protocol::ValueWords(binding.Row(), index, inputSelection);
    result.SetText(itemText);
    return true;
}

// A reply that reports one parameter: its result text, and its list or check box.
void ShowParameterReply(CDravixDlg& dlg, const protocol::Reply& reply) {
    const Parameter parameter = reply.row->parameter;
    const std::uint8_t value = reply.Value();

    if (const auto* index = FindReply(kIndexReplies, parameter)) {
        const auto& list = dlg.*(index->list);
        const bool known = ShowItem(dlg.m_inputSelection, list, dlg.*(index->itemText),
                                    dlg.*(index->result), value);
        list.SelectIndex(known ? value : -1);
        return;
    }
    if (const auto* threshold = FindReply(kThresholdReplies, parameter)) {
        (dlg.*(threshold->result)).SetText(ShownWords(reply, dlg.m_inputSelection));
        (dlg.*(threshold->list)).SelectIndex(panel_core::ItemOfValue(*reply.row, value));
        return;
    }

    switch (parameter) {
        case Parameter::IgnitionInput:
            // An unknown index selects nothing rather than a setting the controller never reported.
            dlg.m_cboIgnitionInput.SelectIndex(
                ShowItem(dlg.m_inputSelection, dlg.m_cboIgnitionInput, dlg.m_ignitionInputText,
                         dlg.m_txtIgnitionInputResult, value)
                    ? panel_core::ItemOfValue(*reply.row, value)
                    : -1);
            break;
        case Parameter::InputSelection:
            if (value >= dlg.m_cboInputSelection.ItemCount()) {
                dlg.m_inputSelectionText.clear();
                dlg.m_cboInputSelection.SelectIndex(-1);
                dlg.m_txtInputSelectionResult.SetText(UnknownItemText(value));
                break;
            }
            if (value != dlg.m_cboInputSelection.SelectedIndex()) {
                dlg.m_inputSelectionText =
                    protocol::ValueWords(*reply.row, value, dlg.m_inputSelection);
                dlg.m_cboInputSelection.SelectIndex(value);
            }
            dlg.m_txtInputSelectionResult.SetText(dlg.m_inputSelectionText);
            break;
        case Parameter::OverrideInput:
            dlg.m_txtOverrideInputResult.SetText(ShownWords(reply, dlg.m_inputSelection));
            dlg.m_cboOverrideInput.SelectIndex(value);
            break;
        case Parameter::PwmInputInverted: {
            const bool inverted = value == 1;
            dlg.m_txtPwmInputInvertedResult.SetText(ShownWords(reply, dlg.m_inputSelection));
            dlg.m_pwmInverted = inverted ? 1 : 0;
            dlg.m_chkPwmInputInverted.SetCheck(inverted);
            break;
        }
        default:
            break;  // every other parameter is in one of the tables above
    }
}

}  // namespace

void CDravixDlg::DecodeReply(const std::uint8_t* bytes, std::size_t count) {
    ForEachReplyActedOn(std::span<const std::uint8_t>(bytes, count),
                        [this](const protocol::Reply& reply) { DecodeReply(reply); });
}

void CDravixDlg::ForEachReplyActedOn(std::span<const std::uint8_t> read,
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

void CDravixDlg::DecodeReply(const protocol::Reply& reply) {
    static const std::string kCompareUnreadable =
        "Compare with File: " + std::string(protocol::kUnreadableAnswer);
    const bool proves = protocol::Proves(reply);
    if (reply.row != nullptr) {
        ShowParameterReply(*this, reply);
        const auto k = static_cast<std::size_t>(reply.row->recordByte);
        const auto sent = proves ? lastSentValues_[k] : std::nullopt;
        if (sent) {
            MarkTaken(k, *sent, reply.Value(), m_inputSelection);
            if (*sent != reply.Value()) {
                m_txtStatus.SetText(
                    protocol::KeptText(reply.row->recordByte, reply.Value(), m_inputSelection));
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

void CDravixDlg::ShowConfiguration(const protocol::ConfigRecord& record) {
    m_configRecord = record;
    m_sendOnSelect = 0;
    LoadMirrorsFromRecord();
    ApplyInputModeLayout();
    ApplyStoredSelections();
    // The CAN input is part of the configuration like every other setting: show it in its list
    // (a list without that item is left without a selection).
    m_cboCanInput.SelectIndex(m_canInputSel);
    m_sendOnSelect = 1;
    applyingFileSelections = 0;
    m_btnSetAll.Enable(true);
}

std::uint8_t* CDravixDlg::MirrorOf(RecordByte byte) {
    std::uint8_t CDravixDlg::*mirror = ByteMirror(byte);
    return mirror != nullptr ? &(this->*mirror) : nullptr;
}

std::string* CDravixDlg::ItemTextOf(RecordByte byte) {
    for (const auto& [recordByte, text] : kItemTexts) {
        if (recordByte == byte) {
            return &(this->*text);
        }
    }
    return nullptr;
}

void CDravixDlg::LoadMirrorsFromRecord() {
    for (const RecordByte byte : protocol::kMirrorLoadOrder) {
        if (byte == RecordByte::PwmInputInverted) {
            m_pwmInverted = m_configRecord[byte];
        } else {
            this->*ByteMirror(byte) = m_configRecord[byte];
        }
    }
    NoteInputMode();
}

void CDravixDlg::ApplyStoredSelections() {
    m_cboIgnitionInput.SelectIndex(m_ignitionInputSel);
    m_cboInputSelection.SelectIndex(m_inputSelection);
    m_cboAnalogSelection.SelectIndex(m_analogSelection);
    m_cboPwmInputFrequency.SelectIndex(m_pwmInputFreqSel);
    m_cboOverrideInput.SelectIndex(m_overrideInputSel);
    // No selection reads back as -1, which the byte keeps as 0xFF.
    m_overrideInputSel = static_cast<std::uint8_t>(m_cboOverrideInput.SelectedIndex());

    // Only 1 means inverted, as everywhere else the state is read.
    m_chkPwmInputInverted.SetCheck(m_pwmInverted == 1);

    m_cboStartRunTime.SelectIndex(m_startRunTimeSel);

    if (m_inputSelection != 1) {
        if (applyingFileSelections == 0) {
            // The record holds threshold values, each shown by the item of its number.
            for (const RecordByte byte :
                 {RecordByte::StartThreshold, RecordByte::FullSpeedThreshold}) {
                SelectIndex(panel_core::BindingOf(byte).selector,
                            panel_core::ItemOfValue(protocol::RowOf(byte), m_configRecord[byte]));
            }
        } else {
            // A loaded file leaves list positions in the mirrors.
            m_cboStartThreshold.SelectIndex(m_startThreshold);
            m_cboFullSpeedThreshold.SelectIndex(m_fullSpeedThreshold);
        }
    }

    m_cboPwmOutputFrequency.SelectIndex(m_pwmOutputFreqSel);
}

void CDravixDlg::ShowStoredConfig() {
    LoadMirrorsFromRecord();
    // Blanked before some are filled; the override and Inverted results keep their texts.
    panel_core::BlankResultColumn(*this, {RecordByte::OverrideInput, RecordByte::PwmInputInverted});

    const auto& record = m_configRecord;
    ShowItem(m_inputSelection, m_cboIgnitionInput, m_ignitionInputText, m_txtIgnitionInputResult,
             record[RecordByte::IgnitionInput]);
    ShowItem(m_inputSelection, m_cboInputSelection, m_inputSelectionText, m_txtInputSelectionResult,
             record[RecordByte::InputSelection]);

    switch (m_inputSelection) {
        case 0:
            ShowItem(m_inputSelection, m_cboOverrideInput, m_overrideInputText,
                     m_txtOverrideInputResult, record[RecordByte::OverrideInput]);
            ShowItem(m_inputSelection, m_cboStartRunTime, m_startRunTimeText,
                     m_txtStartRunTimeResult, record[RecordByte::StartRunTime]);
            m_txtStartThresholdResult.SetText(ThresholdText(0, record[RecordByte::StartThreshold]));
            m_txtFullSpeedThresholdResult.SetText(
                ThresholdText(0, record[RecordByte::FullSpeedThreshold]));
            ShowItem(m_inputSelection, m_cboPwmOutputFrequency, m_pwmOutputFreqText,
                     m_txtPwmOutputFrequencyResult, record[RecordByte::PwmOutputFrequency]);
            m_txtAnalogSelectionResult.SetText(
                AnalogSensorText(record[RecordByte::AnalogSelection]));
            break;
        case 1: {
            ShowItem(m_inputSelection, m_cboPwmInputFrequency, m_pwmInputFreqText,
                     m_txtPwmInputFrequencyResult, record[RecordByte::PwmInputFrequency]);
            ShowItem(m_inputSelection, m_cboOverrideInput, m_overrideInputText,
                     m_txtOverrideInputResult, record[RecordByte::OverrideInput]);
            ShowItem(m_inputSelection, m_cboStartRunTime, m_startRunTimeText,
                     m_txtStartRunTimeResult, record[RecordByte::StartRunTime]);
            ShowItem(m_inputSelection, m_cboPwmOutputFrequency, m_pwmOutputFreqText,
                     m_txtPwmOutputFrequencyResult, record[RecordByte::PwmOutputFrequency]);
            const bool inverted = record[RecordByte::PwmInputInverted] == 1;
            m_txtPwmInputInvertedResult.SetText(YesNoText(inverted));
            m_pwmInverted = inverted ? 1 : 0;
            m_chkPwmInputInverted.SetCheck(inverted);
            break;
        }
        default: {
            // The CAN source's own setting, in its parameter's words even when a port close
            // emptied its list.
            m_txtCanInputResult.SetText(protocol::ValueWords(protocol::RowOf(RecordByte::CanInput),
                                                             record[RecordByte::CanInput],
                                                             m_inputSelection));
            break;
        }
    }
}

}  // namespace fancfg::panel
