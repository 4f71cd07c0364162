#pragma once
// What an open and a close do to the panel's controls, for the core's test (against a fake view)
// and the panel's (through the real widgets and the simulator).

#include <array>

#include "panel_core/control_ids.h"

namespace fancfg::panel::testing {

// Switched on by an open (PWM, the layout an open starts with).
inline constexpr std::array kEnabledOnOpen{id::kIgnitionInput,
                                           id::kVerifyIgnitionInput,
                                           id::kInputSelection,
                                           id::kOverrideInput,
                                           id::kVerifyOverrideInput,
                                           id::kPwmInputInverted,
                                           id::kVerifyPwmInputInverted,
                                           id::kGetFirmwareVersion,
                                           id::kFirmwareVersion,
                                           id::kOpenFile,
                                           id::kSaveAsFile,
                                           id::kAuxRelayOn,
                                           id::kAuxRelayOff,
                                           id::kMotorSpeed,
                                           id::kMotorSpeedGroup,
                                           id::kUseSensor,
                                           id::kGetAll,
                                           id::kSliderHint};

// Off while no port is open.
inline constexpr std::array kDisabledWhileClosed{id::kIgnitionInput,
                                                 id::kInputSelection,
                                                 id::kOverrideInput,
                                                 id::kStartRunTime,
                                                 id::kPwmOutputFrequency,
                                                 id::kVerifyIgnitionInput,
                                                 id::kGetFirmwareVersion,
                                                 id::kAuxRelayOn,
                                                 id::kMotorSpeed,
                                                 id::kUseSensor,
                                                 id::kGetAll,
                                                 id::kSetAll,
                                                 id::kOpenFile,
                                                 id::kSaveAsFile,
                                                 id::kSliderHint,
                                                 id::kPwmInputInverted};

// Emptied by a close, and left without a selection.
inline constexpr std::array kEmptiedOnClose{
    id::kAnalogSelection,    id::kCanInput,          id::kStartRunTime,      id::kStartThreshold,
    id::kFullSpeedThreshold, id::kPwmInputFrequency, id::kPwmOutputFrequency};

// Blanked by a close.
inline constexpr std::array kResultsBlankedOnClose{
    id::kStartRunTimeResult,      id::kStartThresholdResult,     id::kFullSpeedThresholdResult,
    id::kPwmInputFrequencyResult, id::kPwmOutputFrequencyResult, id::kAnalogSelectionResult,
    id::kCanInputResult,          id::kIgnitionInputResult,      id::kInputSelectionResult,
    id::kOverrideInputResult};

}  // namespace fancfg::panel::testing
