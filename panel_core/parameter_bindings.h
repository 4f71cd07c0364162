#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "panel_core/control_ids.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::panel_core {

// A control a parameter's row does not have.
inline constexpr int kNoControl = -1;

// When a row's request blanks its result text, and to how many blanks.
enum class BlankWhen : std::uint8_t { Never, Before, After, BeforeAndAfter };
struct ResultBlank {
    int width = 0;
    BlankWhen when = BlankWhen::Never;
};

// What an input source's layout does to a row. ByMode: its controls are switched on where the
// source's mode carries its parameter (see protocol::ParameterRow::carriedIn), off elsewhere.
enum class LayoutEnable : std::uint8_t { Kept, ByMode };
enum class LayoutList : std::uint8_t {
    Keep,
    Fill,            // emptied and filled with the row's items
    Empty,           // no items, no selection
    ClearSelection,  // items stay, nothing selected
};
inline constexpr int kNoDefault = -1;
// The default position, whether the row's value takes it and the blank item are the user's
// choice of a source only; a loaded configuration brings its own values.
struct ModeLayout {
    LayoutEnable enabled = LayoutEnable::ByMode;
    LayoutList list = LayoutList::Keep;
    int defaultIndex = kNoDefault;
    bool takesDefault = false;
    bool blankItem = false;
};
// By input mode, in the order of protocol::InputMode. By default a row is switched on where its
// parameter is carried, and its list is left as it is.
using SourceLayouts = std::array<ModeLayout, protocol::kInputModeCount>;
// A row no layout touches: its controls are switched by the open, the close and a load.
inline constexpr SourceLayouts kUntouchedByLayouts{
    {{LayoutEnable::Kept}, {LayoutEnable::Kept}, {LayoutEnable::Kept}}};

// How the controller's display of its stored record words a list row: by its list's item ("? <n>"
// past what the list holds), by the sensor's long name, or in its parameter's words whatever the
// list holds.
enum class StoredWords : std::uint8_t { ListItem, SensorName, ParameterWords };

// Where a parameter lives on the panel: the list or check box that shows and changes its value,
// its "Set" and "Verify" buttons and the text its replies are shown in, and how its row behaves.
// Every rule that walks the rows (which control a reply or a mark concerns, what Set All sends,
// how a source lays the panel out, what a screen reader hears) takes the row from here.
struct ParameterBinding {
    protocol::RecordByte byte;
    int selector;
    int set;
    int verify;
    int result;
    // How many blanks Get All and Set All clear the result text to before the controller answers.
    std::size_t answerBlankWidth = 9;
    // A loaded configuration switches the row's "Verify" and result on, whatever its source.
    bool loadSwitchesOn = false;
    // How a change of the row and its "Verify" blank the result text.
    ResultBlank setBlank{};
    ResultBlank verifyBlank{};
    // A change of the row switches its "Set" and "Verify" buttons on.
    bool changeEnablesButtons = false;
    // What each input source's layout does to the row.
    SourceLayouts layouts{};
    // The input modes whose display of the stored record shows the row, and in which words.
    std::array<bool, protocol::kInputModeCount> inStoredDisplay = protocol::RowOf(byte).carriedIn;
    StoredWords storedWords = StoredWords::ListItem;
    // The row's name as a screen reader says it: its parameter's label.
    std::string_view label = protocol::RowOf(byte).label;

    constexpr const protocol::ParameterRow& Row() const { return protocol::RowOf(byte); }
    constexpr const ModeLayout& LayoutIn(protocol::InputMode mode) const {
        return layouts[static_cast<std::size_t>(mode)];
    }
};

namespace id = panel::id;
using protocol::RecordByte;

namespace detail {
using enum BlankWhen;
using enum LayoutEnable;
using enum LayoutList;
}  // namespace detail

// In record order, as protocol::kParameters: binding k is parameter k's. The override input and
// the Inverted box have no "Set" button: a change sends at once. The input selection's own
// handlers lay the panel out for the source chosen; the CAN input has no commands.
inline constexpr std::array<ParameterBinding, protocol::kParameterCount> kBindings{{
    {.byte = RecordByte::StartThreshold,
     .selector = id::kStartThreshold,
     .set = id::kSetStartThreshold,
     .verify = id::kVerifyStartThreshold,
     .result = id::kStartThresholdResult,
     .verifyBlank = {4, detail::After},
     .layouts = {{{detail::ByMode, detail::Fill, 0, true, true},
                  {detail::ByMode, detail::ClearSelection},
                  {detail::Kept, detail::Empty}}}},
    {.byte = RecordByte::FullSpeedThreshold,
     .selector = id::kFullSpeedThreshold,
     .set = id::kSetFullSpeedThreshold,
     .verify = id::kVerifyFullSpeedThreshold,
     .result = id::kFullSpeedThresholdResult,
     .verifyBlank = {4, detail::After},
     .changeEnablesButtons = true,
     .layouts = {{{detail::ByMode, detail::Fill, 0, true, true},
                  {detail::ByMode, detail::ClearSelection},
                  {detail::Kept, detail::Empty}}}},
    {.byte = RecordByte::OverrideInput,
     .selector = id::kOverrideInput,
     .set = kNoControl,
     .verify = id::kVerifyOverrideInput,
     .result = id::kOverrideInputResult,
     .loadSwitchesOn = true,
     .setBlank = {8, detail::After},
     .verifyBlank = {9, detail::After},
     .changeEnablesButtons = true,
     .layouts = kUntouchedByLayouts,
     .inStoredDisplay = {true, true, false}},
    {.byte = RecordByte::IgnitionInput,
     .selector = id::kIgnitionInput,
     .set = id::kSetIgnitionInput,
     .verify = id::kVerifyIgnitionInput,
     .result = id::kIgnitionInputResult,
     .loadSwitchesOn = true,
     .setBlank = {9, detail::Before},
     .verifyBlank = {9, detail::Before},
     .changeEnablesButtons = true,
     .layouts = kUntouchedByLayouts},
    {.byte = RecordByte::InputSelection,
     .selector = id::kInputSelection,
     .set = id::kSetInputSelection,
     .verify = id::kVerifyInputSelection,
     .result = id::kInputSelectionResult,
     .layouts = kUntouchedByLayouts},
    {.byte = RecordByte::AnalogSelection,
     .selector = id::kAnalogSelection,
     .set = id::kSetAnalogSelection,
     .verify = id::kVerifyAnalogSelection,
     .result = id::kAnalogSelectionResult,
     .setBlank = {7, detail::Before},
     .verifyBlank = {5, detail::Before},
     .layouts = {{{detail::ByMode, detail::Fill, 0},
                  {detail::ByMode, detail::Empty},
                  {detail::ByMode, detail::Keep}}},
     .storedWords = StoredWords::SensorName},
    {.byte = RecordByte::PwmInputFrequency,
     .selector = id::kPwmInputFrequency,
     .set = id::kSetPwmInputFrequency,
     .verify = id::kVerifyPwmInputFrequency,
     .result = id::kPwmInputFrequencyResult,
     .setBlank = {7, detail::Before},
     .verifyBlank = {7, detail::Before},
     .changeEnablesButtons = true,
     .layouts = {{{detail::ByMode, detail::Empty},
                  {detail::ByMode, detail::Fill, 1, true},
                  {detail::ByMode, detail::Keep}}}},
    {.byte = RecordByte::CanInput,
     .selector = id::kCanInput,
     .set = id::kSetCanInput,
     .verify = id::kVerifyCanInput,
     .result = id::kCanInputResult,
     // Even when a port close emptied its list.
     .storedWords = StoredWords::ParameterWords},
    {.byte = RecordByte::PwmOutputFrequency,
     .selector = id::kPwmOutputFrequency,
     .set = id::kSetPwmOutputFrequency,
     .verify = id::kVerifyPwmOutputFrequency,
     .result = id::kPwmOutputFrequencyResult,
     .answerBlankWidth = 12,
     .setBlank = {4, detail::After},
     .verifyBlank = {4, detail::After},
     .changeEnablesButtons = true,
     .layouts = {{{detail::ByMode, detail::Keep},
                  {detail::ByMode, detail::Fill, 0, true},
                  {detail::Kept, detail::Keep}}},
     .inStoredDisplay = {true, true, false}},
    {.byte = RecordByte::StartRunTime,
     .selector = id::kStartRunTime,
     .set = id::kSetStartRunTime,
     .verify = id::kVerifyStartRunTime,
     .result = id::kStartRunTimeResult,
     .loadSwitchesOn = true,
     .setBlank = {4, detail::Before},
     .verifyBlank = {5, detail::Before},
     .layouts = {{{detail::Kept, detail::Fill, 0, true},
                  {detail::ByMode, detail::Fill, 3, true},
                  {detail::Kept, detail::Empty}}}},
    {.byte = RecordByte::PwmInputInverted,
     .selector = id::kPwmInputInverted,
     .set = kNoControl,
     .verify = id::kVerifyPwmInputInverted,
     .result = id::kPwmInputInvertedResult,
     .answerBlankWidth = 12,
     .setBlank = {4, detail::BeforeAndAfter},
     .verifyBlank = {4, detail::After}},
}};

constexpr const ParameterBinding& BindingOf(RecordByte byte) {
    return kBindings.at(static_cast<std::size_t>(byte));  // a reserved byte has no row
}

// The binding whose selector is `selector`; nothing for any other control.
constexpr const ParameterBinding* BindingOfSelector(int selector) {
    for (const ParameterBinding& binding : kBindings) {
        if (binding.selector == selector) {
            return &binding;
        }
    }
    return nullptr;
}

namespace detail {
constexpr std::size_t CountRowControls() {
    std::size_t count = 0;
    for (const ParameterBinding& binding : kBindings) {
        for (const int id : {binding.selector, binding.set, binding.verify, binding.result}) {
            count += id != kNoControl ? 1 : 0;
        }
    }
    return count;
}
}  // namespace detail

// Every control of the parameter rows, row by row in record order: selector, Set, Verify, result.
inline constexpr auto kRowControls = [] {
    std::array<int, detail::CountRowControls()> ids{};
    std::size_t next = 0;
    for (const ParameterBinding& binding : kBindings) {
        for (const int id : {binding.selector, binding.set, binding.verify, binding.result}) {
            if (id != kNoControl) {
                ids[next++] = id;
            }
        }
    }
    return ids;
}();

namespace detail {
constexpr bool BindingsFollowTheParameterTable() {
    for (std::size_t k = 0; k < kBindings.size(); ++k) {
        if (kBindings[k].byte != protocol::kParameters[k].recordByte ||
            kBindings[k].label != protocol::kParameters[k].label ||
            kBindings[k].selector == kNoControl || kBindings[k].result == kNoControl ||
            kBindings[k].verify == kNoControl) {
            return false;
        }
    }
    return true;
}
constexpr bool NoControlIsBoundTwice() {
    for (std::size_t a = 0; a < kBindings.size(); ++a) {
        const std::array ids{kBindings[a].selector, kBindings[a].set, kBindings[a].verify,
                             kBindings[a].result};
        for (std::size_t b = 0; b < kBindings.size(); ++b) {
            const std::array others{kBindings[b].selector, kBindings[b].set, kBindings[b].verify,
                                    kBindings[b].result};
            for (std::size_t i = 0; i < ids.size(); ++i) {
                for (std::size_t j = 0; j < others.size(); ++j) {
                    const bool same = a == b && i == j;
                    if (!same && ids[i] != kNoControl && ids[i] == others[j]) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}
}  // namespace detail
static_assert(
    detail::BindingsFollowTheParameterTable(),
    "binding k is parameter k's, with its label, a selector, a Verify button and a result "
    "text");
static_assert(detail::NoControlIsBoundTwice(), "each control belongs to one row");

}  // namespace fancfg::panel_core
