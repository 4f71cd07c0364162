#pragma once
// What picking an input source does to the panel, case by case: the lists it selects or empties,
// the controls it switches on and off, the slider, and the frame it sends. Held by the core's own
// test (against a fake view) and by the panel's (through the real widgets and the simulator).

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "panel_core/control_ids.h"

namespace fancfg::panel::testing {

struct ModeCase {
    const char* name;
    int from;  // the source picked first (1 is where an open leaves the panel)
    int to;
    std::vector<std::pair<int, std::string>> selected;  // list -> selected item text
    std::vector<int> emptyLists;
    std::vector<int> enabled;
    std::vector<int> disabled;
    int sliderMin, sliderMax, sliderPos;
    std::string motorSpeedText;
    bool invertedAfter;  // "Inverted" was checked before the pick
    std::vector<std::uint8_t> frame;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<ModeCase> kModeCases{
    {"AnalogSensor",
     1,
     0,
     {{id::kAnalogSelection, "QMT Temp Sensor"},
      {id::kStartRunTime, "0.25s"},
      {id::kStartThreshold, "75 degrees"},
      {id::kFullSpeedThreshold, "100 degrees"},
      {id::kPwmOutputFrequency, "100Hz"}},
     {id::kPwmInputFrequency},
     {id::kAnalogSelection, id::kVerifyAnalogSelection, id::kAnalogSelectionResult,
      id::kStartRunTime, id::kStartThreshold, id::kVerifyStartThreshold, id::kFullSpeedThreshold,
      id::kVerifyFullSpeedThreshold, id::kPwmOutputFrequency, id::kVerifyPwmOutputFrequency},
     {id::kPwmInputFrequency, id::kVerifyPwmInputFrequency, id::kCanInput, id::kVerifyCanInput,
      id::kPwmInputInverted, id::kVerifyPwmInputInverted, id::kPwmInputInvertedResult},
     70,
     220,
     70,
     " 70 degrees F",
     false,
     {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x00, 0x7B}},
    {"Pwm",
     0,
     1,
     {{id::kStartRunTime, "1.0s"},
      {id::kPwmInputFrequency, "100Hz"},
      {id::kPwmOutputFrequency, "100Hz"}},
     {id::kAnalogSelection},
     {id::kPwmInputFrequency, id::kVerifyPwmInputFrequency, id::kPwmInputFrequencyResult,
      id::kPwmInputInverted, id::kVerifyPwmInputInverted, id::kStartRunTime,
      id::kVerifyStartRunTime, id::kPwmOutputFrequency},
     {id::kAnalogSelection, id::kVerifyAnalogSelection, id::kCanInput, id::kStartThreshold,
      id::kVerifyStartThreshold, id::kStartThresholdResult, id::kFullSpeedThreshold,
      id::kVerifyFullSpeedThreshold},
     0,
     100,
     0,
     "  0 Percent ",
     false,
     {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x01, 0x7A}},
    {"CanFromPwm",
     1,
     2,
     {},
     {id::kStartRunTime, id::kStartThreshold, id::kFullSpeedThreshold},
     {id::kCanInput, id::kVerifyCanInput, id::kCanInputResult, id::kStartRunTime,
      id::kPwmOutputFrequency},
     {id::kAnalogSelection, id::kPwmInputFrequency, id::kVerifyPwmInputFrequency,
      id::kPwmInputInverted, id::kVerifyPwmInputInverted, id::kStartThreshold,
      id::kFullSpeedThreshold},
     0,
     100,
     100,
     "  0 PSI  ",
     true,
     {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x02, 0x79}},
    {"CanFromAnalogSensor",
     0,
     2,
     {{id::kAnalogSelection, "QMT Temp Sensor"}},
     {id::kStartRunTime, id::kStartThreshold, id::kFullSpeedThreshold, id::kPwmInputFrequency},
     {id::kCanInput, id::kStartThreshold, id::kFullSpeedThreshold},
     {id::kAnalogSelection, id::kPwmInputFrequency, id::kPwmInputInverted},
     70,
     220,
     200,
     "  0 PSI  ",
     true,
     {0x3E, 0x05, 0x01, 0x0F, 0x01, 0x31, 0x02, 0x79}},
};

}  // namespace fancfg::panel::testing
