/*
 * Gives the template's rows and the code that drives the controls one shared set of numbers, so a
 * control is named the same way where it is created and where it is used. The values are distinct
 * and ascend with gaps, and a new control needs a number that no other one has.
 */
#pragma once
// Control ids of the panel's dialog template. Every handler and operation addresses controls by
// these numbers.

namespace fancfg::panel::id {

// This id belongs to the port box, whose edit field also accepts a typed name.
inline constexpr int kPort = 1000;
inline constexpr int kBaudRate = 1001;
inline constexpr int kOpen = 1002;
// A setting's ids can't be computed from one another: this list is 1004, its Set button 1012, its
// Verify button 1013 and its result box 1023, while the CAN input's four run from 1039 to 1042.
inline constexpr int kIgnitionInput = 1004;
inline constexpr int kStartRunTime = 1005;
inline constexpr int kFullSpeedThreshold = 1006;
inline constexpr int kStatus = 1007;
inline constexpr int kInputSelection = 1009;
inline constexpr int kAnalogSelection = 1010;
inline constexpr int kPwmInputFrequency = 1011;
inline constexpr int kSetIgnitionInput = 1012;
inline constexpr int kVerifyIgnitionInput = 1013;
inline constexpr int kSetStartRunTime = 1014;
inline constexpr int kVerifyStartRunTime = 1015;
inline constexpr int kAuxRelayOn = 1016;
inline constexpr int kAuxRelayOff = 1017;
inline constexpr int kSetFullSpeedThreshold = 1018;
inline constexpr int kVerifyFullSpeedThreshold = 1019;
// The override input has a Verify button and a result box but no Set id of its own.
inline constexpr int kOverrideInput = 1020;
inline constexpr int kSetInputSelection = 1021;
inline constexpr int kVerifyInputSelection = 1022;
inline constexpr int kIgnitionInputResult = 1023;
inline constexpr int kStartRunTimeResult = 1024;
inline constexpr int kGetFirmwareVersion = 1025;
// The bordered box for the firmware version; kVersion is a separate text and kFirmwareVersionLabel
// only the caption beside this box.
inline constexpr int kFirmwareVersion = 1026;
inline constexpr int kFullSpeedThresholdResult = 1027;
inline constexpr int kVerifyPwmInputInverted = 1028;
inline constexpr int kInputSelectionResult = 1029;
inline constexpr int kSetAnalogSelection = 1030;
inline constexpr int kOverrideInputResult = 1031;
inline constexpr int kVerifyAnalogSelection = 1032;
inline constexpr int kVersion = 1033;
inline constexpr int kAnalogSelectionResult = 1034;
inline constexpr int kSetPwmInputFrequency = 1035;
inline constexpr int kPwmInputInvertedResult = 1036;
inline constexpr int kVerifyPwmInputFrequency = 1037;
inline constexpr int kPwmInputFrequencyResult = 1038;
inline constexpr int kCanInput = 1039;
inline constexpr int kSetCanInput = 1040;
inline constexpr int kVerifyCanInput = 1041;
inline constexpr int kCanInputResult = 1042;
inline constexpr int kMotorSpeed = 1043;
inline constexpr int kMotorSpeedText = 1044;
inline constexpr int kUseSensor = 1045;
inline constexpr int kMotorSpeedGroup = 1046;
// A check box holds this setting, so it has Verify and result ids but no list and no Set button.
inline constexpr int kPwmInputInverted = 1049;
inline constexpr int kStartThresholdResult = 1052;
inline constexpr int kPwmOutputFrequency = 1053;
inline constexpr int kSetPwmOutputFrequency = 1054;
inline constexpr int kVerifyPwmOutputFrequency = 1055;
inline constexpr int kPwmOutputFrequencyResult = 1056;
inline constexpr int kVerifyOverrideInput = 1057;
inline constexpr int kSetAll = 1058;
inline constexpr int kGetAll = 1059;
inline constexpr int kOpenFile = 1060;
inline constexpr int kSaveAsFile = 1061;
inline constexpr int kDesiredPressure = 1062;
inline constexpr int kStartThreshold = 1063;
inline constexpr int kSetDesiredPressure = 1064;
inline constexpr int kSetStartThreshold = 1065;
inline constexpr int kVerifyStartThreshold = 1066;
inline constexpr int kVerifyDesiredPressure = 1067;
inline constexpr int kFirmwareVersionLabel = 1068;
inline constexpr int kDesiredPressureResult = 1069;
inline constexpr int kSliderHint = 1071;

}  // namespace fancfg::panel::id
