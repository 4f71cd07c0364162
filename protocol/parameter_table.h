#pragma once
// The controller's configuration parameters, one row each: everything the panel, the log,
// fancfg-cli, the configuration file and the simulated controller know about a parameter is read
// from here. A new parameter is a new row (and its RecordByte), plus the panel's binding of its
// controls.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/config_record.h"
#include "protocol/value_lists.h"

namespace fancfg::protocol {

// The input modes, by the value of InputSelection. The panel lays out any other value as CAN.
enum class InputMode : std::size_t { AnalogSensor, Pwm, Can };
inline constexpr std::size_t kInputModeCount = 3;

constexpr InputMode ModeOf(std::uint8_t inputSelection) {
    switch (inputSelection) {
        case 0:
            return InputMode::AnalogSensor;
        case 1:
            return InputMode::Pwm;
        default:
            return InputMode::Can;
    }
}

// A list of thresholds as the panel fills it: "<n> degrees" for n = first, first + step .. last.
struct NumberRange {
    int first = 0;
    int last = 0;
    int step = 1;
};

// What the panel offers for a parameter in one input mode: item texts whose positions the value
// byte holds, or a list of thresholds whose numbers the value byte holds. Neither: nothing is
// offered in that mode.
struct ValueList {
    std::span<const std::string_view> items{};
    std::optional<NumberRange> numbers{};

    constexpr bool Empty() const { return items.empty() && !numbers; }
};

// How the panel's result column words a single-parameter reply.
enum class ReplyShown : std::uint8_t {
    Item,        // the item at the value's position; "? <n>" past the list
    WithUnit,    // the number and the unit of the input mode ("75 Degrees", "75 Percent")
    PlusTwelve,  // "+12vdc" for 1, "Ground" for anything else
    YesNo,       // "Yes" for 1, "No " for anything else
};

inline constexpr std::array<std::string_view, 2> kYesNoItems{"No", "Yes"};
// Threshold readings carry the unit of the input mode; CAN has none and the number stands alone.
inline constexpr std::array<std::string_view, kInputModeCount> kThresholdUnits{"Degrees", "Percent",
                                                                               ""};

// A parameter is known by its record byte: the row, its file line, its commands and the panel's
// binding of its controls all follow from it.
struct ParameterRow {
    // The name fancfg-cli, the log and the simulated controller use ("StartRunTime").
    std::string_view name;
    // The words the panel labels its row with, which a summary or a record in words names it by
    // ("Motor Start Run Time").
    std::string_view label;
    // The commands that set and get it alone, by code and by the name the log gives them; none
    // for a parameter that travels only in the record. A get is answered with its own code.
    std::optional<std::uint8_t> setCode;
    std::string_view setName{};
    std::optional<std::uint8_t> getCode;
    std::string_view getName{};
    // Its identity: where it stands in the record.
    RecordByte recordByte;
    // Position of its line in a configuration file, counting from 0.
    std::size_t fileLine;
    // What the simulated controller holds when it starts: a plausible factory configuration.
    std::uint8_t factoryValue;
    std::array<ValueList, kInputModeCount> lists;
    // The input modes whose configuration this parameter belongs to: only there does the panel
    // lay its row out with a value to choose. Set All and a file still write a given value in
    // any mode (a configuration is written whole), so units written alike hold the same record.
    std::array<bool, kInputModeCount> carriedIn{true, true, true};
    // The unit a value is shown in, per input mode; empty for none.
    std::array<std::string_view, kInputModeCount> units{};
    ReplyShown shown = ReplyShown::Item;
    // What a record display shows for a value past the list; empty for "? <n>".
    std::string_view pastListText{};
    // A check box's two states, off and on, as the log words a value sent or stored ("not
    // inverted", "Inverted"); empty for a list, whose items word it.
    std::array<std::string_view, 2> logStates{};

    constexpr const ValueList& ListIn(InputMode mode) const {
        return lists[static_cast<std::size_t>(mode)];
    }
    constexpr std::string_view UnitIn(InputMode mode) const {
        return units[static_cast<std::size_t>(mode)];
    }
    constexpr bool CarriedIn(InputMode mode) const {
        return carriedIn[static_cast<std::size_t>(mode)];
    }
    // A threshold: the value byte holds a number, not a list position.
    constexpr bool HoldsNumber() const {
        for (const auto& list : lists) {
            if (list.numbers) {
                return true;
            }
        }
        return false;
    }
};

namespace detail {

constexpr std::array<ValueList, kInputModeCount> Everywhere(
    std::span<const std::string_view> items) {
    return {ValueList{items}, ValueList{items}, ValueList{items}};
}

// The panel offers thresholds only for the Analog Sensor input: in PWM mode the lists stand
// without a selection, in CAN mode empty.
constexpr std::array<ValueList, kInputModeCount> AnalogOnly(NumberRange range) {
    return {ValueList{{}, range}, ValueList{}, ValueList{}};
}

// The input modes that carry a parameter, in the order of InputMode.
inline constexpr std::array<bool, kInputModeCount> kAnalogSensorOnly{true, false, false};
inline constexpr std::array<bool, kInputModeCount> kPwmOnly{false, true, false};
inline constexpr std::array<bool, kInputModeCount> kCanOnly{false, false, true};
inline constexpr std::array<bool, kInputModeCount> kAnalogSensorAndPwm{true, true, false};

}  // namespace detail

// In record order: row k holds record byte k.
inline constexpr auto kParameters = std::to_array<ParameterRow>({
    {.name = "StartThreshold",
     .label = "Motor Start (50% Speed)",
     .setCode = 0x21,
     .setName = "CMD_SET_START_THRESHOLD",
     .getCode = 0x20,
     .getName = "CMD_GET_START_THRESHOLD",
     .recordByte = RecordByte::StartThreshold,
     .fileLine = 8,
     .factoryValue = 100,
     .lists = detail::AnalogOnly({kStartThresholdFirst, kStartThresholdLast, kThresholdStep}),
     .carriedIn = detail::kAnalogSensorOnly,
     .units = kThresholdUnits,
     .shown = ReplyShown::WithUnit},
    {.name = "FullSpeedThreshold",
     .label = "Motor 100% Speed",
     .setCode = 0x23,
     .setName = "CMD_SET_FULL_SPEED_THRESHOLD",
     .getCode = 0x22,
     .getName = "CMD_GET_FULL_SPEED_THRESHOLD",
     .recordByte = RecordByte::FullSpeedThreshold,
     .fileLine = 9,
     .factoryValue = 160,
     .lists =
         detail::AnalogOnly({kFullSpeedThresholdFirst, kFullSpeedThresholdLast, kThresholdStep}),
     .carriedIn = detail::kAnalogSensorOnly,
     .units = kThresholdUnits,
     .shown = ReplyShown::WithUnit},
    {.name = "OverrideInput",
     .label = "Override Input",
     .setCode = 0x25,
     .setName = "CMD_SET_OVERRIDE_INPUT",
     .getCode = 0x24,
     .getName = "CMD_GET_OVERRIDE_INPUT",
     .recordByte = RecordByte::OverrideInput,
     .fileLine = 5,
     .factoryValue = 0,
     .lists = detail::Everywhere(kOverrideInputItems),
     .shown = ReplyShown::PlusTwelve},
    {.name = "IgnitionInput",
     .label = "Ignition Input",
     .setCode = 0x34,
     .setName = "CMD_SET_IGNITION_INPUT",
     .getCode = 0x35,
     .getName = "CMD_GET_IGNITION_INPUT",
     .recordByte = RecordByte::IgnitionInput,
     .fileLine = 0,
     .factoryValue = 1,
     .lists = detail::Everywhere(kIgnitionInputItems)},
    {.name = "InputSelection",
     .label = "Input Selection",
     .setCode = 0x31,
     .setName = "CMD_SET_INPUT_SELECTION",
     .getCode = 0x30,
     .getName = "CMD_GET_INPUT_SELECTION",
     .recordByte = RecordByte::InputSelection,
     .fileLine = 1,
     .factoryValue = 1,
     .lists = detail::Everywhere(kInputSelectionItems)},
    {.name = "AnalogSelection",
     .label = "Analog Selection",
     .setCode = 0x42,
     .setName = "CMD_SET_ANALOG_SELECTION",
     .getCode = 0x41,
     .getName = "CMD_GET_ANALOG_SELECTION",
     .recordByte = RecordByte::AnalogSelection,
     .fileLine = 2,
     .factoryValue = 0,
     .lists = detail::Everywhere(kAnalogSelectionItems),
     .carriedIn = detail::kAnalogSensorOnly,
     .pastListText = kAnalogSelectionOtherText},
    {.name = "PwmInputFrequency",
     .label = "PWM Input Frequency",
     .setCode = 0x38,
     .setName = "CMD_SET_PWM_INPUT_FREQ",
     .getCode = 0x37,
     .getName = "CMD_GET_PWM_INPUT_FREQ",
     .recordByte = RecordByte::PwmInputFrequency,
     .fileLine = 3,
     .factoryValue = 1,
     .lists = detail::Everywhere(kPwmInputFrequencyItems),
     .carriedIn = detail::kPwmOnly},
    // The controller has no command for the CAN input: it travels only in the record.
    {.name = "CanInput",
     .label = "CAN Input",
     .setCode = std::nullopt,
     .getCode = std::nullopt,
     .recordByte = RecordByte::CanInput,
     .fileLine = 4,
     .factoryValue = 0,
     .lists = detail::Everywhere(kCanInputItems),
     .carriedIn = detail::kCanOnly},
    {.name = "PwmOutputFrequency",
     .label = "PWM Output Frequency",
     .setCode = 0x40,
     .setName = "CMD_SET_PWM_OUTPUT_FREQ",
     .getCode = 0x39,
     .getName = "CMD_GET_PWM_OUTPUT_FREQ",
     .recordByte = RecordByte::PwmOutputFrequency,
     .fileLine = 10,
     .factoryValue = 2,
     .lists = detail::Everywhere(kPwmOutputFrequencyItems)},
    {.name = "StartRunTime",
     .label = "Motor Start Run Time",
     .setCode = 0x16,
     .setName = "CMD_SET_START_RUN_TIME",
     .getCode = 0x17,
     .getName = "CMD_GET_START_RUN_TIME",
     .recordByte = RecordByte::StartRunTime,
     .fileLine = 7,
     .factoryValue = 1,
     .lists = detail::Everywhere(kStartRunTimeItems),
     .carriedIn = detail::kAnalogSensorAndPwm},
    // A check box: its two states are worded as the result column words them.
    {.name = "PwmInputInverted",
     .label = "PWM Input Inverted",
     .setCode = 0x33,
     .setName = "CMD_SET_PWM_INVERTED",
     .getCode = 0x32,
     .getName = "CMD_GET_PWM_INVERTED",
     .recordByte = RecordByte::PwmInputInverted,
     .fileLine = 6,
     .factoryValue = 0,
     .lists = detail::Everywhere(kYesNoItems),
     .carriedIn = detail::kPwmOnly,
     .shown = ReplyShown::YesNo,
     .logStates = {"not inverted", "Inverted"}},
});

inline constexpr std::size_t kParameterCount = kParameters.size();

// The row of a configuration parameter; null for a reserved byte and for nothing, the parameter
// of a command about something else (firmware, outputs, the record).
constexpr const ParameterRow* FindRow(std::optional<RecordByte> byte) {
    const std::size_t at = byte ? static_cast<std::size_t>(*byte) : kParameters.size();
    return at < kParameters.size() ? &kParameters[at] : nullptr;
}

constexpr const ParameterRow& RowOf(RecordByte byte) {
    return kParameters[static_cast<std::size_t>(byte)];
}

// Whether the panel's layout for `inputSelection` offers this byte's parameter (see
// ParameterRow::carriedIn).
constexpr bool ModeCarries(std::uint8_t inputSelection, RecordByte byte) {
    return RowOf(byte).CarriedIn(ModeOf(inputSelection));
}

// Where the row whose get code a reply carries stands in kParameters; nothing for every other
// code.
constexpr std::optional<std::size_t> RowIndexAnswering(std::uint8_t replyCode) {
    for (std::size_t i = 0; i < kParameters.size(); ++i) {
        if (kParameters[i].getCode == replyCode) {
            return i;
        }
    }
    return std::nullopt;
}

// The row whose get code a reply carries; null for every other code.
constexpr const ParameterRow* RowAnsweredBy(std::uint8_t replyCode) {
    const auto at = RowIndexAnswering(replyCode);
    return at ? &kParameters[*at] : nullptr;
}

// Whether two texts hold the same letters, letter case ignored: how names and items are matched
// to what a user typed.
bool SameLetters(std::string_view a, std::string_view b);

// The row for a name, letter case ignored ("startruntime" finds StartRunTime).
const ParameterRow* FindRowByName(std::string_view name);

// The items the panel offers in a mode, as texts ("0.25s", ..., or "75 degrees", ...).
std::vector<std::string> ListItems(const ParameterRow& row, InputMode mode);

// A value in the panel's words: the item it names (past the list: the row's own text or
// "? <n>"), or the number with the unit of the input mode ("100 Percent").
std::string ValueWords(const ParameterRow& row, std::uint8_t value, std::uint8_t inputSelection);

// What the panel's result column shows for a reply carrying this value (blanks kept: "No ").
std::string ReplyWords(const ParameterRow& row, std::uint8_t value, std::uint8_t inputSelection);

namespace detail {

constexpr bool RowsFollowTheRecord() {
    for (std::size_t k = 0; k < kParameters.size(); ++k) {
        if (static_cast<std::size_t>(kParameters[k].recordByte) != k) {
            return false;
        }
    }
    return true;
}

constexpr bool FileLinesAreOneEach() {
    std::array<int, kParameterCount> seen{};
    for (const auto& row : kParameters) {
        if (row.fileLine >= kParameterCount || seen[row.fileLine]++ != 0) {
            return false;
        }
    }
    return true;
}

constexpr bool NumbersHaveUnits() {
    for (const auto& row : kParameters) {
        if (row.HoldsNumber() != (row.shown == ReplyShown::WithUnit)) {
            return false;
        }
    }
    return true;
}

// A list of thresholds is offered only in a mode that carries them, and every mode carries the
// input selection that names it.
constexpr bool NumbersOnlyWhereCarried() {
    for (const auto& row : kParameters) {
        for (std::size_t mode = 0; mode < kInputModeCount; ++mode) {
            if (row.lists[mode].numbers && !row.carriedIn[mode]) {
                return false;
            }
        }
    }
    return RowOf(RecordByte::InputSelection).carriedIn == std::array{true, true, true};
}

// The panel loads each parameter's mirror once from a record.
constexpr bool MirrorsLoadEachParameterOnce() {
    std::array<int, kParameterCount> seen{};
    for (const RecordByte byte : kMirrorLoadOrder) {
        const auto k = static_cast<std::size_t>(byte);
        if (k >= kParameterCount || seen[k]++ != 0) {
            return false;
        }
    }
    return true;
}

// A factory value is one the panel offers: an item of the row's list, or a threshold of its range.
constexpr bool FactoryValuesAreOffered() {
    for (const auto& row : kParameters) {
        const ValueList& list = row.ListIn(InputMode::AnalogSensor);
        const bool offered = list.numbers ? row.factoryValue >= list.numbers->first &&
                                                row.factoryValue <= list.numbers->last
                                          : row.factoryValue < list.items.size();
        if (!offered) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(kParameterCount == kReservedFirst,
              "one row for each record byte before the reserved ones");
static_assert(kMirrorLoadOrder.size() == kParameterCount);
static_assert(detail::MirrorsLoadEachParameterOnce(), "each parameter's mirror loaded once");
static_assert(detail::RowsFollowTheRecord(), "row k must hold record byte k");
static_assert(detail::FileLinesAreOneEach(), "each file line belongs to one parameter");
static_assert(detail::NumbersHaveUnits(), "thresholds, and only they, are shown with a unit");
static_assert(detail::NumbersOnlyWhereCarried(), "a mode offers only what it carries");
static_assert(detail::FactoryValuesAreOffered(), "a factory value is one the panel offers");

}  // namespace fancfg::protocol
