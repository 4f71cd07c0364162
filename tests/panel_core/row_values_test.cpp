// Each parameter row's value is the core's: every source of a selection (the user, a reply, a
// layout, a record, a file, a journal entry) sets it, and what Set All and Save As give is taken
// from it, never read back from the view.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "config_file/config_format.h"
#include "config_file/config_writer.h"
#include "config_file/mode_thresholds.h"
#include "journal/entry.h"
#include "panel_core/list_values.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/command_codes.h"
#include "protocol/parameter_table.h"
#include "sim/reply_layout.h"
#include "tests/panel_core/fake_panel_view.h"

namespace fancfg::panel_core::testing {
namespace {

using protocol::RecordByte;

// A folder of the test's own, removed after it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "row-values-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no scratch folder");
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An Analog Sensor configuration whose every value differs from the layouts' defaults, with
// thresholds held as numbers.
protocol::ConfigRecord AnalogRecord() {
    protocol::ConfigRecord record;
    record[RecordByte::StartThreshold] = 90;
    record[RecordByte::FullSpeedThreshold] = 220;
    record[RecordByte::OverrideInput] = 1;
    record[RecordByte::IgnitionInput] = 0;
    record[RecordByte::InputSelection] = 0;
    record[RecordByte::AnalogSelection] = 1;
    record[RecordByte::PwmInputFrequency] = 2;
    record[RecordByte::CanInput] = 1;
    record[RecordByte::PwmOutputFrequency] = 3;
    record[RecordByte::StartRunTime] = 2;
    record[RecordByte::PwmInputInverted] = 1;
    return record;
}

// As the link's report of a read has the panel take it: shown, and the values it proves marked.
void Decode(panel::Panel& panel, const std::vector<std::uint8_t>& bytes) {
    panel.ForEachReplyActedOn(bytes, [&panel](const protocol::Reply& reply) {
        panel.DecodeReply(reply);
        panel.m_valueMarks.ConfirmByReply(reply);
    });
}

// Every row holds the record's value, and Set All would give it.
void ExpectRowsHold(const panel::Panel& panel, const protocol::ConfigRecord& record) {
    const protocol::GivenValues given = panel.ShownValues();
    for (const ParameterBinding& row : kBindings) {
        const auto k = static_cast<std::size_t>(row.byte);
        EXPECT_EQ(panel.Shown(row.byte).value, record.bytes[k]) << row.Row().name;
        EXPECT_EQ(given[k], record.bytes[k]) << row.Row().name;
    }
}

TEST(RowValues, TheUsersChoiceIsTheRowsValueAndAListChangedBehindThePanelIsNot) {
    PanelRig rig;
    rig.PortOpened();
    for (const ParameterBinding& row : kBindings) {
        if (!row.Row().setCode || row.Row().shown == protocol::ReplyShown::YesNo ||
            row.byte == RecordByte::InputSelection || rig.view.ItemCount(row.selector) < 2) {
            continue;  // no list of the user's to choose from in this layout
        }
        rig.Choose(row.selector, 1);
        const std::uint8_t value =
            row.Row().HoldsNumber() ? ValueOfItem(row.Row(), 1).value() : std::uint8_t{1};
        EXPECT_EQ(rig.panel->Shown(row.byte).value, value) << row.Row().name;
        EXPECT_EQ(rig.panel->Shown(row.byte).itemText, ItemText(row.Row(), 1)) << row.Row().name;

        rig.view.SelectIndex(row.selector, 0);  // not the user's doing: no event
        EXPECT_EQ(rig.panel->View().SelectedIndex(row.selector), 1) << row.Row().name;
        EXPECT_EQ(rig.panel->ShownValues()[static_cast<std::size_t>(row.byte)], value)
            << row.Row().name;
    }
}

TEST(RowValues, AReplyOfOneParameterIsItsRowsValueForTheNextLayout) {
    PanelRig rig;
    rig.PortOpened();  // the PWM layout's default run time is its last item
    const protocol::ParameterRow& row = protocol::RowOf(RecordByte::StartRunTime);
    Decode(*rig.panel, sim::ValueReply(protocol::kNodeAddress, *row.getCode, 1));
    EXPECT_EQ(rig.panel->Shown(RecordByte::StartRunTime).value, 1);

    // What a loaded configuration without this row's value shows: the row's own value.
    rig.panel->ApplyStoredSelections();
    EXPECT_EQ(rig.view.At(id::kStartRunTime).selected, 1);
}

TEST(RowValues, ASourceChosenGivesTheThresholdRowsTheNumbersOfTheirDefaults) {
    PanelRig rig;
    rig.PortOpened();
    rig.Choose(id::kInputSelection, 0);
    for (const RecordByte byte : {RecordByte::StartThreshold, RecordByte::FullSpeedThreshold}) {
        const ParameterBinding& row = BindingOf(byte);
        EXPECT_EQ(rig.panel->Shown(byte).value,
                  ValueOfItem(row.Row(), rig.view.At(row.selector).selected))
            << row.Row().name;
    }
    EXPECT_EQ(rig.panel->Shown(RecordByte::StartThreshold).value, protocol::kStartThresholdFirst);
}

TEST(RowValues, AGetAllRecordIsEveryRowsValue) {
    PanelRig rig;
    rig.PortOpened();
    Decode(*rig.panel,
           sim::RecordReply(protocol::kNodeAddress, protocol::CMD_GET_ALL, AnalogRecord()));
    ExpectRowsHold(*rig.panel, AnalogRecord());
}

TEST(RowValues, AJournalRecordLoadedIntoThePanelIsEveryRowsValue) {
    PanelRig rig;
    rig.PortOpened();
    journal::Entry entry;
    entry.record = AnalogRecord();
    ASSERT_TRUE(rig.panel->LoadRecordIntoPanel(entry));
    ExpectRowsHold(*rig.panel, AnalogRecord());
}

TEST(RowValues, AnOpenedFileIsEveryRowsValueWithThresholdsAsNumbers) {
    const ScratchFolder folder;
    const auto path = folder.Path() / "unit.QMT";
    ASSERT_EQ(config_file::SaveConfigFile(path, config_file::FileValuesFor(AnalogRecord())).outcome,
              config_file::SaveOutcome::Saved);
    PanelRig rig;
    rig.PortOpened();
    rig.files.openAnswer = path.string();
    rig.panel->OnOpenFile();
    ASSERT_TRUE(rig.prompts.Messages().empty());
    ExpectRowsHold(*rig.panel, AnalogRecord());
}

TEST(RowValues, SaveAsWritesTheRowsValuesNotWhatAListWasChangedToBehindThePanel) {
    const ScratchFolder folder;
    const auto path = folder.Path() / "saved.QMT";
    PanelRig rig;
    rig.PortOpened();
    Decode(*rig.panel,
           sim::RecordReply(protocol::kNodeAddress, protocol::CMD_GET_ALL, AnalogRecord()));
    for (const ParameterBinding& row : kBindings) {
        if (row.Row().shown != protocol::ReplyShown::YesNo) {
            rig.view.SelectIndex(row.selector, 0);  // not the user's doing: no event
        }
    }
    rig.files.saveAnswer = path.string();
    rig.panel->OnSaveAsFile();
    EXPECT_EQ(Contents(path),
              config_file::FormatConfigFile(config_file::FileValuesFor(AnalogRecord())));
}

}  // namespace
}  // namespace fancfg::panel_core::testing
