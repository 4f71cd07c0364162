#include "window_models/compare_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"

namespace fancfg::window_models {
namespace {

using protocol::RecordByte;

// A parameter the controller takes only with the whole configuration, and two it takes alone.
RecordByte WholeOnly() {
    for (const auto& line : config_file::kLineTable) {
        if (!protocol::RowOf(line.recordByte).setCode) {
            return line.recordByte;
        }
    }
    ADD_FAILURE() << "every parameter can be sent alone";
    return RecordByte::StartThreshold;
}

// Every parameter the same in file and unit, but `differing`, and `notGiven` left out of the
// file.
config_file::FileComparison Comparison(std::initializer_list<RecordByte> differing,
                                       std::initializer_list<RecordByte> notGiven = {}) {
    config_file::FileComparison comparison;
    for (std::size_t i = 0; i < comparison.parameters.size(); ++i) {
        auto& p = comparison.parameters[i];
        p.byte = config_file::kLineTable[i].recordByte;
        p.unitValue = 1;
        p.unitText = "unit " + std::to_string(i);
        if (std::find(notGiven.begin(), notGiven.end(), p.byte) != notGiven.end()) {
            continue;
        }
        p.differs = std::find(differing.begin(), differing.end(), p.byte) != differing.end();
        p.fileValue = p.differs ? 2 : 1;
        p.fileText = p.differs ? "file " + std::to_string(i) : p.unitText;
    }
    return comparison;
}

TEST(CompareRows, OneRowPerParameterInTheFilesLineOrder) {
    const CompareRows rows;
    ASSERT_EQ(rows.Size(), config_file::kLineCount);
    for (std::size_t i = 0; i < rows.Size(); ++i) {
        EXPECT_EQ(rows.At(i).byte, config_file::kLineTable[i].recordByte);
        EXPECT_EQ(rows.At(i).Label(), protocol::RowLabel(rows.At(i).byte));
        EXPECT_EQ(CompareRows::IndexOf(rows.At(i).byte), i);
        EXPECT_EQ(rows.At(i).Mark(), "");
    }
    EXPECT_FALSE(rows.CanSend()) << "nothing to send before a comparison";
    EXPECT_EQ(kCompareWindowTitle, "Compare with File");
    EXPECT_EQ(kCompareHeaders, (std::array<std::string_view, kCompareColumnCount>{
                                   "Parameter", "File", "Controller", ""}));
}

TEST(CompareRows, AComparisonMarksAndChoosesTheDifferingRowsThatCanBeSent) {
    CompareRows rows;
    rows.ShowReading("/tmp/unit.QMT");
    EXPECT_EQ(rows.File(), "/tmp/unit.QMT");
    EXPECT_EQ(rows.Status(), "Reading the controller...");
    EXPECT_FALSE(rows.CanSend());

    const auto comparison =
        Comparison({RecordByte::StartRunTime, RecordByte::IgnitionInput, WholeOnly()},
                   {RecordByte::PwmInputInverted});
    rows.ShowComparison(comparison, false);
    EXPECT_EQ(rows.Summary(), comparison.Summary());

    const CompareRow& differing = rows.Row(RecordByte::StartRunTime);
    EXPECT_EQ(differing.Mark(), "differs");
    EXPECT_TRUE(differing.differs);
    EXPECT_TRUE(differing.choosable);
    EXPECT_TRUE(differing.chosen);
    EXPECT_EQ(differing.parameterTip, "");

    const CompareRow& whole = rows.Row(WholeOnly());
    EXPECT_EQ(whole.Mark(), "differs");
    EXPECT_FALSE(whole.choosable);
    EXPECT_FALSE(whole.chosen);
    EXPECT_EQ(whole.parameterTip,
              "The controller takes the CAN input only with the whole configuration (Set All).");

    const CompareRow& notGiven = rows.Row(RecordByte::PwmInputInverted);
    EXPECT_EQ(notGiven.Mark(), "not compared");
    EXPECT_FALSE(notGiven.choosable);
    EXPECT_TRUE(
        notGiven.parameterTip.starts_with("The file leaves this parameter to the "
                                          "controller"));

    const CompareRow& same = rows.Row(RecordByte::StartThreshold);
    EXPECT_EQ(same.Mark(), "");
    EXPECT_TRUE(same.choosable);
    EXPECT_FALSE(same.chosen);
    EXPECT_EQ(same.fileText, same.unitText);

    // In the file's line order, whatever order they were ticked in.
    std::vector<RecordByte> expected;
    for (const auto& line : config_file::kLineTable) {
        if (line.recordByte == RecordByte::StartRunTime ||
            line.recordByte == RecordByte::IgnitionInput) {
            expected.push_back(line.recordByte);
        }
    }
    EXPECT_EQ(rows.Chosen(), expected);
}

TEST(CompareRows, TicksAreTheUsersAndSurviveTheComparisonAfterASend) {
    CompareRows rows;
    rows.ShowReading("f.QMT");
    rows.ShowComparison(Comparison({RecordByte::StartRunTime}), false);
    rows.SetBusy(false);
    rows.Choose(RecordByte::StartRunTime, false);
    rows.Choose(RecordByte::StartThreshold, true);
    rows.Choose(WholeOnly(), true);  // a row without a box takes no tick
    EXPECT_FALSE(rows.Row(WholeOnly()).chosen);
    EXPECT_EQ(rows.Chosen(), std::vector<RecordByte>{RecordByte::StartThreshold});

    rows.ShowComparison(Comparison({RecordByte::IgnitionInput}), true);
    EXPECT_EQ(rows.Chosen(), std::vector<RecordByte>{RecordByte::StartThreshold});
    rows.ShowComparison(Comparison({RecordByte::IgnitionInput}), false);
    EXPECT_EQ(rows.Chosen(), std::vector<RecordByte>{RecordByte::IgnitionInput});

    // A new reading forgets values and ticks.
    rows.ShowReading("g.QMT");
    EXPECT_TRUE(rows.Chosen().empty());
    EXPECT_EQ(rows.Row(RecordByte::IgnitionInput).fileText, "");
    EXPECT_EQ(rows.Row(RecordByte::IgnitionInput).Mark(), "");
    EXPECT_EQ(rows.Summary(), "");
}

TEST(CompareRows, SendSelectedHandsOverTheTickedRowsOrSaysNothingIsTicked) {
    CompareRows rows;
    rows.ShowComparison(Comparison({RecordByte::StartRunTime}), false);
    EXPECT_EQ(rows.SendSelected(), std::vector<RecordByte>{RecordByte::StartRunTime});
    EXPECT_EQ(rows.Status(), "");
    rows.Choose(RecordByte::StartRunTime, false);
    EXPECT_EQ(rows.SendSelected(), std::nullopt);
    EXPECT_EQ(rows.Status(), kNothingTicked);
}

TEST(CompareRows, EveryMarkHasItsWordsAndANote) {
    struct Case {
        CompareMark mark;
        std::string_view text;
    };
    CompareRows rows;
    for (const Case& c : std::vector<Case>{{CompareMark::Same, ""},
                                           {CompareMark::Differs, "differs"},
                                           {CompareMark::NotCompared, "not compared"},
                                           {CompareMark::Sending, "sending"},
                                           {CompareMark::Confirmed, "confirmed"},
                                           {CompareMark::NotTaken, "not taken"},
                                           {CompareMark::NotSent, "not sent"},
                                           {CompareMark::NoReply, "no reply"}}) {
        rows.MarkRow(RecordByte::StartRunTime, c.mark, "the unit holds 1.0s");
        EXPECT_EQ(rows.Row(RecordByte::StartRunTime).Mark(), c.text);
        EXPECT_EQ(rows.Row(RecordByte::StartRunTime).markNote, "the unit holds 1.0s");
    }
}

}  // namespace
}  // namespace fancfg::window_models
