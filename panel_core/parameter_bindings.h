#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "panel_core/control_ids.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::panel_core {

// A control a parameter's row does not have.
inline constexpr int kNoControl = -1;

// Where a parameter lives on the panel: the list or check box that shows and changes its value,
// its "Set" and "Verify" buttons and the text its replies are shown in. Every rule that walks the
// rows (which control a reply or a mark concerns, what Set All reads, what a screen reader hears)
// takes the controls from here.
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
    // The row's name as a screen reader says it: its parameter's label.
    std::string_view label = protocol::RowOf(byte).label;

    constexpr const protocol::ParameterRow& Row() const { return protocol::RowOf(byte); }
};

namespace id = panel::id;
using protocol::RecordByte;

// In record order, as protocol::kParameters: binding k is parameter k's. The override input and
// the Inverted box have no "Set" button: a change sends at once.
inline constexpr std::array<ParameterBinding, protocol::kParameterCount> kBindings{{
    {RecordByte::StartThreshold, id::kStartThreshold, id::kSetStartThreshold,
     id::kVerifyStartThreshold, id::kStartThresholdResult},
    {RecordByte::FullSpeedThreshold, id::kFullSpeedThreshold, id::kSetFullSpeedThreshold,
     id::kVerifyFullSpeedThreshold, id::kFullSpeedThresholdResult},
    {RecordByte::OverrideInput, id::kOverrideInput, kNoControl, id::kVerifyOverrideInput,
     id::kOverrideInputResult, 9, true},
    {RecordByte::IgnitionInput, id::kIgnitionInput, id::kSetIgnitionInput, id::kVerifyIgnitionInput,
     id::kIgnitionInputResult, 9, true},
    {RecordByte::InputSelection, id::kInputSelection, id::kSetInputSelection,
     id::kVerifyInputSelection, id::kInputSelectionResult},
    {RecordByte::AnalogSelection, id::kAnalogSelection, id::kSetAnalogSelection,
     id::kVerifyAnalogSelection, id::kAnalogSelectionResult},
    {RecordByte::PwmInputFrequency, id::kPwmInputFrequency, id::kSetPwmInputFrequency,
     id::kVerifyPwmInputFrequency, id::kPwmInputFrequencyResult},
    {RecordByte::CanInput, id::kCanInput, id::kSetCanInput, id::kVerifyCanInput,
     id::kCanInputResult},
    {RecordByte::PwmOutputFrequency, id::kPwmOutputFrequency, id::kSetPwmOutputFrequency,
     id::kVerifyPwmOutputFrequency, id::kPwmOutputFrequencyResult, 12},
    {RecordByte::StartRunTime, id::kStartRunTime, id::kSetStartRunTime, id::kVerifyStartRunTime,
     id::kStartRunTimeResult, 9, true},
    {RecordByte::PwmInputInverted, id::kPwmInputInverted, kNoControl, id::kVerifyPwmInputInverted,
     id::kPwmInputInvertedResult, 12},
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

constexpr const ParameterBinding* BindingOfParameter(protocol::Parameter parameter) {
    for (const ParameterBinding& binding : kBindings) {
        if (binding.byte == parameter) {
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
