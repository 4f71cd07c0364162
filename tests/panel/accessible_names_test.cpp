// What a screen reader says about the panel's controls: each names what it acts on, taken from
// its row, while the visible texts stay as they are.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <map>
#include <string>
#include <utility>

#include "panel_core/dialog_template.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

using panel_core::ControlKind;
using panel_core::PanelTemplate;

std::string Spoken(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(which).toStdString() : std::string();
}

// What a screen reader names a control by: the name its accessible interface gives.
std::string NamedBy(QWidget* widget) {
    return Spoken(widget, QAccessible::Name);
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
    {"OpenSaysWhatItDoesNow", id::kOpen, "Open Port", "Open"},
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
    EXPECT_EQ(widget->accessibleName().toStdString(), c.accessibleName);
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
        if (control.id == panel_core::kNoId || !control.visible) {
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

    // The Open button says what a press does now, and on what.
    EXPECT_EQ(Spoken(Dlg().Control(id::kOpen), QAccessible::Name), "Close Port");
    EXPECT_EQ(Text(id::kOpen), "Close");
}

// Each shown control's name, checked at one moment of a session: never empty, never its value
// (a list showing "Enabled" is still "Ignition Input"), and the port box's edit field named
// with the box. Returns how many lists show a value then.
int ExpectNamedByWhatTheyActOn(CDravixDlg& panel, const char* when) {
    SCOPED_TRACE(when);
    int lists = 0;
    for (const auto& control : PanelTemplate().controls) {
        if (control.id == panel_core::kNoId || !control.visible) {
            continue;
        }
        QWidget* widget = panel.Control(control.id);
        if (widget == nullptr) {
            ADD_FAILURE() << control.member << " has no widget";
            continue;
        }
        const std::string name = NamedBy(widget);
        const std::string value = Spoken(widget, QAccessible::Value);
        EXPECT_FALSE(QString::fromStdString(name).trimmed().isEmpty()) << control.member;
        EXPECT_NE(name, value) << control.member << " is named by its value";
        auto* list = qobject_cast<QComboBox*>(widget);
        if (list == nullptr) {
            continue;
        }
        EXPECT_EQ(value, list->currentText().toStdString()) << control.member;
        lists += list->currentText().isEmpty() ? 0 : 1;
        if (QLineEdit* field = list->lineEdit(); field != nullptr) {
            EXPECT_EQ(NamedBy(field), name) << control.member << "'s edit field";
        }
    }
    return lists;
}

TEST_F(ScreenReaderPanel, ListsAndButtonsKeepTheirNamesThroughOpenAndGetAll) {
    ExpectNamedByWhatTheyActOn(Dlg(), "before Open");
    Connect();
    EXPECT_GE(ExpectNamedByWhatTheyActOn(Dlg(), "after Open"), 1) << "the port box shows COM1";
    Click(id::kGetAll);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    // The port box and the lists of the PWM layout, each showing the controller's value.
    EXPECT_GE(ExpectNamedByWhatTheyActOn(Dlg(), "after Get All"), 8);

    // The values the lists show now are told as their values, under the setting's name.
    for (const auto& [list, name] :
         {std::pair{id::kIgnitionInput, "Ignition Input"},
          std::pair{id::kInputSelection, "Input Selection"}, std::pair{id::kPort, "Port Number"}}) {
        QWidget* widget = Dlg().Control(list);
        const std::string shown = qobject_cast<QComboBox*>(widget)->currentText().toStdString();
        EXPECT_FALSE(shown.empty()) << name << " shows a value";
        EXPECT_EQ(NamedBy(widget), name);
        EXPECT_EQ(Spoken(widget, QAccessible::Value), shown);
    }
}

}  // namespace
}  // namespace fancfg::panel::testing
