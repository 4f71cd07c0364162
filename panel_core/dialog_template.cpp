/*
 * Builds the panel's dialog as one constant table and hands out the same table on each call. The
 * value lists of the protocol are viewed as spans, the spans go into the rows made by
 * MakeControls, and PanelTemplate wraps the rows in a DialogSpec with the caption and size. Texts
 * and items are held as views from end to end, so whatever they point into must live as long as
 * the table does. That is why the threshold texts, which are built at run time, and the rows
 * themselves are function-local statics, created in the order in which they depend on each other.
 */
#include "panel_core/dialog_template.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "panel_core/control_ids.h"
#include "panel_core/application_title.h"
#include "protocol/value_lists.h"

namespace fancfg::panel_core {
namespace {

using Items = std::span<const std::string_view>;
using enum ControlKind;
using enum Widening;

namespace id = panel::id;

// Many rows share this id, so it can't serve to find a control. Use it only for captions, arrows,
// frames and the picture, which keep the text and state given in their row; a control that the
// core must enable, fill or read needs an id of its own.
constexpr int kNone = kNoId;
// The shown and enabled flags are neighbouring bools in a row, so swapping them would still
// compile. The named constants make the order visible: shown comes first, then enabled.
constexpr bool kShown = true;
// A hidden control is still a row with an id, and it counts towards the total checked below. The
// Set button beside each single setting and the "<-" arrows are hidden, while Set All is shown.
// ControlView has calls to enable a control but none to show it, so enabling a hidden Set button
// does not bring it into sight.
constexpr bool kHidden = false;
constexpr bool kEnabled = true;
// Of the shown lists, buttons, check boxes and the trackbar, only the port box and Open start
// enabled. The others start with this value and stay greyed until EnableControl is called for
// them, so a new control that works on the controller should start the same way.
constexpr bool kDisabled = false;

// Wide enough for a device path, not only "COM22": it reaches to just before the firmware
// version label, over the hidden baud-rate controls.
constexpr int kPortBoxWidth = 186;

// The threshold lists as the template holds them ("80  degrees" with two blanks; the full-speed
// list from 155), kept alive for the table's views.
struct TemplateThresholdItems {
    // These strings own the characters. They are declared before the views because members are
    // initialised in declaration order, and the views below are built from strings that must
    // already exist.
    std::vector<std::string> startTexts = protocol::TemplateStartThresholdItems();
    std::vector<std::string> fullSpeedTexts = protocol::TemplateFullSpeedThresholdItems();
    // A row needs a span of string_view, and a vector of strings can't be read as one, hence this
    // second vector. Each view points into a string above, so those strings must not be changed,
    // added to or removed afterwards. A copy of the struct would have views that still point into
    // the strings of the object it was copied from, so it is passed by reference.
    std::vector<std::string_view> start{startTexts.begin(), startTexts.end()};
    // Built from fullSpeedTexts in the same way, one view for each string and in the same order,
    // so an index names the same item in both vectors.
    std::vector<std::string_view> fullSpeed{fullSpeedTexts.begin(), fullSpeedTexts.end()};
};

// Returns an array whose length is deduced from the rows, so adding a row changes the type that
// the check below measures. Most settings share columns: list at x 312, Set at 410, Verify at 480,
// "->" at 534 and result at 546. A Verify button 50 wide thus ends at 530, and a result box 64
// wide at 610, inside the frame that ends at 618. Controls that start at x 297 or beyond use
// Moves; those further left use Stays, or Stretches for the wide frames. Keep to this split, or
// neighbours drift apart or overlap when the dialog widens.
auto MakeControls(const TemplateThresholdItems& thresholds) {
    // This and the spans below copy nothing: each is a pointer and a length over a list defined
    // elsewhere. The spans themselves may end with this function, since a row takes its own copy
    // of the pointer and length, but the lists behind them must live on.
    const Items ignition{protocol::kIgnitionInputItems};
    const Items inputSelection{protocol::kInputSelectionItems};
    const Items analog{protocol::kAnalogSelectionLongItems};
    // Fills the frequency list only. The inverted setting, placed between this list and the CAN
    // list on the dialog, is a check box and takes no items. The port and baud rate boxes get
    // empty items too, so their lists start empty.
    const Items pwmInput{protocol::kPwmInputFrequencyItems};
    const Items can{protocol::kCanInputItems};
    // This setting's rows are not together: its Verify button stands well before its list in the
    // table. Since table order is tab order, moving rows to group them would also change the order
    // in which the Tab key visits them.
    const Items overrideInput{protocol::kOverrideInputItems};
    // This list and those below it belong to the Output Configuration frame, which covers y 277 to
    // 394; the lists above belong to Input Configuration, from 121 to 275. A row moved past either
    // edge would appear under the wrong heading.
    const Items startRunTime{protocol::kStartRunTimeItems};
    const Items pwmOutput{protocol::kPwmOutputFrequencyItems};
    // The controls of this setting sit one unit to the left of the usual columns: list at 311,
    // Verify at 479 and result at 545. Its list and both buttons have an empty member name, so
    // code that looks controls up by member can't find them and must go by id.
    const Items desiredPressure{protocol::kDesiredPressureItems};
    // Unlike the spans above, this one points into the argument's vector. The rows returned are
    // therefore valid only while that object lives and its vectors keep their size; a temporary
    // passed here would leave the threshold rows with dangling items.
    const Items startThreshold{thresholds.start};
    const Items fullSpeedThreshold{thresholds.fullSpeed};

    // clang-format off
    return std::to_array<ControlSpec>({
        // id, kind, caption, items, x, y, cx, cy, shown, enabled, on widening, member
        {kNone, Picture, "", {}, 50, 2, 400, 53, kShown, kEnabled, Stays, ""},
        {id::kPort, EditableDropDown, "", {}, 104, 65, kPortBoxWidth, 55, kShown, kEnabled, Stays, "m_cboPort"},
        {id::kBaudRate, EditableDropDown, "", {}, 206, 65, 48, 55, kHidden, kEnabled, Stays, "m_cboBaudRate"},
        {id::kOpen, PushButton, "Open", {}, 479, 64, 50, 14, kShown, kEnabled, Moves, "m_btnOpen"},
        {id::kIgnitionInput, DropDownList, "", ignition, 312, 134, 76, 32, kShown, kDisabled, Moves, "m_cboIgnitionInput"},
        {id::kSetIgnitionInput, PushButton, "Set", {}, 410, 133, 50, 14, kHidden, kDisabled, Moves, "m_btnSetIgnitionInput"},
        {id::kVerifyIgnitionInput, PushButton, "Verify", {}, 480, 133, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyIgnitionInput"},
        {id::kGetFirmwareVersion, PushButton, "Get", {}, 354, 65, 50, 14, kShown, kDisabled, Moves, "m_btnGetFirmwareVersion"},
        {id::kAuxRelayOn, PushButton, "On", {}, 97, 412, 50, 14, kShown, kDisabled, Stays, "m_btnAuxRelayOn"},
        {id::kAuxRelayOff, PushButton, "Off", {}, 156, 412, 50, 14, kShown, kDisabled, Stays, "m_btnAuxRelayOff"},
        {id::kUseSensor, AutoCheckBox, "Use Sensor", {}, 453, 422, 47, 10, kShown, kDisabled, Moves, "m_chkUseSensor"},
        {id::kMotorSpeed, Trackbar, "", {}, 517, 416, 50, 27, kShown, kDisabled, Moves, "m_sldMotorSpeed"},
        {kNone, TextLeft, "Port Number:", {}, 58, 67, 44, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "Baud Rate:", {}, 165, 67, 37, 8, kHidden, kEnabled, Stays, ""},
        {kNone, GroupBox, "", {}, 50, 57, 568, 25, kShown, kEnabled, Stretches, ""},
        {id::kStatus, TextLeft, "", {}, 12, 458, 310, 8, kShown, kEnabled, Stays, "m_txtStatus"},
        {id::kFirmwareVersion, TextCentredBordered, "", {}, 420, 67, 28, 11, kShown, kEnabled, Moves, "m_txtFirmwareVersion"},
        {id::kVersion, TextLeft, "Version", {}, 596, 37, 21, 8, kShown, kEnabled, Moves, "m_txtVersion"},
        {kNone, GroupBox, "Input Configuration", {}, 50, 121, 568, 154, kShown, kEnabled, Stretches, ""},
        {kNone, TextLeft, "Aux Relay", {}, 57, 414, 36, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeftNoWrap, "Ignition Input", {}, 61, 133, 66, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 135, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kIgnitionInputResult, TextCentredBordered, "", {}, 546, 135, 64, 11, kShown, kEnabled, Moves, "m_txtIgnitionInputResult"},
        {kNone, TextLeft, "<-", {}, 396, 135, 13, 11, kHidden, kEnabled, Moves, ""},
        {id::kMotorSpeedGroup, GroupBox, "Motor Speed", {}, 359, 407, 248, 41, kShown, kDisabled, Moves, "m_grpMotorSpeed"},
        {id::kMotorSpeedText, TextLeft, "", {}, 366, 361, 54, 8, kHidden, kEnabled, Moves, "m_txtMotorSpeed"},
        {id::kStartRunTime, DropDownList, "", startRunTime, 312, 289, 78, 49, kShown, kDisabled, Moves, "m_cboStartRunTime"},
        {id::kSetStartRunTime, PushButton, "Set", {}, 410, 288, 50, 14, kHidden, kDisabled, Moves, "m_btnSetStartRunTime"},
        {id::kVerifyStartRunTime, PushButton, "Verify", {}, 480, 288, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyStartRunTime"},
        {kNone, TextLeft, "Motor Start Run Time", {}, 61, 291, 98, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 289, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kStartRunTimeResult, TextCentredBordered, "", {}, 546, 289, 64, 11, kShown, kEnabled, Moves, "m_txtStartRunTimeResult"},
        {kNone, TextLeft, "<-", {}, 396, 289, 13, 11, kHidden, kEnabled, Moves, ""},
        {id::kFullSpeedThreshold, DropDownList, "", fullSpeedThreshold, 312, 331, 79, 55, kShown, kDisabled, Moves, "m_cboFullSpeedThreshold"},
        {id::kSetFullSpeedThreshold, PushButton, "Set", {}, 410, 329, 50, 14, kHidden, kDisabled, Moves, "m_btnSetFullSpeedThreshold"},
        {id::kVerifyFullSpeedThreshold, PushButton, "Verify", {}, 480, 329, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyFullSpeedThreshold"},
        {kNone, TextLeft, "Motor Start (50% Speed)", {}, 61, 312, 92, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 533, 331, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kFullSpeedThresholdResult, TextCentredBordered, "", {}, 546, 331, 64, 11, kShown, kEnabled, Moves, "m_txtFullSpeedThresholdResult"},
        {kNone, TextLeft, "<-", {}, 396, 332, 13, 11, kHidden, kEnabled, Moves, ""},
        {kNone, TextLeft, "Override Input", {}, 61, 251, 92, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 535, 250, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kOverrideInputResult, TextCentredBordered, "", {}, 547, 250, 63, 11, kShown, kEnabled, Moves, "m_txtOverrideInputResult"},
        {id::kSliderHint, TextLeft, "Uncheck to use slider  --->", {}, 364, 422, 87, 12, kShown, kDisabled, Moves, "m_txtSliderHint"},
        {id::kPwmInputInverted, AutoCheckBox, "Inverted", {}, 314, 214, 66, 10, kShown, kDisabled, Moves, "m_chkPwmInputInverted"},
        {kNone, TextLeft, "PWM Input Inverted", {}, 72, 214, 92, 8, kShown, kEnabled, Stays, ""},
        {id::kVerifyPwmInputInverted, PushButton, "Verify", {}, 480, 212, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyPwmInputInverted"},
        {kNone, TextLeft, "->", {}, 534, 213, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kPwmInputInvertedResult, TextCentredBordered, "", {}, 547, 213, 63, 11, kShown, kEnabled, Moves, "m_txtPwmInputInvertedResult"},
        {kNone, GroupBox, "Output Configuration", {}, 50, 277, 568, 117, kShown, kEnabled, Stretches, ""},
        {kNone, TextLeft, "* Enabled = motor does not run when ignition is OFF *", {}, 112, 134, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* Disabled = motor runs regardless of ignition state *", {}, 112, 143, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kInputSelection, DropDownList, "", inputSelection, 312, 154, 76, 55, kShown, kDisabled, Moves, "m_cboInputSelection"},
        {id::kSetInputSelection, PushButton, "Set", {}, 410, 153, 50, 14, kHidden, kDisabled, Moves, "m_btnSetInputSelection"},
        {id::kVerifyInputSelection, PushButton, "Verify", {}, 480, 153, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyInputSelection"},
        {kNone, TextLeft, "Input Selection", {}, 61, 154, 66, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 155, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kInputSelectionResult, TextCentredBordered, "", {}, 546, 155, 64, 11, kShown, kEnabled, Moves, "m_txtInputSelectionResult"},
        {kNone, TextLeft, "<-", {}, 396, 155, 13, 11, kHidden, kEnabled, Moves, ""},
        {kNone, TextLeft, "* What input is being used? *", {}, 112, 155, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kAnalogSelection, DropDownList, "", analog, 312, 174, 75, 55, kShown, kDisabled, Moves, "m_cboAnalogSelection"},
        {id::kSetAnalogSelection, PushButton, "Set", {}, 410, 173, 50, 14, kHidden, kDisabled, Moves, "m_btnSetAnalogSelection"},
        {id::kVerifyAnalogSelection, PushButton, "Verify", {}, 480, 173, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyAnalogSelection"},
        {kNone, TextLeft, "Analog Selection", {}, 72, 174, 66, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 174, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kAnalogSelectionResult, TextCentredBordered, "", {}, 546, 174, 64, 11, kShown, kEnabled, Moves, "m_txtAnalogSelectionResult"},
        {kNone, TextLeft, "<-", {}, 396, 174, 13, 11, kHidden, kEnabled, Moves, ""},
        {kNone, TextLeft, "* Analog sensor voltage range *", {}, 130, 174, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kPwmInputFrequency, DropDownList, "", pwmInput, 312, 193, 76, 55, kShown, kDisabled, Moves, "m_cboPwmInputFrequency"},
        {id::kSetPwmInputFrequency, PushButton, "Set", {}, 410, 192, 50, 14, kHidden, kDisabled, Moves, "m_btnSetPwmInputFrequency"},
        {id::kVerifyPwmInputFrequency, PushButton, "Verify", {}, 480, 192, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyPwmInputFrequency"},
        {kNone, TextLeft, "PWM Input Frequency", {}, 72, 194, 130, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 194, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kPwmInputFrequencyResult, TextCentredBordered, "", {}, 546, 194, 64, 11, kShown, kEnabled, Moves, "m_txtPwmInputFrequencyResult"},
        {kNone, TextLeft, "<-", {}, 396, 194, 13, 11, kHidden, kEnabled, Moves, ""},
        {kNone, TextLeft, "* At what frequency is the PWM input? *", {}, 148, 194, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kCanInput, DropDownList, "", can, 312, 231, 76, 55, kShown, kDisabled, Moves, "m_cboCanInput"},
        {id::kSetCanInput, PushButton, "Set", {}, 410, 230, 50, 14, kHidden, kDisabled, Moves, "m_btnSetCanInput"},
        {id::kVerifyCanInput, PushButton, "Verify", {}, 480, 230, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyCanInput"},
        {kNone, TextLeft, "CAN Input", {}, 71, 233, 66, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 232, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kCanInputResult, TextCentredBordered, "", {}, 546, 232, 64, 11, kShown, kEnabled, Moves, "m_txtCanInputResult"},
        {kNone, TextLeft, "<-", {}, 396, 232, 13, 11, kHidden, kEnabled, Moves, ""},
        {kNone, TextLeft, "* What CAN is being used? *", {}, 110, 233, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kStartThreshold, DropDownList, "", startThreshold, 312, 310, 79, 55, kShown, kDisabled, Moves, "m_cboStartThreshold"},
        {id::kSetStartThreshold, PushButton, "Set", {}, 410, 309, 50, 14, kHidden, kDisabled, Moves, "m_btnSetStartThreshold"},
        {id::kVerifyStartThreshold, PushButton, "Verify", {}, 480, 309, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyStartThreshold"},
        {kNone, TextLeft, "->", {}, 534, 310, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kStartThresholdResult, TextCentredBordered, "", {}, 546, 310, 64, 11, kShown, kEnabled, Moves, "m_txtStartThresholdResult"},
        {kNone, TextLeft, "<-", {}, 396, 310, 13, 11, kHidden, kEnabled, Moves, ""},
        {id::kPwmOutputFrequency, DropDownList, "", pwmOutput, 312, 356, 80, 55, kShown, kDisabled, Moves, "m_cboPwmOutputFrequency"},
        {id::kSetPwmOutputFrequency, PushButton, "Set", {}, 410, 355, 50, 14, kHidden, kDisabled, Moves, "m_btnSetPwmOutputFrequency"},
        {id::kVerifyPwmOutputFrequency, PushButton, "Verify", {}, 480, 355, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyPwmOutputFrequency"},
        {kNone, TextLeft, "PWM Output  Frequency", {}, 61, 358, 92, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 534, 357, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kPwmOutputFrequencyResult, TextCentredBordered, "", {}, 546, 357, 64, 11, kShown, kEnabled, Moves, "m_txtPwmOutputFrequencyResult"},
        {kNone, TextLeft, "<-", {}, 396, 358, 13, 11, kHidden, kEnabled, Moves, ""},
        {id::kVerifyOverrideInput, PushButton, "Verify", {}, 480, 248, 50, 14, kShown, kDisabled, Moves, "m_btnVerifyOverrideInput"},
        {kNone, TextLeft, "* When the motor is started initially it runs at 100% *", {}, 135, 291, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* Sets how long the motor runs at 100%*", {}, 135, 300, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* Motor starts at 50% *", {}, 148, 312, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* When should the motor turn on? *", {}, 148, 321, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "Motor 100% Speed", {}, 61, 332, 92, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* Motor starts at 100% *", {}, 137, 344, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "* When should the motor turn on? *", {}, 135, 333, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "*What is the output frequency? *", {}, 146, 358, 182, 8, kShown, kEnabled, Stays, ""},
        {kNone, GroupBox, "Testing", {}, 50, 397, 568, 58, kShown, kEnabled, Stretches, ""},
        {kNone, GroupBox, "Configuration", {}, 50, 82, 569, 37, kShown, kEnabled, Stretches, ""},
        {id::kOpenFile, PushButton, "Open File", {}, 75, 98, 50, 14, kShown, kDisabled, Stays, "m_btnOpenFile"},
        {id::kSaveAsFile, PushButton, "Save As File", {}, 137, 98, 50, 14, kShown, kDisabled, Stays, "m_btnSaveAsFile"},
        {kNone, TextLeft, "* When triggered motor runs at 100%*", {}, 112, 253, 182, 8, kShown, kEnabled, Stays, ""},
        {id::kOverrideInput, DropDownList, "", overrideInput, 312, 249, 75, 55, kShown, kDisabled, Moves, "m_cboOverrideInput"},
        {id::kSetAll, PushButton, "Set All", {}, 557, 97, 50, 14, kShown, kDisabled, Moves, "m_btnSetAll"},
        {id::kGetAll, PushButton, "Get All", {}, 333, 99, 50, 14, kShown, kDisabled, Moves, "m_btnGetAll"},
        {id::kFirmwareVersionLabel, TextLeft, "Firmware Version", {}, 297, 68, 56, 8, kShown, kEnabled, Moves, "m_txtFirmwareVersionLabel"},
        {id::kDesiredPressure, DropDownList, "", desiredPressure, 311, 377, 80, 55, kShown, kDisabled, Moves, ""},
        {id::kSetDesiredPressure, PushButton, "Set", {}, 409, 377, 50, 14, kHidden, kDisabled, Moves, ""},
        {id::kVerifyDesiredPressure, PushButton, "Verify", {}, 479, 377, 50, 14, kShown, kDisabled, Moves, ""},
        {kNone, TextLeft, "Desired Pressure", {}, 61, 380, 92, 8, kShown, kEnabled, Stays, ""},
        {kNone, TextLeft, "->", {}, 533, 379, 10, 11, kShown, kEnabled, Moves, ""},
        {id::kDesiredPressureResult, TextCentredBordered, "", {}, 545, 379, 64, 11, kShown, kEnabled, Moves, "m_txtDesiredPressureResult"},
        {kNone, TextLeft, "*??????? *", {}, 145, 380, 182, 8, kShown, kEnabled, Stays, ""},
    });
    // clang-format on
}

// A row's controls added to the bindings and not to the table, or the other way round, do not
// build.
static_assert(std::tuple_size_v<decltype(MakeControls(std::declval<const TemplateThresholdItems&>()))> ==
                  kPanelControlCount,
              "the template holds each row's controls and those beside the rows");

}  // namespace

// Each call returns a reference to the same object, so callers may keep it, and the views inside
// it, until the program's statics are destroyed. The table is built on the first call; if threads
// make that call together, the language lets one build it while the others wait.
const DialogSpec& PanelTemplate() {
    // Must come before the rows, which view its strings. Statics are destroyed in reverse order of
    // construction, so the rows also go before the texts they point to. If an allocation throws
    // here, nothing counts as initialised and the next call tries again.
    static const TemplateThresholdItems thresholds;
    // Static as well, because DialogSpec holds only a span of the rows: a plain local array would
    // be gone when the function returns.
    static const auto controls = MakeControls(thresholds);
    // Width and height are in dialog units, like the rows. The widest frame ends at 50 + 569 =
    // 619, and the status line at the bottom ends at 458 + 8 = 466, so both fit within 666 by 489.
    // A control added to the right of or below these must stay within that size, or the size must
    // grow with it.
    static const DialogSpec panelTemplate{kApplicationTitle, 666, 489,
                                                    controls};
    return panelTemplate;
}

}  // namespace fancfg::panel_core
