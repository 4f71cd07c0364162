// What a screen reader is told each control is, whichever view shows the panel: the names come
// from the rows' labels and the template, and what a name tells beside itself.
#include "panel_core/accessible_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panel_core/dialog_template.h"
#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core {
namespace {

struct NameCase {
    const char* name;
    int control;
    const char* accessibleName;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

const NameCase kNames[] = {
    {"VerifyButton", id::kVerifyIgnitionInput, "Verify Ignition Input"},
    {"AnotherVerifyButton", id::kVerifyFullSpeedThreshold, "Verify Motor 100% Speed"},
    {"SetButton", id::kSetStartRunTime, "Set Motor Start Run Time"},
    {"List", id::kIgnitionInput, "Ignition Input"},
    {"CheckBox", id::kPwmInputInverted, "PWM Input Inverted"},
    {"Result", id::kCanInputResult, "CAN Input result"},
    {"RowOfNoParameter", id::kVerifyDesiredPressure, "Verify Desired Pressure"},
    {"Slider", id::kMotorSpeed, "Motor Speed"},
    {"RelayButton", id::kAuxRelayOn, "Aux Relay On"},
    {"PortBox", id::kPort, "Port Number"},
    {"OpenTakesItsCaption", id::kOpen, "%1 Port"},
};

class AccessibleNameOfControl : public ::testing::TestWithParam<NameCase> {};

TEST_P(AccessibleNameOfControl, IsTakenFromItsRow) {
    const AccessibleName* name = AccessibleNameOf(GetParam().control);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->name, GetParam().accessibleName);
    EXPECT_FALSE(name->description.empty());
}

INSTANTIATE_TEST_SUITE_P(Panel, AccessibleNameOfControl, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(AccessibleNames, EveryRowControlAndEveryOtherInputOfTheTemplateHasANameOfItsOwn) {
    std::set<int> named;
    std::set<std::string> names;
    for (const AccessibleName& name : AccessibleNames()) {
        EXPECT_TRUE(named.insert(name.control).second) << name.control << " named twice";
        EXPECT_TRUE(names.insert(name.name).second) << name.name << " names two controls";
        EXPECT_FALSE(name.description.empty()) << name.name;
    }
    for (const int control : kRowControls) {
        EXPECT_TRUE(named.contains(control)) << control;
    }
    std::set<int> inTemplate;
    for (const ControlSpec& control : PanelTemplate().controls) {
        inTemplate.insert(control.id);
        const bool input =
            control.kind == ControlKind::PushButton || control.kind == ControlKind::DropDownList ||
            control.kind == ControlKind::EditableDropDown ||
            control.kind == ControlKind::AutoCheckBox || control.kind == ControlKind::Trackbar;
        if (input && control.id != kNoId) {
            EXPECT_TRUE(named.contains(control.id)) << control.member << " has no name";
        }
    }
    for (const int control : named) {
        EXPECT_TRUE(inTemplate.contains(control)) << control << " is not in the template";
    }
    EXPECT_EQ(AccessibleNameOf(kNoId), nullptr);
}

struct SpokenCase {
    const char* name;
    const char* accessibleName;
    NameTells tells;
    const char* text;
    const char* spoken;
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
    *os << c.name;
}

const SpokenCase kSpoken[] = {
    {"ResultWithAValue", "CAN Input result", NameTells::ShownText, " Enabled ",
     "CAN Input result: Enabled"},
    {"BlankResult", "CAN Input result", NameTells::ShownText, "       ", "CAN Input result"},
    {"EmptyStatus", "Status", NameTells::ShownText, "", "Status"},
    {"OpenButton", "%1 Port", NameTells::Caption, "Open", "Open Port"},
    {"CloseButtonCaptionSimplified", "%1 Port", NameTells::Caption, " Close\n  now ",
     "Close now Port"},
    {"ButtonWithoutPlace", "Get All", NameTells::Caption, "Get All", "Get All"},
    {"ListKeepsItsName", "Ignition Input", NameTells::NameOnly, "Enabled", "Ignition Input"},
};

class Spoken : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(Spoken, NameTellsWhatItsKindShows) {
    const SpokenCase& c = GetParam();
    EXPECT_EQ(SpokenName(c.accessibleName, c.tells, c.text), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(Names, Spoken, ::testing::ValuesIn(kSpoken),
                         [](const ::testing::TestParamInfo<SpokenCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(Spoken, TextsTellTheirTextButtonsTheirCaptionOthersTheirNameOnly) {
    EXPECT_EQ(NameTellsOf(ControlKind::TextCentredBordered), NameTells::ShownText);
    EXPECT_EQ(NameTellsOf(ControlKind::TextLeft), NameTells::ShownText);
    EXPECT_EQ(NameTellsOf(ControlKind::TextLeftNoWrap), NameTells::ShownText);
    EXPECT_EQ(NameTellsOf(ControlKind::PushButton), NameTells::Caption);
    EXPECT_EQ(NameTellsOf(ControlKind::DropDownList), NameTells::NameOnly);
    EXPECT_EQ(NameTellsOf(ControlKind::Trackbar), NameTells::NameOnly);
}

}  // namespace
}  // namespace fancfg::panel_core
