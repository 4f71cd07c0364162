#include "panel/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/control_ids.h"
#include "panel_core/parameter_bindings.h"
#include "platform/accessible_text.h"
#include "platform/dialog.h"

namespace fancfg::panel {
namespace {

// A row of the panel: its label and its controls (kNone where the row has none).
struct Row {
    std::string_view name;
    int selector;
    int set;
    int verify;
    int result;
};

constexpr int kNone = panel_core::kNoId;
static_assert(kNone == panel_core::kNoControl);

// The parameters' rows, and the Desired Pressure row that no parameter of the record stands for.
constexpr std::array<Row, panel_core::kBindings.size() + 1> RowsOfThePanel() {
    std::array<Row, panel_core::kBindings.size() + 1> rows{};
    std::size_t k = 0;
    for (const panel_core::ParameterBinding& binding : panel_core::kBindings) {
        rows[k++] = {binding.label, binding.selector, binding.set, binding.verify, binding.result};
    }
    rows[k] = {"Desired Pressure", id::kDesiredPressure, id::kSetDesiredPressure,
               id::kVerifyDesiredPressure, id::kDesiredPressureResult};
    return rows;
}
constexpr auto kRows = RowsOfThePanel();

// The controls outside the parameter rows. The Open button's name takes its caption, "Open" or
// "Close", whichever it does now, and says what it acts on: "Open File" sits beside it. Texts
// that name themselves (labels, group titles) are left as they are.
struct Single {
    int control;
    std::string_view name;
    std::string_view description;
};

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

// The texts on the panel that label rows ("Port Number:" labels the port box), read once: the
// panel has some seventy texts and every row looks for its label.
class RowLabels {
  public:
    explicit RowLabels(const platform::Dialog& panel) {
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            QString text = label->text().simplified();
            if (text.endsWith(QLatin1Char(':'))) {
                text.chop(1);
            }
            labels_.push_back({std::move(text), label});
        }
    }

    QLabel* Find(std::string_view name) const {
        const QString wanted =
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).simplified();
        for (const auto& [text, label] : labels_) {
            if (text == wanted) {
                return label;
            }
        }
        return nullptr;
    }

  private:
    std::vector<std::pair<QString, QLabel*>> labels_;
};

void Name(platform::Dialog& panel, const RowLabels& labels, int control, const std::string& name,
          const std::string& description) {
    QWidget* widget = control != kNone ? panel.Control(control) : nullptr;
    if (widget == nullptr) {
        return;
    }
    platform::SetAccessibleLabel(*widget, name, description);
    // On Linux a list's accessible name is its value, and its name comes from the text that
    // labels it; the row's label becomes its buddy (no mnemonic: nothing visible changes).
    if (qobject_cast<QComboBox*>(widget) == nullptr) {
        return;
    }
    if (QLabel* label = labels.Find(name); label != nullptr && label->buddy() == nullptr) {
        label->setBuddy(widget);
    }
}

}  // namespace

void NameControlsForScreenReaders(platform::Dialog& panel) {
    const RowLabels labels(panel);
    for (const Row& row : kRows) {
        const std::string name(row.name);
        Name(panel, labels, row.selector, name,
             name + ": a change is sent to the controller at once.");
        Name(panel, labels, row.set, "Set " + name, "Sends " + name + " to the controller.");
        Name(panel, labels, row.verify, "Verify " + name,
             "Reads " + name + " back from the controller into " + name + " result.");
        Name(panel, labels, row.result, name + " result",
             name + " as the controller last reported it.");
    }
    for (const Single& single : kSingles) {
        Name(panel, labels, single.control, std::string(single.name),
             std::string(single.description));
    }
}

}  // namespace fancfg::panel
