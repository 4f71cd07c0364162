#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "panel_core/control_view.h"
#include "protocol/parameter_table.h"
#include "protocol/reply_reader.h"

namespace fancfg::panel {

// Which parameter values the panel shows are known to be the controller's, and which are only
// what a layout put there. A value is confirmed by a Get All reply (every row), a Verify reply
// (its row), a file the user opened (the rows its lines set) and the user's own change of a row
// (the controller got it). It goes back to tentative whenever the program fills, empties or
// resets the row's list or check box: opening and closing the port, a Get All request (until its
// reply), the layout of a new input source. A tentative value looks muted and says so in its
// tool tip. A value shown again after the port changed (read, opened or chosen with the port
// before) is earlier: muted too, with its own tip, since this controller has not confirmed it,
// yet given like a confirmed one, so that reading one unit and writing the next works. A value
// the user's change sent is sent: given, but muted with its own tip until a reply of the
// controller shows it (a Verify, Get All or a write's read-back); a set command has no answer of
// its own, so the frame going out proves nothing. Nothing here sends anything.
class ValueMarks {
  public:
    static constexpr std::size_t kRowCount = protocol::kParameterCount;

    explicit ValueMarks(panel_core::ControlView& view) : view_(view) {}

    // `selector`: the list or check box of a parameter row (Ignition Input ... PWM Output
    // Frequency, "Inverted"). Ids of other controls are ignored.
    void Confirm(int selector) { Mark(selector, Origin::Confirmed); }
    void Unconfirm(int selector) { Mark(selector, Origin::Tentative); }
    void MarkEarlier(int selector);
    // The user's change went out; only a reply confirms it.
    void MarkSent(int selector);
    void ConfirmAll();
    void UnconfirmAll();
    // A well-formed reply of the controller confirms the row it answers; the Get All reply
    // confirms all. Bytes that prove nothing (protocol::Proves) confirm nothing.
    void ConfirmByReply(const protocol::Reply& reply);
    bool IsConfirmed(int selector) const;
    // Confirmed or earlier: a value the technician gave, which Set All writes.
    bool IsGiven(int selector) const;

  private:
    enum class Origin : std::uint8_t { Tentative, Earlier, Sent, Confirmed };

    void Mark(int selector, Origin origin);
    Origin OriginOf(int selector) const;

    panel_core::ControlView& view_;
    // Every row starts tentative; the panel marks them all when the port opens.
    std::array<Origin, kRowCount> origins_{};
};

}  // namespace fancfg::panel
