/*
 * Keeps, for the selector of each parameter, where its shown value comes from, and mutes the
 * control with a matching tip until that value is confirmed. Marks reach a row through Mark, which
 * records the origin and updates the look together. A reply confirms rows only if it passes
 * protocol::Proves: a whole-record reply confirms them all, a parameter reply just its own. The
 * queries read the recorded origins, not the look of the control.
 */
#include "panel/value_marks.h"

#include <string_view>

#include "panel/control_ids.h"
#include "platform/muted_look.h"
#include "protocol/parameter_table.h"
#include "protocol/reply_proof.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kTentativeTip =
    "not read from the controller yet: use Get All or Verify";
constexpr std::string_view kEarlierTip =
    "shown before this connection, not read from this controller: Set All writes it";
constexpr std::string_view kSentTip =
    "sent to the controller, not yet confirmed by its reply: use Verify";

using protocol::Parameter;

struct MarkedRow {
    int selector;
    Parameter parameter;
};

// A reply that reports a parameter confirms its row. The CAN input has no get command: only Get
// All reads it.
constexpr std::array<MarkedRow, ValueMarks::kRowCount> kRows{{
    {id::kIgnitionInput, Parameter::IgnitionInput},
    {id::kInputSelection, Parameter::InputSelection},
    {id::kAnalogSelection, Parameter::AnalogSelection},
    {id::kPwmInputFrequency, Parameter::PwmInputFrequency},
    {id::kCanInput, Parameter::CanInput},
    {id::kOverrideInput, Parameter::OverrideInput},
    {id::kPwmInputInverted, Parameter::PwmInputInverted},
    {id::kStartRunTime, Parameter::StartRunTime},
    {id::kStartThreshold, Parameter::StartThreshold},
    {id::kFullSpeedThreshold, Parameter::FullSpeedThreshold},
    {id::kPwmOutputFrequency, Parameter::PwmOutputFrequency},
}};

// Checked at compile time, so a parameter added to the protocol table without a row here stops the
// build. A row missing from kRows would be zero-filled; the selector test keeps such a filler from
// counting as the row of a parameter.
constexpr bool EveryParameterHasOneRow() {
    for (const auto& parameter : protocol::kParameters) {
        int rows = 0;
        for (const MarkedRow& row : kRows) {
            rows += row.parameter == parameter.parameter && row.selector != 0 ? 1 : 0;
        }
        if (rows != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EveryParameterHasOneRow(), "each parameter needs the selector that shows it");

// One past the last valid index, so it must be tested for before origins_ is indexed.
constexpr std::size_t kNoRow = kRows.size();

constexpr std::size_t RowOf(int selector) {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].selector == selector) {
            return i;
        }
    }
    return kNoRow;
}

}  // namespace

void ValueMarks::Mark(int selector, Origin origin) {
    const std::size_t row = RowOf(selector);
    if (row == kNoRow) {
        return;
    }
    // Recorded before the control is looked up, so the origin is kept even when the dialog returns
    // no control for the selector.
    origins_[row] = origin;
    if (QWidget* control = dialog_.Control(selector)) {
        // A confirmed value also falls through to the tentative tip, but is passed on as not
        // muted.
        const std::string_view tip = origin == Origin::Earlier ? kEarlierTip
                                     : origin == Origin::Sent  ? kSentTip
                                                               : kTentativeTip;
        platform::SetMuted(*control, origin != Origin::Confirmed, tip);
    }
}

void ValueMarks::MarkEarlier(int selector) {
    Mark(selector, Origin::Earlier);
}

void ValueMarks::MarkSent(int selector) {
    Mark(selector, Origin::Sent);
}

void ValueMarks::ConfirmAll() {
    for (const MarkedRow& row : kRows) {
        Confirm(row.selector);
    }
}

void ValueMarks::UnconfirmAll() {
    for (const MarkedRow& row : kRows) {
        Unconfirm(row.selector);
    }
}

void ValueMarks::ConfirmByReply(const protocol::Reply& reply) {
    if (!protocol::Proves(reply)) {
        return;
    }
    if (reply.code == protocol::CMD_GET_ALL) {
        ConfirmAll();
        return;
    }
    // Null for a reply that reports no single parameter, such as the firmware version; such a
    // reply confirms nothing.
    const protocol::ParameterRow* answered = reply.row;
    for (const MarkedRow& row : kRows) {
        if (answered != nullptr && row.parameter == answered->parameter) {
            Confirm(row.selector);
        }
    }
}

ValueMarks::Origin ValueMarks::OriginOf(int selector) const {
    const std::size_t row = RowOf(selector);
    // A selector without a row counts as tentative, so IsConfirmed and IsGiven both answer false
    // for it.
    return row == kNoRow ? Origin::Tentative : origins_[row];
}

bool ValueMarks::IsConfirmed(int selector) const {
    return OriginOf(selector) == Origin::Confirmed;
}

// True for earlier and sent values as well as confirmed ones, so it is a weaker condition than
// IsConfirmed.
bool ValueMarks::IsGiven(int selector) const {
    return OriginOf(selector) != Origin::Tentative;
}

}  // namespace fancfg::panel
