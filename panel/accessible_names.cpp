#include "panel/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/control_ids.h"
#include "panel_core/accessible_names.h"
#include "platform/accessible_text.h"
#include "platform/dialog.h"

namespace fancfg::panel {
namespace {

// The texts on the panel that label rows ("Port Number:" labels the port box), read once: the
// panel has some seventy texts and every row looks for its label.
class RowLabels {
  public:
    // Stores each label's text with its whitespace simplified and one closing colon cut off, so
    // "Port Number:" is kept as "Port Number". The label pointers are borrowed from the panel, so
    // this object must not outlive those labels; here it lasts for a single call.
    explicit RowLabels(const platform::Dialog& panel) {
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            QString text = label->text().simplified();
            if (text.endsWith(QLatin1Char(':'))) {
                text.chop(1);
            }
            labels_.push_back({std::move(text), label});
        }
    }

    // Compares whole texts, case included, after giving `name` the same whitespace clean-up as the
    // stored ones. If two labels share a text, the first one collected wins; null means that none
    // matches.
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
    QWidget* widget = panel.Control(control);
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
    for (const panel_core::AccessibleName& name : panel_core::AccessibleNames()) {
        Name(panel, labels, name.control, name.name, name.description);
    }
}

}  // namespace fancfg::panel
