// What a screen reader says about the panel's controls: each names what it acts on, taken from
// its row, while the visible texts stay as they are.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QWidget>
#include <map>
#include <string>

#include "panel/dialog_template.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

using platform::ControlKind;

std::string Spoken(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(which).toStdString() : std::string();
}

// What a screen reader names a control by: on Linux a list speaks its value as its name and
// takes its name from the text that labels it.
std::string NamedBy(QWidget* widget) {
    if (qobject_cast<QComboBox*>(widget) == nullptr) {
        return Spoken(widget, QAccessible::Name);
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr) {
        return {};
    }
    for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
        if (label != nullptr) {
            QString text = label->text(QAccessible::Name).simplified();
            if (text.endsWith(QLatin1Char(':'))) {
                text.chop(1);
            }
            return text.toStdString();
        }
    }
    return widget->accessibleName().toStdString();
}

struct SpokenCase {
    const char* name;
    int control;
    const char* accessibleName;
    const char* visibleText;  // null: not a captioned control
};

const SpokenCase kExamples[] = {
    {"VerifyButton", id::kVerifyIgnitionInput, "Verify Ignition Input", "Verify"},
    {"AnotherVerifyButton", id::kVerifyFullSpeedThreshold, "Verify Motor 100% Speed", "Verify"},
    {"List", id::kIgnitionInput, "Ignition Input", nullptr},
    {"CheckBox", id::kPwmInputInverted, "PWM Input Inverted", "Inverted"},
    {"Result", id::kCanInputResult, "CAN Input result", nullptr},
    {"Slider", id::kMotorSpeed, "Motor Speed", nullptr},
    {"RelayButton", id::kAuxRelayOn, "Aux Relay On", "On"},
    {"PortBox", id::kPort, "Port Number", nullptr},
    {"OpenSaysWhatItDoesNow", id::kOpen, "Open", "Open"},
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenReader : public ConnectedPanel, public ::testing::WithParamInterface<SpokenCase> {};

TEST_P(ScreenReader, NamesTheControlByItsRowAndKeepsItsText) {
    const SpokenCase& c = GetParam();
    QWidget* widget = Dlg().Control(c.control);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(NamedBy(widget), c.accessibleName);
    EXPECT_EQ(widget->accessibleName().toStdString(),
              c.accessibleName == std::string("Open") ? "" : c.accessibleName);
    EXPECT_FALSE(Spoken(widget, QAccessible::Description).empty());
    if (c.visibleText != nullptr) {
        EXPECT_EQ(Text(c.control), c.visibleText);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, ScreenReader, ::testing::ValuesIn(kExamples), CaseName{});

class ScreenReaderPanel : public ConnectedPanel {};

TEST_F(ScreenReaderPanel, EveryShownControlHasANameOfItsOwnAndEveryInputSaysWhatItDoes) {
    Connect();  // the lists hold values: a list is not named by its value
    std::map<std::string, int> seen;
    for (const auto& control : PanelTemplate().controls) {
        if (control.id == platform::kNoId || !control.visible) {
            continue;
        }
        QWidget* widget = Dlg().Control(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        const std::string name = NamedBy(widget);
        EXPECT_FALSE(name.empty()) << control.member;
        EXPECT_EQ(name.find_first_not_of(' '), 0U) << control.member << " is named by blanks";
        if (control.kind == ControlKind::GroupBox) {
            continue;  // a group is titled like what it holds
        }
        const auto [where, fresh] = seen.emplace(name, control.id);
        EXPECT_TRUE(fresh) << control.member << " has the name of control " << where->second << ": "
                           << name;
        const bool input =
            control.kind == ControlKind::PushButton || control.kind == ControlKind::DropDownList ||
            control.kind == ControlKind::EditableDropDown || control.kind == ControlKind::AutoCheckBox ||
            control.kind == ControlKind::Trackbar;
        if (input) {
            EXPECT_FALSE(Spoken(widget, QAccessible::Description).empty()) << control.member;
        }
    }

    // Choosing another value leaves the name alone; the value is told as the value.
    auto* list = qobject_cast<QComboBox*>(Dlg().Control(id::kIgnitionInput));
    ASSERT_NE(list, nullptr);
    Choose(id::kIgnitionInput, 0);
    EXPECT_EQ(NamedBy(list), "Ignition Input");
    EXPECT_EQ(Spoken(list, QAccessible::Value), list->currentText().toStdString());

    // A result tells its value after the row's name.
    Click(id::kVerifyIgnitionInput);
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kIgnitionInputResult) == "Disabled"; }));
    EXPECT_EQ(Spoken(Dlg().Control(id::kIgnitionInputResult), QAccessible::Name),
              "Ignition Input result: Disabled");

    // The Open button says what a press does now.
    EXPECT_EQ(Spoken(Dlg().Control(id::kOpen), QAccessible::Name), "Close");
}

}  // namespace
}  // namespace fancfg::panel::testing
