// What a screen reader is told of the panel's controls on Win32, read back as one reads it:
// each control's accessible object (AccessibleObjectFromWindow) and its name and description.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panel_core/accessible_names.h"
#include "panel_core/control_ids.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"

namespace fancfg::win32_view::test {
namespace {

namespace id = panel::id;

// Picks the property Spoken asks for; whatever is neither Name nor Description ends in
// get_accValue.
enum class Told { Name, Description, Value };

// What the control's accessible object tells of itself; "(none)" when it has no object.
std::string Spoken(HWND control, Told what) {
    // OBJID_CLIENT asks for the object of the control itself, not of the window frame around it,
    // and the interface id must match the pointer type that is filled in.
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                            __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return "(none)";
    }
    // CHILDID_SELF in a VT_I4 variant means the object as a whole, not one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT got = what == Told::Name          ? object->get_accName(self, &text)
                        : what == Told::Description ? object->get_accDescription(self, &text)
                                                    : object->get_accValue(self, &text);
    // The text belongs to the caller, not to the object, so it outlives this release; it is freed
    // below once `told` holds its own copy.
    object->Release();
    // S_FALSE, the answer for a property without text, is also a success code, so only S_OK
    // counts. An object without the text thus gives "", while "(none)" means there was no object.
    std::string told = got == S_OK && text != nullptr ? win32::Narrow(text) : std::string();
    ::SysFreeString(text);
    return told;
}

class ScreenReaderTest : public ::testing::Test {
  protected:
    // Searches the table row by row. An id that is not in it fails the test without stopping it,
    // and GroupBox is returned only because the function needs a value.
    panel_core::ControlKind KindOf(int control) const {
        for (const panel_core::ControlSpec& entry : panel.Template().controls) {
            if (entry.id == control) {
                return entry.kind;
            }
        }
        ADD_FAILURE() << control << " is not in the template";
        return panel_core::ControlKind::GroupBox;
    }

    RecordingPanel panel;
};

TEST_F(ScreenReaderTest, EveryNamedControlTellsTheCoresNameAndDescription) {
    // Holds the names heard so far: insert reports false for a name already there, so two controls
    // a listener could not tell apart fail the test.
    std::set<std::string> told;
    for (const panel_core::AccessibleName& name : panel_core::AccessibleNames()) {
        const HWND control = panel.Control(name.control);
        ASSERT_NE(control, nullptr) << name.name;
        const std::string spoken = Spoken(control, Told::Name);
        // The expected name is worked out by the core from the control's kind and the text it
        // shows at this moment, so the check also holds for controls whose name includes their
        // text.
        EXPECT_EQ(spoken,
                  panel_core::SpokenName(name.name, panel_core::NameTellsOf(KindOf(name.control)),
                                         win32::Narrow(TextOf(control))))
            << name.name;
        EXPECT_EQ(Spoken(control, Told::Description), name.description) << name.name;
        EXPECT_TRUE(told.insert(spoken).second) << spoken << " is told of two controls";
    }
}

TEST_F(ScreenReaderTest, ControlsAreNamedByTheirRowNotByTheirCaption) {
    // This control shows just "Verify", which says nothing of what is verified once it is heard
    // away from its row.
    EXPECT_EQ(Spoken(panel.Control(id::kVerifyIgnitionInput), Told::Name), "Verify Ignition Input");
    EXPECT_EQ(Spoken(panel.Control(id::kIgnitionInput), Told::Name), "Ignition Input");
    EXPECT_EQ(Spoken(panel.Control(id::kPwmInputInverted), Told::Name), "PWM Input Inverted");
    EXPECT_EQ(Spoken(panel.Control(id::kMotorSpeed), Told::Name), "Motor Speed");
    EXPECT_EQ(Spoken(panel.Control(id::kPort), Told::Name), "Port Number");
    // What the controls show is left as it was.
    EXPECT_EQ(TextOf(panel.Control(id::kVerifyIgnitionInput)), L"Verify");
    EXPECT_EQ(TextOf(panel.Control(id::kPwmInputInverted)), L"Inverted");
}

TEST_F(ScreenReaderTest, AResultTellsItsValueAndOpenWhatAPressDoesNow) {
    panel.SetText(id::kIgnitionInputResult, "Disabled");
    EXPECT_EQ(Spoken(panel.Control(id::kIgnitionInputResult), Told::Name),
              "Ignition Input result: Disabled");
    // A result of blanks only counts as no value, so the colon goes as well: "Ignition Input
    // result", not "Ignition Input result: ".
    panel.SetText(id::kIgnitionInputResult, "       ");
    EXPECT_EQ(Spoken(panel.Control(id::kIgnitionInputResult), Told::Name), "Ignition Input result");
    EXPECT_EQ(Spoken(panel.Control(id::kOpen), Told::Name), "Open Port");
    // Only the caption changes here; the name must follow it from "Open Port" to "Close Port" the
    // next time it is asked for.
    panel.SetText(id::kOpen, "Close");
    EXPECT_EQ(Spoken(panel.Control(id::kOpen), Told::Name), "Close Port");
}

TEST_F(ScreenReaderTest, AListIsNamedByItsSettingAndTellsItsItemAsItsValue) {
    // An item has to be selected first, and it must not be empty: Spoken also gives "" for a
    // missing value, so an empty item would match a list that tells nothing.
    panel.SelectIndex(id::kIgnitionInput, 0);
    const std::string item = panel.ItemText(id::kIgnitionInput, 0);
    ASSERT_FALSE(item.empty());
    EXPECT_EQ(Spoken(panel.Control(id::kIgnitionInput), Told::Name), "Ignition Input");
    EXPECT_EQ(Spoken(panel.Control(id::kIgnitionInput), Told::Value), item);
    // The port box's edit field, which takes the keys, is named with its box.
    COMBOBOXINFO parts{};
    // GetComboBoxInfo fails unless the structure's size is filled in beforehand. The edit field it
    // returns is a window of its own with its own accessible object, so it is asked separately
    // from the box.
    parts.cbSize = sizeof parts;
    ASSERT_NE(::GetComboBoxInfo(panel.Control(id::kPort), &parts), FALSE);
    ASSERT_NE(parts.hwndItem, nullptr);
    EXPECT_EQ(Spoken(parts.hwndItem, Told::Name), "Port Number");
}

TEST_F(ScreenReaderTest, FramesAndLabelsKeepTheNameTheirOwnTextGives) {
    int frames = 0;
    const auto& controls = panel.Template().controls;
    for (std::size_t row = 0; row < controls.size(); ++row) {
        const panel_core::ControlSpec& control = controls[row];
        // A left-aligned text counts as a label only without an id; one with an id is skipped
        // here.
        const bool framesOrLabels =
            control.kind == panel_core::ControlKind::GroupBox ||
            (control.kind == panel_core::ControlKind::TextLeft && control.id == panel_core::kNoId);
        if (!framesOrLabels || control.caption.empty()) {
            continue;
        }
        // Found by row, since labels share kNoId and cannot be looked up by id.
        EXPECT_EQ(Spoken(panel.ControlAt(row), Told::Name), std::string(control.caption))
            << control.member;
        frames += control.kind == panel_core::ControlKind::GroupBox ? 1 : 0;
    }
    // Without this the test would also pass if the loop had skipped every frame.
    EXPECT_GT(frames, 0);
}

}  // namespace
}  // namespace fancfg::win32_view::test
