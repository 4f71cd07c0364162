// Which values the panel shows as the controller's: the marks and their look, against a view
// that only holds what it was told.

#include "panel_core/value_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panel_core/parameter_bindings.h"
#include "protocol/commands.h"
#include "protocol/reply_reader.h"
#include "tests/panel_core/bound_controls.h"
#include "tests/panel_core/fake_view.h"
#include "tests/protocol/reply_bytes.h"

namespace fancfg::panel {
namespace {

using panel_core::kBindings;
using panel_core::ParameterBinding;
using panel_core::testing::BoundControls;
using panel_core::testing::FakeView;

// Checks how marks set on the panel's values become a confirmed state, a given state and a muted
// look. Each test gets a fake view, holding the bound controls and the port as well, and a
// ValueMarks that writes its look to that view. Marks are set directly or through a parsed reply,
// and then both the marks and the view are asked what they hold. The reply tests call UnconfirmAll
// first, so that a confirmation seen afterwards can only come from the reply.
std::vector<int> ControlsWithThePort() {
    std::vector<int> ids = BoundControls();
    ids.push_back(id::kPort);
    return ids;
}

class CoreValueMarks : public ::testing::Test {
  protected:
    // Declared before marks_, which is constructed from it: members are built in the order of
    // their declaration.
    FakeView view_{ControlsWithThePort()};
    ValueMarks marks_{view_};
};

struct MarkCase {
    std::string name;
    // Takes the marks and a selector, so that one case can make several calls in a row.
    std::function<void(ValueMarks&, int)> mark;
    bool confirmed;
    // Given without confirmed is a state of its own: Earlier and Sent expect it, while Tentative
    // expects neither.
    bool given;
    // What the row's tool tip begins with; empty: the row is not muted.
    std::string tipStart;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

class EachMark : public CoreValueMarks, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(EachMark, SetsOneRowItsStateAndLookAndNoOther) {
    const MarkCase& c = GetParam();
    const int marked = kBindings.front().selector;
    c.mark(marks_, marked);
    EXPECT_EQ(marks_.IsConfirmed(marked), c.confirmed);
    EXPECT_EQ(marks_.IsGiven(marked), c.given);
    EXPECT_EQ(view_.IsControlMuted(marked), !c.tipStart.empty());
    // An empty tipStart compares two empty strings here, so the Confirmed case rests on the muted
    // check above.
    EXPECT_EQ(view_.At(marked).toolTip.substr(0, c.tipStart.size()), c.tipStart);
    // UnconfirmAll was not called, so the other rows must still be as they started: not given and
    // not muted.
    for (const ParameterBinding& other : kBindings) {
        if (other.selector != marked) {
            EXPECT_FALSE(marks_.IsGiven(other.selector)) << other.label;
            EXPECT_FALSE(view_.IsControlMuted(other.selector)) << other.label;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, EachMark,
    ::testing::Values(MarkCase{"Confirmed", [](ValueMarks& m, int s) { m.Confirm(s); }, true, true,
                               ""},
                      MarkCase{"Tentative", [](ValueMarks& m, int s) { m.Unconfirm(s); }, false,
                               false, "not read from the controller yet"},
                      MarkCase{"Earlier", [](ValueMarks& m, int s) { m.MarkEarlier(s); }, false,
                               true, "shown before this connection"},
                      MarkCase{"Sent", [](ValueMarks& m, int s) { m.MarkSent(s); }, false, true,
                               "sent to the controller, not yet confirmed"},
                      MarkCase{"ConfirmedThenTentative",
                               [](ValueMarks& m, int s) {
                                   // Confirmed first, so that Unconfirm has a confirmed and given
                                   // row to take back; the outcome must equal that of Tentative.
                                   m.Confirm(s);
                                   m.Unconfirm(s);
                               },
                               false, false, "not read from the controller yet"}),
    [](const ::testing::TestParamInfo<MarkCase>& param) { return param.param.name; });

TEST_F(CoreValueMarks, ControlsOfNoParameterRowAreLeftAlone) {
    // Gives the rows a known muted state, so that the loop below would notice if marking the port
    // had changed one of them.
    marks_.UnconfirmAll();
    marks_.Confirm(id::kPort);
    EXPECT_FALSE(marks_.IsConfirmed(id::kPort));
    EXPECT_FALSE(marks_.IsGiven(id::kPort));
    marks_.Unconfirm(id::kPort);
    EXPECT_FALSE(view_.IsControlMuted(id::kPort));
    for (const ParameterBinding& row : kBindings) {
        EXPECT_FALSE(marks_.IsGiven(row.selector)) << row.label;
        EXPECT_TRUE(view_.IsControlMuted(row.selector)) << row.label;
        EXPECT_FALSE(view_.IsControlMuted(row.result)) << row.label;  // only selectors look muted
    }
}

TEST_F(CoreValueMarks, TheGetAllReplyConfirmsEveryRow) {
    marks_.UnconfirmAll();
    // The payload is all zeros: a row counts as confirmed because the reply covers it, whatever
    // value it carries.
    marks_.ConfirmByReply(protocol::ReadReply(
        protocol::test_bytes::Reply(protocol::CMD_GET_ALL, std::vector<std::uint8_t>(18))));
    for (const ParameterBinding& row : kBindings) {
        EXPECT_TRUE(marks_.IsConfirmed(row.selector)) << row.label;
        EXPECT_FALSE(view_.IsControlMuted(row.selector)) << row.label;
    }
}

// Each parameter the controller can be asked for: its reply confirms its own row only.
class EachAnsweredParameter : public CoreValueMarks,
                              public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EachAnsweredParameter, ItsReplyConfirmsItsRowAlone) {
    const ParameterBinding& answered = kBindings[GetParam()];
    // Stops the test before the optional is dereferenced for the reply below.
    ASSERT_TRUE(answered.Row().getCode.has_value());
    marks_.UnconfirmAll();
    marks_.ConfirmByReply(
        protocol::ReadReply(protocol::test_bytes::Reply(*answered.Row().getCode, {1})));
    for (const ParameterBinding& row : kBindings) {
        // Compares addresses, which works because both references point into kBindings; exactly
        // one row is expected to be confirmed.
        EXPECT_EQ(marks_.IsConfirmed(row.selector), &row == &answered) << row.label;
    }
}

// Gives positions in kBindings, not the bindings themselves; the test and the name generator both
// look the row up again. Rows without a get code are left out, since no reply could be built for
// them.
std::vector<std::size_t> ParametersWithAGetCommand() {
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < kBindings.size(); ++k) {
        if (kBindings[k].Row().getCode) {
            rows.push_back(k);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Parameters, EachAnsweredParameter,
                         ::testing::ValuesIn(ParametersWithAGetCommand()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             // The row names become part of test names, so they must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(kBindings[param.param].Row().name);
                         });

TEST_F(CoreValueMarks, AReplyThatIsNotWellFormedConfirmsNothing) {
    marks_.UnconfirmAll();
    // The same reply that confirms every row in the test above, so the altered last byte alone
    // makes the difference.
    std::vector<std::uint8_t> read =
        protocol::test_bytes::Reply(protocol::CMD_GET_ALL, std::vector<std::uint8_t>(18));
    ++read.back();  // the checksum no longer matches
    marks_.ConfirmByReply(protocol::ReadReply(read));
    for (const ParameterBinding& row : kBindings) {
        EXPECT_FALSE(marks_.IsConfirmed(row.selector)) << row.label;
    }
}

}  // namespace
}  // namespace fancfg::panel
