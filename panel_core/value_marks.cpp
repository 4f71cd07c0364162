#include "panel_core/value_marks.h"

#include <string_view>

#include "panel_core/parameter_bindings.h"
#include "protocol/parameter_table.h"
#include "protocol/reply_proof.h"

namespace fancfg::panel {
namespace {

using panel_core::BindingOf;
using panel_core::BindingOfSelector;
using panel_core::kBindings;
using panel_core::ParameterBinding;

constexpr std::string_view kTentativeTip =
    "not read from the controller yet: use Get All or Verify";
constexpr std::string_view kEarlierTip =
    "shown before this connection, not read from this controller: Set All writes it";
constexpr std::string_view kSentTip =
    "sent to the controller, not yet confirmed by its reply: use Verify";

constexpr std::size_t kNoRow = kBindings.size();

// Rows count in record order, as the bindings do.
constexpr std::size_t RowOf(int selector) {
    const ParameterBinding* binding = BindingOfSelector(selector);
    return binding != nullptr ? static_cast<std::size_t>(binding->byte) : kNoRow;
}

}  // namespace

void ValueMarks::Mark(int selector, Origin origin) {
    const std::size_t row = RowOf(selector);
    if (row == kNoRow) {
        return;
    }
    origins_[row] = origin;
    const std::string_view tip = origin == Origin::Earlier ? kEarlierTip
                                 : origin == Origin::Sent  ? kSentTip
                                                           : kTentativeTip;
    view_.SetControlMuted(selector, origin != Origin::Confirmed, tip);
}

void ValueMarks::MarkEarlier(int selector) {
    Mark(selector, Origin::Earlier);
}

void ValueMarks::MarkSent(int selector) {
    Mark(selector, Origin::Sent);
}

void ValueMarks::ConfirmAll() {
    for (const ParameterBinding& row : kBindings) {
        Confirm(row.selector);
    }
}

void ValueMarks::UnconfirmAll() {
    for (const ParameterBinding& row : kBindings) {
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
    // The CAN input has no get command: only Get All reads it.
    if (const protocol::ParameterRow* answered = reply.row; answered != nullptr) {
        Confirm(BindingOf(answered->recordByte).selector);
    }
}

ValueMarks::Origin ValueMarks::OriginOf(int selector) const {
    const std::size_t row = RowOf(selector);
    return row == kNoRow ? Origin::Tentative : origins_[row];
}

bool ValueMarks::IsConfirmed(int selector) const {
    return OriginOf(selector) == Origin::Confirmed;
}

bool ValueMarks::IsGiven(int selector) const {
    return OriginOf(selector) != Origin::Tentative;
}

}  // namespace fancfg::panel
