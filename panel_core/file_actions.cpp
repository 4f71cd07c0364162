// "Open File" and "Save As File": a configuration kept on disk as eleven list positions. The
// file's rules (format, extension, atomic save, cause numbers) live in config_file/; this file
// only maps its lines onto the panel's lists, mirrors and record. A record from the journal
// comes into the panel, and goes to a file, the same way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config_file/config_extension.h"
#include "config_file/config_lines.h"
#include "config_file/config_reader.h"
#include "config_file/config_writer.h"
#include "config_file/file_error.h"
#include "config_file/file_meaning.h"
#include "config_file/mode_thresholds.h"
#include "panel_core/dialog_template.h"
#include "panel_core/file_notices.h"
#include "panel_core/list_values.h"
#include "panel_core/panel.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/result_column.h"
#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"

namespace fancfg::panel {
namespace {

using config_file::kLineCount;
using config_file::kLineTable;
using config_file::LineKind;
using protocol::RecordByte;

constexpr std::string_view kFilterName = kConfigFilterName;
constexpr std::string_view kSuffix = kConfigSuffix;
constexpr std::string_view kInitialSaveName = "untitled";

// The list a line's value is shown in; the Inverted line has none: its value is its row's.
constexpr int ListOf(const config_file::LineEntry& entry) {
    return entry.recordByte == RecordByte::PwmInputInverted
               ? panel_core::kNoId
               : panel_core::BindingOf(entry.recordByte).selector;
}

// The control whose value marks stand for a line's.
constexpr int MarkedControlOf(const config_file::LineEntry& entry) {
    return panel_core::BindingOf(entry.recordByte).selector;
}

// What a record value line without a value leaves in its mirror: the list's "no selection".
constexpr std::uint8_t kNoSelection = 0xFF;

}  // namespace

void Panel::ResetResultColumn() {
    // Switched off and blanked when a file is loaded, so that no result of the previous
    // controller stays beside the loaded values. The Inverted row's result is left as it is.
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        view_.EnableControl(row.verify, false);
        if (row.byte != RecordByte::PwmInputInverted) {
            view_.EnableControl(row.result, false);
        }
    }
    panel_core::BlankResultColumn(view_, {RecordByte::PwmInputInverted});
}

void Panel::LayOutLoadedValues() {
    m_btnSetAll.Enable(true);
    m_btnGetAll.Enable(true);
    ResetResultColumn();

    ApplyInputModeLayout();
    ApplyStoredSelections();
}

bool Panel::LoadRecordIntoPanel(const journal::Entry& entry) {
    if (!entry.record) {
        return false;
    }
    const protocol::ConfigRecord& record = *entry.record;
    // Checked like a file: a record that names no item of some list (noise read as a record) is
    // never put where Set All would send it.
    const config_file::Meaning meaning = config_file::MeaningOfRecord(record);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        messages_.ShowMessage(RecordRefusedText(refused->text));
        return false;
    }
    loadedFile_.reset();
    m_configRecord = record;
    LoadMirrorsFromRecord();
    LayOutLoadedValues();
    // Unlike a file's line, a stored record's CAN input is the unit's own: shown and sent.
    Selector(protocol::RecordByte::CanInput)
        .SelectIndex(Shown(protocol::RecordByte::CanInput).value);
    for (const config_file::LineEntry& line : kLineTable) {
        m_valueMarks.Confirm(MarkedControlOf(line));
    }
    NoteLoadedValues(false);
    loadedEntry_ = entry;
    window_.SetTitle(panel_core::PanelTemplate().caption);
    return true;
}

void Panel::NoteLoadedValues(bool fromFile) {
    loadedFromFile_ = fromFile;
    loadedEntry_.reset();
}

bool Panel::SaveRecordAsFile(const protocol::ConfigRecord& record) {
    const std::optional<std::string> path =
        files_.ChooseSaveFile(kFilterName, kSuffix, kInitialSaveName);
    if (!path) {
        return false;
    }
    return ReportSave(config_file::SaveConfigFile(*path, config_file::FileValuesFor(record)),
                      *path);
}

bool Panel::ReportSave(const config_file::SaveResult& saved, const std::string& path) {
    switch (saved.outcome) {
        case config_file::SaveOutcome::WrongExtension:
            messages_.ShowMessage(config_file::kNotSavedWithoutExtension);
            return false;  // nothing written
        case config_file::SaveOutcome::Failed:
            messages_.ShowMessage(config_file::FileErrorMessage(saved.status, path));
            return false;
        case config_file::SaveOutcome::Saved:
            break;
    }
    return true;
}

std::optional<Panel::ChosenFile> Panel::ChooseConfigFile(UnfinishedRead unfinished) {
    std::optional<std::string> path = files_.ChooseOpenFile(kFilterName, kSuffix);
    if (!path) {
        return std::nullopt;
    }
    config_file::ReadResult read = config_file::ReadConfigFile(*path);
    switch (read.outcome) {
        case config_file::ReadOutcome::ReadFailed:
            if (unfinished == UnfinishedRead::LoadWhatCame) {
                break;
            }
            [[fallthrough]];
        case config_file::ReadOutcome::OpenFailed:
            messages_.ShowMessage(config_file::FileErrorMessage(read.status, *path));
            return std::nullopt;
        case config_file::ReadOutcome::WrongExtension:
            messages_.ShowMessage(config_file::kErrorOpeningFile);
            return std::nullopt;
        case config_file::ReadOutcome::Loaded:
            break;
    }
    // Letters load as zeros, which Set All or Send Selected would put on the controller: the
    // user decides.
    if (!read.linesNotWholeNumbers.empty() &&
        !messages_.AskYesNo(NotWholeNumbersQuestion(*path, read.linesNotWholeNumbers))) {
        return std::nullopt;
    }
    // One meaning for every tool: a value outside its list is refused before anything is
    // loaded or compared.
    config_file::Meaning meaning = config_file::MeaningOf(read.lines);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        messages_.ShowMessage(FileRefusedText(*path, refused->text));
        return std::nullopt;
    }
    return ChosenFile{std::move(*path), std::move(read),
                      std::get<config_file::FileMeaning>(std::move(meaning))};
}

void Panel::OnOpenFile() {
    const std::optional<ChosenFile> chosen = ChooseConfigFile(UnfinishedRead::LoadWhatCame);
    if (!chosen) {
        return;
    }
    const config_file::ReadResult& read = chosen->read;
    const std::string& path = chosen->path;
    // A short file is loaded only if the user keeps the controller's values for the lines it
    // lacks.
    const config_file::FileMeaning& given = chosen->meaning;
    if (read.outcome == config_file::ReadOutcome::Loaded && given.Short() &&
        !messages_.AskYesNo(ShortFileQuestion(given.GivenCount()))) {
        return;
    }

    // The mirrors follow each line the file holds; a line it does not reach changes nothing. A
    // line that gives no value leaves its list without a selection and the record's byte as it
    // was: Set All keeps the controller's value there.
    for (std::size_t i = 0; i < given.linesPresent; ++i) {
        const config_file::LineEntry& entry = kLineTable[i];
        const std::optional<std::uint8_t> value =
            given.given[static_cast<std::size_t>(entry.recordByte)];
        if (value) {
            m_configRecord[entry.recordByte] = *value;
        }
        Panel::RowValue& row = Shown(entry.recordByte);
        if (entry.recordByte == RecordByte::PwmInputInverted) {
            row.value = value.value_or(row.value);
            continue;
        }
        row.value = value.value_or(kNoSelection);
        if (entry.kind == LineKind::RecordValue) {
            continue;
        }
        // The number's item in the Analog Sensor list; the layout below selects it in the
        // refilled list (a mode without thresholds shows none, but Set All still writes it).
        const int position =
            value ? panel_core::ItemOfValue(protocol::RowOf(entry.recordByte), *value) : -1;
        view_.SelectIndex(ListOf(entry), position);
        row.itemText = panel_core::ItemText(protocol::RowOf(entry.recordByte), position);
    }

    if (read.outcome == config_file::ReadOutcome::ReadFailed) {
        // What was read before the failure stays; the panel is not laid out from a part file.
        messages_.ShowMessage(config_file::FileErrorMessage(read.status, path));
        return;
    }

    LayOutLoadedValues();
    // The CAN input is part of the file like every other setting: its list shows the file's
    // value, so that what Set All writes is what is shown (not given: no selection).
    if (read.lines[RecordByte::CanInput]) {
        Selector(protocol::RecordByte::CanInput)
            .SelectIndex(given.Gives(RecordByte::CanInput)
                             ? Shown(protocol::RecordByte::CanInput).value
                             : -1);
    }

    // The rows the file gives now hold the user's chosen values (Set All writes them, shown or
    // not); a line without a value, or one the file lacks, holds the controller's.
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const int selector = MarkedControlOf(kLineTable[i]);
        if (given.Gives(kLineTable[i].recordByte)) {
            m_valueMarks.Confirm(selector);
        } else {
            m_valueMarks.Unconfirm(selector);
        }
    }
    NoteLoadedValues(true);
    window_.SetTitle(CaptionWithFile(panel_core::PanelTemplate().caption, path));
    loadedFile_ = LoadedFile{{path, read.sha256}, ShownValues()};
}

void Panel::OnSaveAsFile() {
    const std::optional<std::string> path =
        files_.ChooseSaveFile(kFilterName, kSuffix, kInitialSaveName);
    if (!path) {
        return;
    }
    // A name the save would refuse is said before anything is asked about the values.
    if (!config_file::HasConfigExtension(*path)) {
        messages_.ShowMessage(config_file::kNotSavedWithoutExtension);
        return;
    }

    // A list the current mode leaves empty or without a selection shows no value: its line takes
    // what the record holds (the last value read or loaded), never the 255 of "no selection".
    // Threshold lines keep their "no selection" -1, which a load reads as "keep the unit's".
    config_file::ConfigFileValues values{};
    std::string unread;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const config_file::LineEntry& entry = kLineTable[i];
        const int list = ListOf(entry);
        int selected =
            list != panel_core::kNoId ? view_.SelectedIndex(list) : Shown(entry.recordByte).value;
        if (selected < 0 && entry.kind == LineKind::ThresholdPosition &&
            m_valueMarks.IsGiven(list)) {
            // A mode without thresholds shows none, but the record holds the ones read or
            // loaded: a file is a whole configuration.
            selected = panel_core::ItemOfValue(protocol::RowOf(entry.recordByte),
                                               m_configRecord[entry.recordByte]);
        }
        if (selected < 0 && entry.kind == LineKind::RecordValue) {
            selected = m_configRecord[entry.recordByte];
            if (!m_valueMarks.IsConfirmed(list)) {
                unread += (unread.empty() ? "" : ", ") +
                          std::string(protocol::RowLabel(entry.recordByte));
            }
        }
        values[i] = config_file::SavedLineValue(entry.line, selected);
    }
    // A reply that could not be read is not a value: the user decides whether the values last
    // read stand for those rows.
    if (!unread.empty() && !messages_.AskYesNo(UnreadRowsQuestion(unread))) {
        return;
    }

    if (!ReportSave(config_file::SaveConfigFile(*path, values), *path)) {
        return;
    }

    // The record follows the saved selections only once they are on disk, so that it never
    // holds a configuration the file does not. The thresholds (file positions, record values)
    // and the reserved bytes stay as the last Get All or Open File left them.
    for (std::size_t i = 0; i < kLineCount; ++i) {
        const config_file::LineEntry& entry = kLineTable[i];
        if (entry.kind == LineKind::RecordValue) {
            m_configRecord[entry.recordByte] = config_file::LowByte(values[i]);
        }
    }
    window_.SetTitle(CaptionWithFile(panel_core::PanelTemplate().caption, *path));
}

}  // namespace fancfg::panel
