// A file beside a unit's record: which parameters differ, how both values are worded, and which
// the file leaves to the unit.

#include "config_file/file_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_file/config_parser.h"
#include "config_file/file_meaning.h"

namespace fancfg::config_file {
namespace {

using protocol::RecordByte;

// An Analog Sensor unit: thresholds 100 and 150 (positions 5 and 10 of the Analog lists).
protocol::ConfigRecord Unit() {
    // Bytes not set here stay zero, and the cases lean on that: a 0 on a file's Input Selection
    // line matches this unit.
    protocol::ConfigRecord r;
    r[RecordByte::StartThreshold] = 100;
    r[RecordByte::FullSpeedThreshold] = 150;
    r[RecordByte::IgnitionInput] = 1;
    r[RecordByte::PwmInputFrequency] = 1;
    r[RecordByte::PwmOutputFrequency] = 2;
    r[RecordByte::StartRunTime] = 1;
    // Byte 11 lies past the eleven parameters. It is nonzero here, yet SameConfiguration still
    // expects 0 of 11 to differ.
    r.bytes[11] = 0x11;
    return r;
}

// The text may hold only values that its lines allow. A refused text yields the other alternative,
// so std::get throws std::bad_variant_access and the test fails before anything is compared.
FileMeaning MeaningOfText(const char* text) {
    return std::get<FileMeaning>(MeaningOf(ParseConfigText(text)));
}

struct Row {
    RecordByte byte;
    std::string file;
    std::string unit;
};

// The name ends up in the test's own name, so it must be unique and made of letters, digits or
// underscores. Both lists follow the order of the comparison's parameters, not the order of the
// file's lines.
struct CompareCase {
    const char* name;
    const char* file;
    std::string summary;
    std::vector<Row> differing;  // in record order
    std::vector<RecordByte> notCompared;
};

class Compare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Compare, MarksTheDifferingParametersInThePanelsWords) {
    const FileComparison comparison = CompareWithFile(MeaningOfText(GetParam().file), Unit());
    std::vector<Row> differing;
    std::vector<RecordByte> notCompared;
    for (const auto& p : comparison.parameters) {
        // The unit's value is reported for each parameter, also where the file has nothing to set
        // against it.
        EXPECT_EQ(p.unitValue, Unit()[p.byte]);
        if (p.differs) {
            differing.push_back({p.byte, p.fileText, p.unitText});
        }
        // Absence is tested, not zero: the 0 for IgnitionInput in ThreeDiffer is a value and
        // counts as a difference. A parameter without a file value must neither differ nor carry a
        // wording.
        if (!p.fileValue) {
            notCompared.push_back(p.byte);
            EXPECT_FALSE(p.differs);
            EXPECT_EQ(p.fileText, "");
        }
    }
    EXPECT_EQ(comparison.Summary(), GetParam().summary);
    // The loop below indexes the expected rows by the actual count, so a mismatch in size has to
    // stop the test here.
    ASSERT_EQ(differing.size(), GetParam().differing.size());
    for (std::size_t i = 0; i < differing.size(); ++i) {
        EXPECT_EQ(differing[i].byte, GetParam().differing[i].byte) << i;
        EXPECT_EQ(differing[i].file, GetParam().differing[i].file) << i;
        EXPECT_EQ(differing[i].unit, GetParam().differing[i].unit) << i;
    }
    EXPECT_EQ(notCompared, GetParam().notCompared);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Compare,
    ::testing::Values(
        CompareCase{"SameConfiguration",
                    "1\n0\n0\n1\n0\n0\n0\n1\n5\n10\n2\n",
                    "0 of 11 parameters differ",
                    {},
                    {}},
        CompareCase{"ThreeDiffer",
                    "0\n0\n0\n1\n0\n0\n0\n3\n0\n10\n2\n",
                    "3 of 11 parameters differ",
                    {{RecordByte::StartThreshold, "75 Degrees", "100 Degrees"},
                     {RecordByte::IgnitionInput, "Disabled", "Enabled"},
                     {RecordByte::StartRunTime, "1.0s", "0.5s"}},
                    {}},
        // A file is a whole configuration: a PWM file's thresholds (positions in the Analog
        // Sensor lists) and an Analog Sensor file's CAN input are compared like every line.
        CompareCase{"PwmFileComparesItsThresholds",
                    "1\n1\n0\n1\n0\n0\n0\n1\n0\n10\n2\n",
                    "2 of 11 parameters differ",
                    {{RecordByte::StartThreshold, "75 Percent", "100 Degrees"},
                     {RecordByte::InputSelection, "PWM", "Analog Sensor"}},
                    {}},
        CompareCase{"AnalogFileComparesItsCanInput",
                    "1\n0\n0\n1\n1\n0\n0\n1\n5\n10\n2\n",
                    "1 of 11 parameters differs",
                    {{RecordByte::CanInput, "Fuel Pressure", "Coolant Temp"}},
                    {}},
        // Counted over what was compared.
        CompareCase{"NoSelectionIsNotCompared",
                    "1\n0\n0\n1\n255\n0\n0\n3\n-1\n10\n2\n",
                    "1 of 9 compared parameters differs; 2 not compared",
                    {{RecordByte::StartRunTime, "1.0s", "0.5s"}},
                    {RecordByte::StartThreshold, RecordByte::CanInput}},
        // A short file's mode is the unit's.
        CompareCase{
            "ShortFile",
            "0\n",
            "1 of 1 compared parameters differs; 10 not compared",
            {{RecordByte::IgnitionInput, "Disabled", "Enabled"}},
            {RecordByte::StartThreshold, RecordByte::FullSpeedThreshold, RecordByte::OverrideInput,
             RecordByte::InputSelection, RecordByte::AnalogSelection, RecordByte::PwmInputFrequency,
             RecordByte::CanInput, RecordByte::PwmOutputFrequency, RecordByte::StartRunTime,
             RecordByte::PwmInputInverted}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace fancfg::config_file
