#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fancfg::protocol {

// Item texts of every list parameter, in list order: the value byte of a list parameter is the
// position of its item here. Shared by the panel (what it lists) and the simulated controller.
inline constexpr std::array<std::string_view, 2> kIgnitionInputItems{"Disabled", "Enabled"};
inline constexpr std::array<std::string_view, 3> kInputSelectionItems{"Analog Sensor", "PWM",
                                                                      "CAN"};
inline constexpr std::array<std::string_view, 3> kAnalogSelectionItems{
    "QMT Temp Sensor", "GM 12146312", "GM 15326388"};
// The longer texts the dialog template starts list 1010 with, and the status column shows.
inline constexpr std::array<std::string_view, 3> kAnalogSelectionLongItems{
    "QMT Temp Sensor", "GM 12146312 standard thread", "GM 15326388 metric thread"};
inline constexpr std::string_view kAnalogSelectionOtherText = "Varn 0-100 psi";
inline constexpr std::array<std::string_view, 3> kPwmInputFrequencyItems{"80Hz", "100Hz", "120Hz"};
inline constexpr std::array<std::string_view, 2> kCanInputItems{"Coolant Temp", "Fuel Pressure"};
inline constexpr std::array<std::string_view, 2> kOverrideInputItems{"Ground", "+12v"};
inline constexpr std::array<std::string_view, 4> kStartRunTimeItems{"0.25s", "0.5s", "0.75s",
                                                                    "1.0s"};
inline constexpr std::array<std::string_view, 6> kPwmOutputFrequencyItems{
    "100Hz", "500Hz", "1KHz", "5KHz", "14KHz", "20KHz"};
inline constexpr std::array<std::string_view, 2> kDesiredPressureItems{"58", "62"};

// Threshold lists as the input-mode layout fills them: "<n> degrees" in steps of 5.
inline constexpr int kStartThresholdFirst = 75;
inline constexpr int kStartThresholdLast = 150;
inline constexpr int kFullSpeedThresholdFirst = 100;
inline constexpr int kFullSpeedThresholdLast = 220;
inline constexpr int kThresholdStep = 5;
// "<first> degrees" .. "<last> degrees" in steps of `step`.
std::vector<std::string> DegreeItems(int first, int last, int step = kThresholdStep);
std::vector<std::string> StartThresholdItems();
std::vector<std::string> FullSpeedThresholdItems();

// The threshold lists as the dialog template holds them before any layout ran (note the two
// blanks in "80  degrees", and that the full-speed list starts at 155).
std::vector<std::string> TemplateStartThresholdItems();
std::vector<std::string> TemplateFullSpeedThresholdItems();

// Appended to both threshold lists when the user picks Analog Sensor: eleven blanks.
inline constexpr std::string_view kBlankThresholdItem = "           ";

// Ports offered at start-up: "COM1" .. "COM22".
inline constexpr int kFirstListedPort = 1;
inline constexpr int kLastListedPort = 22;
inline constexpr std::string_view kBaudRateItem = "9600";

// The program's own version, shown as "V2.18": "V" and the project's version, which the build
// also gives the package and its AppStream release.
std::string VersionText();

// Fixed link constants.
inline constexpr std::uint8_t kNodeAddress = 5;
inline constexpr int kBaudRate = 9600;

}  // namespace fancfg::protocol
