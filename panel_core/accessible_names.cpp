/*
 * Gives the panel's controls a name and a description in words, and combines the name with the
 * text a control shows at the moment. The entries are generated once, from the parameter bindings
 * and a table of single controls, and then looked up by control id. For the spoken form, the kind
 * of a control is first turned into a NameTells, which decides whether its text is appended to the
 * name, put in place of "%1", or ignored.
 */
#include "panel_core/accessible_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "panel_core/control_ids.h"
#include "panel_core/parameter_bindings.h"

namespace fancfg::panel_core {
namespace {

namespace id = panel::id;

// A row of the panel: its label and its controls (kNoId where the row has none).
struct Row {
    std::string_view name;
    int selector;
    int set;
    int verify;
    int result;
};
// The bindings' ids are copied into Row unchanged, while MakeNames skips a control by comparing
// with kNoId. If the two constants differed, absent controls would get entries.
static_assert(kNoId == kNoControl);

// The parameters' rows, and the Desired Pressure row that no parameter of the record stands for.
constexpr std::array<Row, kBindings.size() + 1> RowsOfThePanel() {
    // Sized from kBindings, so a new binding gets its row by itself; the extra element is the
    // Desired Pressure row, written after the loop at the index k has reached.
    std::array<Row, kBindings.size() + 1> rows{};
    std::size_t k = 0;
    for (const ParameterBinding& binding : kBindings) {
        rows[k++] = {binding.label, binding.selector, binding.set, binding.verify, binding.result};
    }
    rows[k] = {"Desired Pressure", id::kDesiredPressure, id::kSetDesiredPressure,
               id::kVerifyDesiredPressure, id::kDesiredPressureResult};
    return rows;
}

// The controls outside the rows. The Open button's name takes its caption, "Open" or "Close",
// whichever it does now, and says what it acts on: "Open File" sits beside it.
struct Single {
    int control;
    std::string_view name;
    std::string_view description;
};

// The array takes its size from its entries. "%1" stands for the button's caption and is filled in
// by SpokenName, so the table itself keeps the placeholder.
constexpr std::array kSingles{
    Single{id::kPort, "Port Number",
           "The serial port to open: a COM name or a device path. The list offers the devices "
           "present."},
    Single{id::kBaudRate, "Baud Rate", "The line speed, fixed at 9600 baud."},
    Single{id::kOpen, "%1 Port", "Opens the chosen port, or closes the open one."},
    Single{id::kStatus, "Status", "What happened to the port last."},
    Single{id::kVersion, "Program Version", "The version of this program."},
    Single{id::kGetFirmwareVersion, "Get Firmware Version",
           "Asks the controller for its firmware version."},
    Single{id::kFirmwareVersion, "Firmware Version result",
           "The firmware version the controller reported."},
    Single{id::kOpenFile, "Open File",
           "Loads a configuration file into the panel; Set All then sends it."},
    Single{id::kSaveAsFile, "Save As File", "Saves the configuration shown to a file."},
    Single{id::kGetAll, "Get All", "Reads the whole configuration from the controller."},
    Single{id::kSetAll, "Set All", "Writes the whole configuration shown to the controller."},
    Single{id::kAuxRelayOn, "Aux Relay On", "Switches the controller's auxiliary relay on."},
    Single{id::kAuxRelayOff, "Aux Relay Off", "Switches the controller's auxiliary relay off."},
    Single{id::kUseSensor, "Use Sensor",
           "Checked: the controller sets the motor speed from its input. Cleared: the Motor "
           "Speed slider sets it."},
    Single{id::kMotorSpeed, "Motor Speed",
           "Sets the motor speed while Use Sensor is cleared; each position is sent at once."},
    Single{id::kMotorSpeedText, "Motor Speed value", "The position of the Motor Speed slider."},
};

std::vector<AccessibleName> MakeNames() {
    std::vector<AccessibleName> names;
    const auto add = [&](int control, std::string name, std::string description) {
        if (control != kNoId) {
            names.push_back({control, std::move(name), std::move(description)});
        }
    };
    // Each row yields up to four entries from one label: "Desired Pressure" also gives "Set
    // Desired Pressure", "Verify Desired Pressure" and "Desired Pressure result".
    for (const Row& row : RowsOfThePanel()) {
        const std::string name(row.name);
        add(row.selector, name, name + ": a change is sent to the controller at once.");
        add(row.set, "Set " + name, "Sends " + name + " to the controller.");
        add(row.verify, "Verify " + name,
            "Reads " + name + " back from the controller into " + name + " result.");
        add(row.result, name + " result", name + " as the controller last reported it.");
    }
    for (const Single& single : kSingles) {
        add(single.control, std::string(single.name), std::string(single.description));
    }
    return names;
}

constexpr std::string_view kSpaces = " \t\n\r\f\v";

// Returns a view into the caller's text, which must outlive it. Text that is empty or all white
// space gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) {
        return {};
    }
    // A first non-space exists here, so a last one does too. For " Open " they are at 1 and 4,
    // which gives a length of 4.
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// Trimmed, and every run of white space inside made one blank.
std::string Simplified(std::string_view text) {
    std::string simple;
    // A run of white space is only noted here and written as one blank before the next visible
    // character, so "Get \n All" becomes "Get All".
    bool blank = false;
    for (const char c : Trimmed(text)) {
        if (kSpaces.find(c) != std::string_view::npos) {
            blank = true;
            continue;
        }
        if (blank) {
            simple += ' ';
            blank = false;
        }
        simple += c;
    }
    return simple;
}

}  // namespace

std::span<const AccessibleName> AccessibleNames() {
    // Built on the first call and kept until the program ends, so the spans and pointers handed
    // out stay valid.
    static const std::vector<AccessibleName> names = MakeNames();
    return names;
}

// Null when the control has no entry, so callers must check before using the result.
const AccessibleName* AccessibleNameOf(int control) {
    const auto names = AccessibleNames();
    const auto found = std::find_if(names.begin(), names.end(), [control](const auto& name) {
        return name.control == control;
    });
    return found != names.end() ? &*found : nullptr;
}

// Decides by kind alone; kinds not listed are announced by their name without any text of their
// own.
NameTells NameTellsOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::TextLeft:
        case ControlKind::TextLeftNoWrap:
        case ControlKind::TextCentredBordered:
            return NameTells::ShownText;
        case ControlKind::PushButton:
            return NameTells::Caption;
        default:
            return NameTells::NameOnly;
    }
}

std::string SpokenName(std::string_view name, NameTells tells, std::string_view text) {
    switch (tells) {
        case NameTells::ShownText: {
            // Blank text adds nothing, not even the colon: "Status" with " Ready " gives "Status:
            // Ready", and with only spaces just "Status".
            const std::string_view shown = Trimmed(text);
            return shown.empty() ? std::string(name)
                                 : std::string(name) + ": " + std::string(shown);
        }
        case NameTells::Caption: {
            std::string spoken(name);
            const std::string caption = Simplified(text);
            // The search resumes behind the inserted caption, so a caption that itself contains
            // "%1" is not expanded again and the loop ends. "%1 Port" with the caption "Open"
            // becomes "Open Port", and the next search starts at 4.
            for (auto at = spoken.find("%1"); at != std::string::npos;
                 at = spoken.find("%1", at + caption.size())) {
                spoken.replace(at, 2, caption);
            }
            return spoken;
        }
        case NameTells::NameOnly:
            break;
    }
    return std::string(name);
}

}  // namespace fancfg::panel_core
