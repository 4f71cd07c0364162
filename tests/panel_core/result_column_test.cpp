// What blanking the "->" column clears and what it keeps.

#include "panel_core/result_column.h"

#include <gtest/gtest.h>

#include <vector>

#include "panel_core/control_ids.h"
#include "panel_core/parameter_bindings.h"
#include "tests/panel_core/bound_controls.h"
#include "tests/panel_core/fake_view.h"

namespace fancfg::panel_core {
namespace {

using protocol::RecordByte;
using testing::BoundControls;
using testing::FakeView;

// Fills each result and selector with one marker text, blanks the result column with two record
// bytes named as kept, and reads everything back. The marker tells a control that was cleared from
// one left alone.
constexpr std::string_view kSaid = "said";

std::vector<int> ControlsWithTheFirmwareText() {
    std::vector<int> ids = BoundControls();
    ids.push_back(panel::id::kFirmwareVersion);
    return ids;
}

TEST(ResultColumn, BlanksEveryResultButTheKeptOnesAndTheFirmwareVersion) {
    FakeView view{ControlsWithTheFirmwareText()};
    for (const ParameterBinding& row : kBindings) {
        view.SetText(row.result, kSaid);
        // The selectors carry the marker too, so a blanking that reached beyond the results would
        // show.
        view.SetText(row.selector, kSaid);
    }
    view.SetText(panel::id::kFirmwareVersion, kSaid);

    BlankResultColumn(view, {RecordByte::OverrideInput, RecordByte::PwmInputInverted});

    for (const ParameterBinding& row : kBindings) {
        const bool kept =
            row.byte == RecordByte::OverrideInput || row.byte == RecordByte::PwmInputInverted;
        EXPECT_EQ(view.GetText(row.result), kept ? kSaid : kResultBlank) << row.label;
        EXPECT_EQ(view.GetText(row.selector), kSaid) << row.label;
    }
    // The firmware version has no row in kBindings, so the loop above does not cover it and it
    // needs its own check.
    EXPECT_EQ(view.GetText(panel::id::kFirmwareVersion), kResultBlank);
}

}  // namespace
}  // namespace fancfg::panel_core
