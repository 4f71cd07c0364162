// The reply decoder on the live panel: crafted reads handed to DecodeReply on the
// user-interface thread, as the worker's callback does, for the replies a well-behaved
// controller never sends (odd indices, two replies in one read, short reads).

#include <gmock/gmock.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/value_lists.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

using protocol::RecordByte;

// Test listings name each case of a table by its name rather than by its bytes.
template <typename Case>
requires requires(const Case& c) {
    // Limits the template to types whose name can make a string_view, so other types keep the
    // printing GoogleTest has for them.
    std::string_view(c.name);
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the case types.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Differs from -1, which the tables use for a list with nothing selected; the items themselves
// count from 0.
constexpr int kAnySelection = -2;

// Tests start on a connected panel with PWM, source 1, as its input. Several rely on that: the
// analog sensor list is then empty and the threshold lists are disabled until a test or a Get All
// reply changes the source.
class Replies : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

// --- replies that name an item of one list ---------------------------------------------------

template <protocol::RecordByte kByte>
const std::string* ItemTextOf(const Panel& dlg) {
    // Being a template over the record byte, each use is a plain function whose address fits into
    // a table row. It returns a pointer into the panel's own row, so the text is read after
    // decoding and the panel must still exist.
    return &dlg.Shown(kByte).itemText;
}

// One reply and what it should leave behind: the text in the result column, the selection in the
// list beside it and, where asked for, the item text kept in the panel's row.
struct ListReplyCase {
    const char* name;
    // The input source to switch to before decoding: 0 is the analog sensor, 1 PWM and 2 CAN. It
    // decides which lists have items and which unit a threshold is shown with.
    int source;
    std::uint8_t code;
    // An index into the list for most rows, but the number itself for the two thresholds: 75 means
    // 75 degrees, not item 75.
    std::uint8_t value;
    int result;
    // For most lists an index that names no item is shown as a question mark and the number, such
    // as "? 9".
    const char* shown;
    int list;
    int selected;  // kAnySelection: not looked at
    // Null leaves the kept item text unchecked, as in the threshold and override rows.
    const std::string* (*itemText)(const Panel&) = nullptr;
    const char* itemTextValue = "";
};

class ListReplies : public Replies, public ::testing::WithParamInterface<ListReplyCase> {};

TEST_P(ListReplies, ShowTheReportedItemAndSelectIt) {
    const auto& c = GetParam();
    SwitchSource(c.source);
    // Start from the opposite of what the reply should leave, so that both outcomes are seen
    // being produced by the decoder.
    Dlg().Core().View().SelectIndex(c.list, c.selected == -1 ? 0 : -1);
    // No reply produces this text, so a result the decoder did not write is noticed.
    Dlg().SetText(c.result, "before");

    Decode(ValueReply(c.code, c.value));

    EXPECT_EQ(Text(c.result), c.shown);
    if (c.selected != kAnySelection) {
        EXPECT_EQ(Selected(c.list), c.selected);
    }
    // Without the check, a row that names no function would call through a null pointer.
    if (c.itemText != nullptr) {
        EXPECT_EQ(*c.itemText(Dlg().Core()), c.itemTextValue);
    }
}

using D = Panel;
// Threshold items go up in steps of 5, from 75 for the start and from 100 for full speed, so 220
// is item (220 - 100) / 5 = 24, while 77 lies between two items and selects none. Their text is
// made from the number and is shown even then: "Degrees" for source 0, "Percent" for source 1 and
// no unit for source 2. The override differs from the other lists: every value but 1 here is shown
// as "Ground", yet value 2 selects no item.
const ListReplyCase kListReplyCases[] = {
    {"RunTime", 1, 0x17, 2, id::kStartRunTimeResult, "0.75s", id::kStartRunTime, 2,
     &ItemTextOf<protocol::RecordByte::StartRunTime>, "0.75s"},
    {"RunTimeNotInList", 1, 0x17, 9, id::kStartRunTimeResult, "? 9", id::kStartRunTime, -1,
     &ItemTextOf<protocol::RecordByte::StartRunTime>, ""},
    {"PwmInputFrequency", 1, 0x37, 0, id::kPwmInputFrequencyResult, "80Hz", id::kPwmInputFrequency,
     0, &ItemTextOf<protocol::RecordByte::PwmInputFrequency>, "80Hz"},
    {"PwmOutputFrequency", 1, 0x39, 5, id::kPwmOutputFrequencyResult, "20KHz",
     id::kPwmOutputFrequency, 5, &ItemTextOf<protocol::RecordByte::PwmOutputFrequency>, "20KHz"},
    {"AnalogSensor", 0, 0x41, 1, id::kAnalogSelectionResult, "GM 12146312", id::kAnalogSelection, 1,
     &ItemTextOf<protocol::RecordByte::AnalogSelection>, "GM 12146312"},
    {"AnalogSensorWhileItsListIsEmpty", 1, 0x41, 0, id::kAnalogSelectionResult, "? 0",
     id::kAnalogSelection, -1, &ItemTextOf<protocol::RecordByte::AnalogSelection>, ""},
    {"Ignition", 1, 0x35, 0, id::kIgnitionInputResult, "Disabled", id::kIgnitionInput, 0,
     &ItemTextOf<protocol::RecordByte::IgnitionInput>, "Disabled"},
    // An empty text would match the first item by prefix; nothing may be selected instead.
    {"IgnitionNotInList", 1, 0x35, 4, id::kIgnitionInputResult, "? 4", id::kIgnitionInput, -1,
     &ItemTextOf<protocol::RecordByte::IgnitionInput>, ""},
    {"InputSelection", 1, 0x30, 2, id::kInputSelectionResult, "CAN", id::kInputSelection, 2,
     &ItemTextOf<protocol::RecordByte::InputSelection>, "CAN"},
    {"InputSelectionNotInList", 1, 0x30, 7, id::kInputSelectionResult, "? 7", id::kInputSelection,
     -1, &ItemTextOf<protocol::RecordByte::InputSelection>, ""},
    {"StartThresholdListed", 0, 0x20, 75, id::kStartThresholdResult, "75 Degrees",
     id::kStartThreshold, 0},
    {"StartThresholdNotListed", 0, 0x20, 77, id::kStartThresholdResult, "77 Degrees",
     id::kStartThreshold, -1},
    {"FullSpeedThresholdLast", 0, 0x22, 220, id::kFullSpeedThresholdResult, "220 Degrees",
     id::kFullSpeedThreshold, 24},
    // "100 degrees" begins with the digits of 10, but stands for 100: nothing is selected.
    {"FullSpeedThresholdShortNumber", 0, 0x22, 10, id::kFullSpeedThresholdResult, "10 Degrees",
     id::kFullSpeedThreshold, -1},
    {"StartThresholdInPwmMode", 1, 0x20, 80, id::kStartThresholdResult, "80 Percent",
     id::kStartThreshold, kAnySelection},
    {"StartThresholdInCanMode", 2, 0x20, 75, id::kStartThresholdResult, "75", id::kStartThreshold,
     -1},
    {"FullSpeedThresholdInCanMode", 2, 0x22, 160, id::kFullSpeedThresholdResult, "160",
     id::kFullSpeedThreshold, -1},
    {"OverridePlus12", 1, 0x24, 1, id::kOverrideInputResult, "+12vdc", id::kOverrideInput, 1},
    {"OverrideGround", 1, 0x24, 0, id::kOverrideInputResult, "Ground", id::kOverrideInput, 0},
    {"OverridePastTheList", 1, 0x24, 2, id::kOverrideInputResult, "Ground", id::kOverrideInput, -1},
};

// The last argument supplies the test names. GoogleTest wants them unique within the suite and
// made of letters, digits and underscores, which a new row's name has to respect.
INSTANTIATE_TEST_SUITE_P(Decoder, ListReplies, ::testing::ValuesIn(kListReplyCases), CaseName{});

// --- the Inverted state --------------------------------------------------------------------------

struct InvertedCase {
    const char* name;
    std::uint8_t value;
    // The blank at the end of "No " belongs to the text the panel shows; the comparison is exact
    // and fails without it.
    const char* shown;
    bool checked;
};

class InvertedReplies : public Replies, public ::testing::WithParamInterface<InvertedCase> {};

TEST_P(InvertedReplies, OnlyOneMeansInverted) {
    const auto& c = GetParam();
    // Row and check box start from the opposite state, so the reply has to change both. For value
    // 2 they start as 1 and ticked, and must end as 0 and unticked, because a value other than 1
    // does not count as inverted.
    Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value = c.checked ? 0 : 1;
    Dlg().Core().View().SetChecked(id::kPwmInputInverted, !c.checked);

    Decode(ValueReply(protocol::CMD_GET_PWM_INVERTED, c.value));

    EXPECT_EQ(Text(id::kPwmInputInvertedResult), c.shown);
    EXPECT_EQ(Dlg().IsChecked(id::kPwmInputInverted), c.checked);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, c.checked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Decoder, InvertedReplies,
                         ::testing::Values(InvertedCase{"One", 1, "Yes", true},
                                           InvertedCase{"Zero", 0, "No ", false},
                                           InvertedCase{"Two", 2, "No ", false}),
                         CaseName{});

// --- firmware ----------------------------------------------------------------------------------

TEST_F(Replies, FirmwareTextEndsAtTheReadOrAtAZeroByte) {
    // The text starts at byte 5, after five leading bytes, so 'A' is byte 5 and the closing zero
    // is byte 10.
    const Bytes reply{0x3C, 0x05, 0x05, 0x0F, 0x08, 'A', 'B', '1', '2', 'C', 0x00};
    struct Case {
        // The length handed to the decoder, kept apart from the buffer so that a read can end
        // before the bytes do. With 8 of the 11 bytes, only bytes 5 to 7 count, which gives "AB1"
        // although the buffer goes on.
        std::size_t count;
        Bytes bytes;
        const char* shown;
    };
    const Case cases[] = {
        {reply.size(), reply, "AB12C"},
        {8, reply, "AB1"},  // the read ended after byte 7
        {10, {0x3C, 0x05, 0x05, 0x0F, 0x08, 'X', 'Y', 0x00, 'Z', 'W'}, "XY"},
    };
    for (const auto& c : cases) {
        // Calls the decoder directly, because the tests' Decode helper takes just the bytes and no
        // separate count.
        Dlg().Core().DecodeReply(c.bytes.data(), c.count);
        EXPECT_EQ(Text(id::kFirmwareVersion), c.shown);
    }
}

// --- the rules around single replies -----------------------------------------------------------

TEST_F(Replies, InputSelectionNamingTheCurrentItemOnlyRewritesItsText) {
    // The test rests on this: the reply below has to name the item that is already selected.
    ASSERT_EQ(Selected(id::kInputSelection), 1);
    // A text that no item has. If the decoder looked the name up again, "PWM" would replace it;
    // that it turns up in the result column shows the kept text was copied there.
    Dlg().Core().Shown(protocol::RecordByte::InputSelection).itemText = "kept text";
    Dlg().SetText(id::kInputSelectionResult, "before");

    Decode(ValueReply(protocol::CMD_GET_INPUT_SELECTION, 1));

    EXPECT_EQ(Text(id::kInputSelectionResult), "kept text");
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::InputSelection).itemText, "kept text");
    EXPECT_EQ(Selected(id::kInputSelection), 1);
    EXPECT_EQ(Dlg().Core().InputSource(), 1);
}

TEST_F(Replies, InputSelectionReplyNeitherChangesTheModeNorTheLayout) {
    // The reply moves the selection to item 0, but the source stays 1. The empty sensor list and
    // the disabled threshold list show that the PWM layout is still in place; a Get All reply, in
    // contrast, does switch the source.
    Decode(ValueReply(protocol::CMD_GET_INPUT_SELECTION, 0));

    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_EQ(Dlg().Core().InputSource(), 1);
    EXPECT_TRUE(Items(id::kAnalogSelection).empty());
    EXPECT_FALSE(Enabled(id::kStartThreshold));
}

TEST_F(Replies, OnlyTheFirstReplyOfARead) {
    Dlg().SetText(id::kPwmInputInvertedResult, "before");
    // Both replies are complete, so the second is left out because of its place in the read and
    // not because of its form.
    Bytes read = ValueReply(protocol::CMD_GET_IGNITION_INPUT, 0);
    const Bytes second = ValueReply(protocol::CMD_GET_PWM_INVERTED, 1);
    read.insert(read.end(), second.begin(), second.end());

    Decode(read);

    EXPECT_EQ(Text(id::kIgnitionInputResult), "Disabled");
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "before");
    EXPECT_FALSE(Dlg().IsChecked(id::kPwmInputInverted));
    // The row was 0 before, and the second reply would have made it 1.
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
}

TEST_F(Replies, UnknownCodesAndSetCodesChangeNothing) {
    const std::array results{
        id::kIgnitionInputResult,      id::kInputSelectionResult,     id::kAnalogSelectionResult,
        id::kPwmInputFrequencyResult,  id::kCanInputResult,           id::kOverrideInputResult,
        id::kPwmInputInvertedResult,   id::kStartRunTimeResult,       id::kStartThresholdResult,
        id::kFullSpeedThresholdResult, id::kPwmOutputFrequencyResult, id::kFirmwareVersion};
    for (const int result : results) {
        Dlg().SetText(result, "before");
    }
    // Taken before the replies, so that a byte stored by an unknown code shows as a difference
    // afterwards.
    const auto record = Dlg().Record();

    // Zero, two codes that set values and two further numbers. Each carries the value 1, which
    // would be a usable index if one of them were taken for a code that reads a setting.
    for (const std::uint8_t code :
         {std::uint8_t{0x00}, protocol::CMD_SET_IGNITION_INPUT, protocol::CMD_SET_ALL,
          std::uint8_t{0x55}, std::uint8_t{0xFF}}) {
        Decode(ValueReply(code, 1));
    }
    Decode({0x3C, 0x05});  // a read too short to hold a code reads code 0

    for (const int result : results) {
        EXPECT_EQ(Text(result), "before") << result;
    }
    EXPECT_EQ(Dlg().Record(), record);
    // Set All is offered after a Get All reply has been decoded, and none of these codes may pass
    // for one.
    EXPECT_FALSE(Enabled(id::kSetAll));
}

// --- Get All reply ---------------------------------------------------------------------------

TEST_F(Replies, ShortGetAllReplyFillsTheRestOfTheRecordWithZeros) {
    // The bytes after the fifth are mostly not zero, so one that got through from the full reply
    // would show in the record or in a selection.
    const auto full = MakeRecord({100, 160, 1, 1, 0, 2, 2, 1, 4, 3, 1, 9, 9, 9, 9});
    Bytes read = RecordReply(protocol::CMD_GET_ALL, full);
    // Keeps the bytes ahead of the record and its first five: both thresholds, the override, the
    // ignition input and the input source.
    read.resize(protocol::kGetAllReplyOffset + 5);  // up to record byte 4

    Decode(read);

    EXPECT_EQ(Dlg().Record(), MakeRecord({100, 160, 1, 1, 0}));
    EXPECT_EQ(Dlg().Core().InputSource(), 0);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value, 100);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).value, 160);
    // The full record has 3 here, which is "1.0s". The cut read makes it 0, a valid index, so the
    // list below shows its first item, "0.25s", and not an empty selection.
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartRunTime).value, 0);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(id::kOverrideInput), "+12v");
    EXPECT_EQ(SelectedText(id::kAnalogSelection), "QMT Temp Sensor");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.25s");
    EXPECT_EQ(SelectedText(id::kStartThreshold), "100 degrees");
    EXPECT_EQ(SelectedText(id::kFullSpeedThreshold), "160 degrees");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "100Hz");
    // A short reply still counts as a Get All reply, so it makes Set All available.
    EXPECT_TRUE(Enabled(id::kSetAll));
    EXPECT_EQ(Dlg().Core().m_sendOnSelect, 1);
}

TEST_F(Replies, GetAllReplyLaysOutTheReportedSourceAndSelectsEveryStoredValue) {
    // The record's bytes in order: start threshold 90, full speed threshold 200, override 1,
    // ignition 0, source 0, analog sensor 2, PWM input frequency 0, CAN input 1, PWM output
    // frequency 3, run time 2 and inverted 1. No row checked here shows the last four, but they
    // must stay in the record as received. Thresholds are numbers and the rest are indices, so 3
    // gives "5KHz" and 2 gives "0.75s".
    Decode(RecordReply(protocol::CMD_GET_ALL,
                       MakeRecord({90, 200, 1, 0, 0, 2, 0, 1, 3, 2, 1, 0xA1, 0xB2, 0xC3, 0xD4})));

    EXPECT_EQ(Dlg().Record(),
              MakeRecord({90, 200, 1, 0, 0, 2, 0, 1, 3, 2, 1, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Disabled");
    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_EQ(SelectedText(id::kAnalogSelection), "GM 15326388");
    EXPECT_EQ(SelectedText(id::kOverrideInput), "+12v");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.75s");
    EXPECT_EQ(SelectedText(id::kStartThreshold), "90 degrees");
    EXPECT_EQ(SelectedText(id::kFullSpeedThreshold), "200 degrees");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "5KHz");
    // The inverted state and the CAN input are taken over although the source is the analog
    // sensor: values of the other sources are not dropped.
    EXPECT_TRUE(Dlg().IsChecked(id::kPwmInputInverted));
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 1);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::CanInput).value, 1);
    // The CAN input is shown in its own list.
    EXPECT_EQ(SelectedText(id::kCanInput), "Fuel Pressure");
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::OverrideInput).value, 1);
}

TEST_F(Replies, GetAllReplyKeepsAnOverrideThatNamesNoItemAsNoSelection) {
    Decode(RecordReply(protocol::CMD_GET_ALL, MakeRecord({75, 100, 5, 0, 1})));

    EXPECT_EQ(Selected(id::kOverrideInput), -1);
    // 5 names no override item. The row then holds 0xFF, the byte form of -1 for no selection, and
    // not the 5 that came in.
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::OverrideInput).value, 0xFF);
}

// A stored threshold value selects the item of its number; a number of no item selects none,
// whichever item its digits begin.
struct ThresholdLookupCase {
    const char* name;
    std::uint8_t start;
    std::uint8_t fullSpeed;
    // Start items run from 75 in steps of 5, so 110 is item (110 - 75) / 5 = 7 and 150 is item 15;
    // -1 means that nothing is selected.
    int startItem;
    // Full speed items run from 100 in steps of 5, so 155 is item (155 - 100) / 5 = 11 and 220 is
    // item 24.
    int fullSpeedItem;
};

class StoredThresholds : public Replies,
                         public ::testing::WithParamInterface<ThresholdLookupCase> {};

TEST_P(StoredThresholds, AreSelectedByTheirNumber) {
    const auto& c = GetParam();
    // The fifth byte sets source 0, the analog sensor. With PWM both lists would stay without a
    // selection and the numbers would not be looked up.
    Decode(RecordReply(protocol::CMD_GET_ALL, MakeRecord({c.start, c.fullSpeed, 0, 0, 0})));

    EXPECT_EQ(Selected(id::kStartThreshold), c.startItem);
    EXPECT_EQ(Selected(id::kFullSpeedThreshold), c.fullSpeedItem);
    // The row keeps the number even where no item is selected: 77 stays 77 and is not replaced by
    // a neighbouring value.
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value, c.start);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).value, c.fullSpeed);
}

// Covers the first and the last item of both lists, numbers in between, and numbers that are no
// item but whose digits begin the text of one.
INSTANTIATE_TEST_SUITE_P(
    Decoder, StoredThresholds,
    ::testing::Values(ThresholdLookupCase{"ByValueNotPosition", 110, 155, 7, 11},
                      ThresholdLookupCase{"FirstItemsAfterWrapping", 75, 100, 0, 0},
                      ThresholdLookupCase{"LastItems", 150, 220, 15, 24},
                      // The digits of 8 begin "80 degrees", of 15 "150 degrees" and of 10
                      // "100 degrees" and "105 degrees".
                      ThresholdLookupCase{"ShortNumbersSelectNoItem", 15, 10, -1, -1},
                      ThresholdLookupCase{"EightIsNotEighty", 8, 8, -1, -1},
                      ThresholdLookupCase{"NoMatch", 77, 0, -1, -1}),
    CaseName{});

// Whatever brought them (a record, a file), a row holds a threshold's number, never its position.
TEST_F(Replies, StoredThresholdsAreShownByTheItemsOfTheirNumbers) {
    Dlg().Core().Shown(protocol::RecordByte::InputSelection).value = 0;
    // Has to run before the selections are applied: the panel starts with the PWM source, and the
    // threshold lists get their items with the layout of source 0.
    Dlg().Core().ApplyInputModeLayout();
    Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value = 90;
    Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).value = 220;
    // The record is given another number than the row, so the result tells which one is used: "90
    // degrees" comes from the row, while the record would give "150 degrees".
    Dlg().Core().m_configRecord[RecordByte::StartThreshold] = 150;

    Dlg().Core().ApplyStoredSelections();

    EXPECT_EQ(SelectedText(id::kStartThreshold), "90 degrees");
    EXPECT_EQ(SelectedText(id::kFullSpeedThreshold), "220 degrees");
}

TEST_F(Replies, PwmSourceLeavesTheThresholdListsWithoutSelection) {
    // 75 and 100 would select the first item of both lists with an analog sensor. With source 1
    // they select nothing, while the PWM input frequency 2 and the run time 3 select "120Hz" and
    // "1.0s".
    Decode(RecordReply(protocol::CMD_GET_ALL, MakeRecord({75, 100, 0, 0, 1, 0, 2, 0, 0, 3, 0})));

    EXPECT_EQ(Selected(id::kStartThreshold), -1);
    EXPECT_EQ(Selected(id::kFullSpeedThreshold), -1);
    EXPECT_EQ(SelectedText(id::kPwmInputFrequency), "120Hz");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "1.0s");
    EXPECT_FALSE(Dlg().IsChecked(id::kPwmInputInverted));
}

// --- the stored configuration (0x68) -----------------------------------------------------------

struct StoredConfigCase {
    const char* name;
    // Put straight into the panel's record before decoding, because the reply only asks for the
    // display and does not carry the settings itself.
    protocol::ConfigRecord record;
    std::map<int, std::string> shown;  // every result text not listed keeps "before"
};

class StoredConfig : public Replies, public ::testing::WithParamInterface<StoredConfigCase> {};

// The result texts that a stored configuration may write. Each case checks all of them, so a row
// that is written although its case does not list it fails as well.
const std::array kStatusColumn{
    id::kIgnitionInputResult,      id::kInputSelectionResult,     id::kAnalogSelectionResult,
    id::kPwmInputFrequencyResult,  id::kCanInputResult,           id::kOverrideInputResult,
    id::kPwmInputInvertedResult,   id::kStartRunTimeResult,       id::kStartThresholdResult,
    id::kFullSpeedThresholdResult, id::kPwmOutputFrequencyResult, id::kFirmwareVersion};

TEST_P(StoredConfig, ShowsTheRecordInTheStatusColumnWithoutSelecting) {
    const auto& c = GetParam();
    // The lists of every source, so that the display of each can find its items.
    Dlg().Core().Shown(protocol::RecordByte::InputSelection).value = 0;
    Dlg().Core().ApplyInputModeLayout();
    Dlg()
        .Core()
        .Selector(protocol::RecordByte::PwmInputFrequency)
        .Fill(protocol::kPwmInputFrequencyItems);
    for (const int result : kStatusColumn) {
        Dlg().SetText(result, "before");
    }
    // Remembered so that the check after decoding can tell that writing the status column moved no
    // selection.
    std::map<int, int> selections;
    for (const int list : {id::kIgnitionInput, id::kInputSelection, id::kOverrideInput,
                           id::kStartRunTime, id::kStartThreshold, id::kPwmOutputFrequency}) {
        selections[list] = Selected(list);
    }
    // Set after the layout and just before the reply, so the decoder works on this case's record.
    Dlg().Core().m_configRecord = c.record;

    Decode(ValueReply(protocol::RSP_SHOW_CONFIG, 0));

    for (const int result : kStatusColumn) {
        // A text the case does not list must still be "before". That is not the same as a row that
        // was blanked, which the case lists as seven spaces.
        const auto expected = c.shown.find(result);
        EXPECT_EQ(Text(result), expected == c.shown.end() ? "before" : expected->second)
            << "result text " << result;
    }
    for (const auto& [list, selected] : selections) {
        EXPECT_EQ(Selected(list), selected) << "list " << list;
    }
    // The source does follow the record, though no list selection moves: the CAN case ends with
    // source 2.
    EXPECT_EQ(Dlg().Core().InputSource(), c.record[RecordByte::InputSelection]);
}

// What the display writes into a row that does not apply to the record's source. These blanks
// replace the old text, unlike rows that are left alone.
const std::string kSeven(7, ' ');

// The bytes stand in the same order as in a Get All record. In the first case 95 and 180 are shown
// as they are, output frequency 4 gives "14KHz" and run time 2 gives "0.75s"; its inverted byte is
// 1, but that row keeps "before" because the source is not PWM. The PWM case writes every row,
// with blanks for the thresholds. In the last case an override of 7 is shown as "? 7", whereas a
// single override reply past the list shows "Ground".
INSTANTIATE_TEST_SUITE_P(
    Decoder, StoredConfig,
    ::testing::Values(StoredConfigCase{"AnalogSensor",
                                       MakeRecord({95, 180, 1, 1, 0, 1, 0, 0, 4, 2, 1}),
                                       {{id::kIgnitionInputResult, "Enabled"},
                                        {id::kInputSelectionResult, "Analog Sensor"},
                                        {id::kOverrideInputResult, "+12v"},
                                        {id::kStartRunTimeResult, "0.75s"},
                                        {id::kStartThresholdResult, "95 Degrees"},
                                        {id::kFullSpeedThresholdResult, "180 Degrees"},
                                        {id::kPwmOutputFrequencyResult, "14KHz"},
                                        {id::kAnalogSelectionResult, "GM 12146312 standard thread"},
                                        {id::kPwmInputFrequencyResult, kSeven},
                                        {id::kCanInputResult, kSeven},
                                        {id::kFirmwareVersion, kSeven}}},
                      StoredConfigCase{"AnalogSensorOfAnotherMake",
                                       MakeRecord({75, 100, 0, 0, 0, 3, 0, 0, 0, 0, 0}),
                                       {{id::kIgnitionInputResult, "Disabled"},
                                        {id::kInputSelectionResult, "Analog Sensor"},
                                        {id::kOverrideInputResult, "Ground"},
                                        {id::kStartRunTimeResult, "0.25s"},
                                        {id::kStartThresholdResult, "75 Degrees"},
                                        {id::kFullSpeedThresholdResult, "100 Degrees"},
                                        {id::kPwmOutputFrequencyResult, "100Hz"},
                                        {id::kAnalogSelectionResult, "Varn 0-100 psi"},
                                        {id::kPwmInputFrequencyResult, kSeven},
                                        {id::kCanInputResult, kSeven},
                                        {id::kFirmwareVersion, kSeven}}},
                      StoredConfigCase{"Pwm",
                                       MakeRecord({75, 100, 0, 1, 1, 0, 2, 0, 1, 3, 1}),
                                       {{id::kIgnitionInputResult, "Enabled"},
                                        {id::kInputSelectionResult, "PWM"},
                                        {id::kPwmInputFrequencyResult, "120Hz"},
                                        {id::kOverrideInputResult, "Ground"},
                                        {id::kStartRunTimeResult, "1.0s"},
                                        {id::kPwmOutputFrequencyResult, "500Hz"},
                                        {id::kPwmInputInvertedResult, "Yes"},
                                        {id::kStartThresholdResult, kSeven},
                                        {id::kFullSpeedThresholdResult, kSeven},
                                        {id::kAnalogSelectionResult, kSeven},
                                        {id::kCanInputResult, kSeven},
                                        {id::kFirmwareVersion, kSeven}}},
                      // CAN: the source's own setting besides ignition and source; the override row
                      // and the Inverted row keep what they showed.
                      StoredConfigCase{"Can",
                                       MakeRecord({75, 100, 1, 0, 2, 0, 0, 1, 0, 0, 0}),
                                       {{id::kIgnitionInputResult, "Disabled"},
                                        {id::kInputSelectionResult, "CAN"},
                                        {id::kCanInputResult, "Fuel Pressure"},
                                        {id::kStartRunTimeResult, kSeven},
                                        {id::kStartThresholdResult, kSeven},
                                        {id::kFullSpeedThresholdResult, kSeven},
                                        {id::kPwmInputFrequencyResult, kSeven},
                                        {id::kPwmOutputFrequencyResult, kSeven},
                                        {id::kAnalogSelectionResult, kSeven},
                                        {id::kFirmwareVersion, kSeven}}},
                      StoredConfigCase{"IndicesPastTheLists",
                                       MakeRecord({75, 100, 7, 9, 0, 0, 0, 0, 6, 4, 0}),
                                       {{id::kIgnitionInputResult, "? 9"},
                                        {id::kInputSelectionResult, "Analog Sensor"},
                                        {id::kOverrideInputResult, "? 7"},
                                        {id::kStartRunTimeResult, "? 4"},
                                        {id::kStartThresholdResult, "75 Degrees"},
                                        {id::kFullSpeedThresholdResult, "100 Degrees"},
                                        {id::kPwmOutputFrequencyResult, "? 6"},
                                        {id::kAnalogSelectionResult, "QMT Temp Sensor"},
                                        {id::kPwmInputFrequencyResult, kSeven},
                                        {id::kCanInputResult, kSeven},
                                        {id::kFirmwareVersion, kSeven}}}),
    CaseName{});

TEST_F(Replies, StoredConfigOfAPwmRecordSetsTheInvertedState) {
    // The last byte given is the inverted state. 2 is neither yes nor no, and the display must
    // treat it as not inverted, as a single reply does.
    Dlg().Core().m_configRecord = MakeRecord({75, 100, 0, 1, 1, 0, 1, 0, 0, 0, 2});
    // Check box and row start as inverted, so the 2 has to clear both and cannot pass by leaving
    // them alone.
    Dlg().Core().View().SetChecked(id::kPwmInputInverted, true);
    Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value = 1;

    Decode(ValueReply(protocol::RSP_SHOW_CONFIG, 0));

    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "No ");
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
    EXPECT_FALSE(Dlg().IsChecked(id::kPwmInputInverted));
}

}  // namespace
}  // namespace fancfg::panel::testing
