/*
 * Pins the single line of text that RecordWords makes from a whole configuration record. The tests
 * start from one helper record and vary the input selection or push values past their lists.
 * Comparing the full string also fixes the order of the entries and the "; " between them.
 */
#include "protocol/record_words.h"

#include <gtest/gtest.h>

#include <string>

namespace fancfg::protocol {
namespace {

// Only the input selection varies, so two expected texts can differ only in what that byte
// affects: 110 reads as Degrees with selection 0 and as Percent with 1.
ConfigRecord Record(std::uint8_t inputSelection) {
    ConfigRecord r;
    r[RecordByte::StartThreshold] = 110;
    r[RecordByte::FullSpeedThreshold] = 150;
    r[RecordByte::OverrideInput] = 1;
    r[RecordByte::IgnitionInput] = 0;
    r[RecordByte::InputSelection] = inputSelection;
    r[RecordByte::AnalogSelection] = 1;
    r[RecordByte::PwmInputFrequency] = 0;
    r[RecordByte::CanInput] = 1;
    r[RecordByte::PwmOutputFrequency] = 1;
    r[RecordByte::StartRunTime] = 2;
    r[RecordByte::PwmInputInverted] = 1;
    r.bytes[12] = 0xAB;  // a reserved byte: not a parameter, not worded
    return r;
}

TEST(RecordWords, EveryParameterByItsLabelInTheRecordsOwnInputMode) {
    EXPECT_EQ(RecordWords(Record(0)),
              "Motor Start (50% Speed) = 110 Degrees; Motor 100% Speed = 150 Degrees; "
              "Override Input = +12v; Ignition Input = Disabled; Input Selection = Analog Sensor; "
              "Analog Selection = GM 12146312; PWM Input Frequency = 80Hz; "
              "CAN Input = Fuel Pressure; PWM Output Frequency = 500Hz; "
              "Motor Start Run Time = 0.75s; PWM Input Inverted = Yes");
    // The thresholds' unit follows the input mode, as the panel's result column shows them.
    EXPECT_EQ(RecordWords(Record(1)),
              "Motor Start (50% Speed) = 110 Percent; Motor 100% Speed = 150 Percent; "
              "Override Input = +12v; Ignition Input = Disabled; Input Selection = PWM; "
              "Analog Selection = GM 12146312; PWM Input Frequency = 80Hz; "
              "CAN Input = Fuel Pressure; PWM Output Frequency = 500Hz; "
              "Motor Start Run Time = 0.75s; PWM Input Inverted = Yes");
}

// A value without a list entry is still worded, as a question mark and its number, and the entries
// around it are unaffected.
TEST(RecordWords, AValuePastItsListIsSaidAsThePanelSaysIt) {
    ConfigRecord r = Record(0);
    r[RecordByte::StartRunTime] = 200;
    r[RecordByte::CanInput] = 2;
    const std::string words = RecordWords(r);
    // Searching with the separators on both sides pins the whole entry, so "? 20" would not pass
    // for "? 2".
    EXPECT_NE(words.find("; CAN Input = ? 2; "), std::string::npos) << words;
    EXPECT_NE(words.find("; Motor Start Run Time = ? 200; "), std::string::npos) << words;
}

}  // namespace
}  // namespace fancfg::protocol
