// The panel's own template laid out by the platform: every control where the template puts it,
// tab order, the widening rule, and texts that fit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/control_ids.h"
#include "panel_core/dialog_template.h"
#include "platform/control_widgets.h"
#include "platform/dialog_units.h"
#include "tests/platform/recording_dialog.h"

namespace fancfg::platform::testing {
namespace {

using panel_core::PanelTemplate;

// A string_view need not end in a null character, so the length is passed along explicitly.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Collects rows from 0 until ControlAt returns null, so index i in the result is row i of the
// template's table. A null in the middle would cut the list short, which the count check in SetUp
// catches.
std::vector<QWidget*> ControlsInTableOrder(const Dialog& dialog) {
    std::vector<QWidget*> controls;
    for (std::size_t row = 0; QWidget* control = dialog.ControlAt(row); ++row) {
        controls.push_back(control);
    }
    return controls;
}

// The control a focus widget belongs to (an editable list's edit field belongs to the list).
QWidget* ControlOf(QWidget* focus, const Dialog& dialog) {
    // Climbs until the widget is a direct child of the dialog. A null focus, or a widget outside
    // the dialog, runs out of parents and gives null. This relies on the controls sitting on the
    // dialog itself and not inside a scroll area.
    while (focus != nullptr && focus->parentWidget() != &dialog) {
        focus = focus->parentWidget();
    }
    return focus;
}

// Shows the panel's dialog and pairs each live widget with its table row: controls[i] is the
// widget for PanelTemplate().controls[i]. The tests index both sides together, so the order and
// the equal count are what they rest on. GoogleTest builds a new fixture for each test, so
// resizing, enabling or retexting in one test does not reach the next.
class PanelGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.show();
        // Geometry and focus are only read once the window is really on screen. A fatal failure
        // here or in the count check below keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        controls = ControlsInTableOrder(dialog);
        ASSERT_EQ(controls.size(), panel_core::kPanelControlCount);
    }

    // Converts with the dialog's own base units, so the result compares with the template's
    // numbers whatever the font. The geometry is relative to the parent, which must therefore be
    // the dialog.
    QRect UnitsOf(const QWidget* widget) const {
        const QSize base = dialog.BaseUnits();
        return PixelsToUnits(widget->geometry(), platform::BaseUnits{base.width(), base.height()});
    }

    // Records the focus before each Tab, so the first entry is the control that had focus at the
    // start. Three steps give the start and the next two stops, but Tab is pressed three times,
    // leaving the focus one stop beyond the last entry.
    std::vector<QWidget*> TabWalk(int steps) {
        std::vector<QWidget*> visited;
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the key clicks below need a target.
        QApplication::setActiveWindow(&dialog);
        for (int i = 0; i < steps; ++i) {
            visited.push_back(ControlOf(QApplication::focusWidget(), dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return visited;
    }

    std::vector<QRect> Geometries() const {
        std::vector<QRect> rects;
        for (const QWidget* control : controls) {
            rects.push_back(control->geometry());
        }
        return rects;
    }

    // Throws for an unknown id, so a wrong id fails the test instead of being compared with some
    // other row.
    static const panel_core::ControlSpec& ControlSpecOf(int id) {
        for (const panel_core::ControlSpec& c : PanelTemplate().controls) {
            if (c.id == id) {
                return c;
            }
        }
        throw std::out_of_range("no such control");
    }

    // Every control where the widening rule puts it for a window `growth` pixels wider than its
    // template; nothing moves or grows vertically.
    void ExpectWidenedBy(int growth, const std::vector<QRect>& before) const {
        // `before` holds pixel rectangles taken at the template's own width, and the growth is the
        // total since then, not since the last resize. With growth 240, a moving control at x 700
        // is expected at 940, and a stretching one 500 wide at 740 with its left edge unchanged.
        const auto& panelTemplate = PanelTemplate();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QRect expected = before[i];
            switch (panelTemplate.controls[i].widening) {
                case panel_core::Widening::Moves:
                    expected.translate(growth, 0);
                    break;
                case panel_core::Widening::Stretches:
                    expected.setWidth(expected.width() + growth);
                    break;
                case panel_core::Widening::Stays:
                    break;
            }
            EXPECT_EQ(controls[i]->geometry(), expected)
                << "row " << i + 1 << ", growth " << growth;
        }
    }

    RecordingDialog dialog{PanelTemplate()};
    std::vector<QWidget*> controls;
};

TEST(PanelTemplateTable, WideningFollowsTheRule) {
    // Controls whose left edge is at x 297 or beyond move; the frames at x 50 stretch.
    const auto& panelTemplate = PanelTemplate();
    ASSERT_EQ(panelTemplate.controls.size(), panel_core::kPanelControlCount);
    int stretching = 0;
    for (std::size_t i = 0; i < panelTemplate.controls.size(); ++i) {
        const panel_core::ControlSpec& c = panelTemplate.controls[i];
        panel_core::Widening expected = panel_core::Widening::Stays;
        // The frames are tested first; any other row is judged by its left edge alone. A control
        // at x 296 stays and one at 297 moves, whatever its kind.
        if (c.kind == panel_core::ControlKind::GroupBox && c.x == 50) {
            expected = panel_core::Widening::Stretches;
            ++stretching;
        } else if (c.x >= 297) {
            expected = panel_core::Widening::Moves;
        }
        EXPECT_EQ(c.widening, expected) << "row " << i + 1;
    }
    // Without the count, the frame rule would also pass if no group box stood at x 50.
    EXPECT_EQ(stretching, 5);
}

TEST(PanelTemplateTable, IdsAreUniqueAndBoundMembersNamed) {
    std::set<int> ids;
    for (const panel_core::ControlSpec& c : PanelTemplate().controls) {
        if (c.id != panel_core::kNoId) {
            // insert() reports false for an id already in the set, which is how a duplicate shows
            // up. Rows without an id are left out, since they all share kNoId.
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            EXPECT_GE(c.id, 1000);
            EXPECT_LE(c.id, 1071);
        } else {
            EXPECT_TRUE(c.member.empty());
        }
    }
    EXPECT_EQ(ids.size(), 65u);
}

TEST_F(PanelGeometry, WindowIsTheTemplateSizeInDialogUnits) {
    const QSize base = dialog.BaseUnits();
    const platform::BaseUnits units{base.width(), base.height()};
    // The expected size is computed from the base units the dialog reports, so the check holds for
    // any font size.
    EXPECT_EQ(dialog.size(), QSize(UnitsToPixelsX(666, units), UnitsToPixelsY(489, units)));
    EXPECT_EQ(dialog.windowTitle(), "Morvane Fan Configuration Utility");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    // A desktop screen has room for the whole template: no scroll area, the controls on the
    // dialog itself.
    EXPECT_EQ(dialog.Scroller(), nullptr);
    EXPECT_EQ(dialog.Control(panel::id::kStatus)->parentWidget(), &dialog);
}

TEST_F(PanelGeometry, EveryControlIsAtItsTemplateRectangleInItsInitialState) {
    const auto& panelTemplate = PanelTemplate();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const panel_core::ControlSpec& c = panelTemplate.controls[i];
        const QRect units = UnitsOf(controls[i]);
        // The template's height is put in place of the real one so that only position and width
        // are compared; the height is then checked apart. For a template height of 100 and a
        // closed list 14 units high, the first check sees 100 on both sides and the second sees 14
        // < 100.
        if (IsList(c.kind)) {
            // A closed list is one line high; the template's height is the dropped-down list's.
            EXPECT_EQ(QRect(units.x(), units.y(), units.width(), c.cy), QRect(c.x, c.y, c.cx, c.cy))
                << "row " << i + 1;
            EXPECT_LT(units.height(), c.cy) << "row " << i + 1;
        } else {
            EXPECT_EQ(units, QRect(c.x, c.y, c.cx, c.cy)) << "row " << i + 1;
        }
        if (c.id != panel_core::kNoId) {
            EXPECT_EQ(dialog.ControlRectUnits(c.id), units);
        }
        // isHidden() tells whether the control itself was hidden, independent of the state of its
        // parents.
        EXPECT_EQ(controls[i]->isHidden(), !c.visible) << "row " << i + 1;
        EXPECT_EQ(controls[i]->isEnabled(), c.enabled) << "row " << i + 1;
    }
}

TEST_F(PanelGeometry, TabVisitsTheEnabledTabStopsInTableOrder) {
    const auto& panelTemplate = PanelTemplate();
    // At start only the port list and "Open" are enabled.
    EXPECT_EQ(TabWalk(3), (std::vector<QWidget*>{dialog.Control(panel::id::kPort),
                                                 dialog.Control(panel::id::kOpen),
                                                 dialog.Control(panel::id::kPort)}));

    std::vector<QWidget*> expected;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Enabling each control brings every visible tab stop into the walk. Hidden ones stay
        // hidden, so Tab still passes them by and they are left out of the expected list.
        controls[i]->setEnabled(true);
        if (IsTabStop(panelTemplate.controls[i].kind) && panelTemplate.controls[i].visible) {
            expected.push_back(controls[i]);
        }
    }
    ASSERT_EQ(expected.size(), 35u);
    // The first walk pressed Tab once more after its last entry, so the focus is now on "Open" and
    // has to be put back to the first stop.
    dialog.Control(panel::id::kPort)->setFocus(Qt::OtherFocusReason);
    // With 35 stops the walk takes 36 steps, and the last one shows that Tab wraps from the final
    // stop to the first.
    expected.push_back(expected.front());  // and round again
    EXPECT_EQ(TabWalk(static_cast<int>(expected.size())), expected);
}

TEST_F(PanelGeometry, WideningMovesAndStretchesExactlyWhatTheTemplateSays) {
    const std::vector<QRect> before = Geometries();
    const int growth = 240;
    // The height grows too, to show that extra height moves and stretches nothing.
    dialog.resize(dialog.width() + growth, dialog.height() + 100);
    ExpectWidenedBy(growth, before);
    // Among those that stay: the port list, "Open File", "Save As File", "On" and "Off".
    for (const int id : {panel::id::kPort, panel::id::kOpenFile, panel::id::kSaveAsFile,
                         panel::id::kAuxRelayOn, panel::id::kAuxRelayOff}) {
        EXPECT_EQ(dialog.ControlRectUnits(id).x(), ControlSpecOf(id).x) << id;
    }
    // Back at the minimum size the growth is expected to be 0, so that size must have the
    // template's width, and no offset may remain from the earlier widening.
    dialog.resize(dialog.minimumSize());
    ExpectWidenedBy(0, before);
}

TEST_F(PanelGeometry, MaximisingWidensThroughTheSameRule) {
    const std::vector<QRect> before = Geometries();
    const QSize normal = dialog.size();
    dialog.showMaximized();
    // The window system may apply the new size after showMaximized() has returned, so the test
    // waits for the change before measuring the growth.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() != normal; }, 2000));
    const int growth = dialog.width() - normal.width();
    if (growth <= 0) {
        GTEST_SKIP() << "the screen is no wider than the window";
    }
    ExpectWidenedBy(growth, before);
    dialog.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == normal; }, 2000));
    ExpectWidenedBy(0, before);
}

// A text that needs more room than its control has.
struct Overflow {
    // Counted from 1 for the failure message; the table is indexed with row - 1.
    std::size_t row;
    // In pixels, as is `available`: widths, except for a word-wrapped label, where both are
    // heights.
    int needed;
    int available;
};

TEST_F(PanelGeometry, NoCaptionIsCutOff) {
    const auto& panelTemplate = PanelTemplate();
    // The version text's template caption is a placeholder: start-up replaces it with the
    // program's version before the panel is shown, and that is what has to fit.
    dialog.SetText(panel::id::kVersion, "V2.18");
    std::vector<Overflow> overflows;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const panel_core::ControlSpec& c = panelTemplate.controls[i];
        QWidget* widget = controls[i];
        if (!c.visible) {
            continue;
        }
        const QFontMetrics metrics(widget->font());
        int needed = 0;
        // The full widget width stands for buttons and group boxes; labels and check boxes narrow
        // it below to the part that holds text.
        int available = widget->width();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() || label->pixmap().isNull() == false) {
                continue;
            }
            available = label->contentsRect().width();
            // A wrapped text can always take another line, so what counts is its height at the
            // given width: a text needing 45 pixels in a label 30 high is an overflow. The width
            // check further down is skipped for it.
            needed = label->wordWrap() ? label->heightForWidth(available) : 0;
            if (label->wordWrap()) {
                if (needed > label->contentsRect().height()) {
                    overflows.push_back({i + 1, needed, label->contentsRect().height()});
                }
                continue;
            }
            needed = metrics.horizontalAdvance(label->text());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            // The style says how much width is left for the text beside the check box's indicator.
            available =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
            needed = metrics.horizontalAdvance(box->text());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            needed = metrics.horizontalAdvance(button->text()) +
                     2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // The title is measured in bold, whatever weight the group box's font has, plus 16
            // pixels: a title 90 pixels wide in bold needs 106.
            QFont bold = group->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(group->title()) + 16;
        } else {
            // Lists end up here, having no caption; their items are measured in the next test.
            continue;
        }
        if (needed > available) {
            overflows.push_back({i + 1, needed, available});
        }
    }
    // Reporting after the loop lists every caption that is too long in one run.
    for (const Overflow& o : overflows) {
        ADD_FAILURE() << "row " << o.row << " \"" << panelTemplate.controls[o.row - 1].caption
                      << "\" needs " << o.needed << " px, has " << o.available;
    }
}

TEST_F(PanelGeometry, DroppedDownListsShowTheirLongestItemWhole) {
    for (const panel_core::ControlSpec& c : PanelTemplate().controls) {
        if (!IsList(c.kind) || c.items.empty()) {
            continue;
        }
        auto* box = qobject_cast<QComboBox*>(dialog.Control(c.id));
        // Most lists start out disabled, and each is enabled here before it is opened.
        box->setEnabled(true);
        int widest = 0;
        for (const std::string_view item : c.items) {
            // Items are measured in the font of the drop-down view, which need not be that of the
            // closed list.
            widest =
                std::max(widest, box->view()->fontMetrics().horizontalAdvance(ToQString(item)));
        }
        box->showPopup();
        // Checked while the popup is open, as that is when the view has its dropped-down width.
        // The viewport leaves out the frame and any scroll bar, so this is the room the items
        // really have.
        EXPECT_GE(box->view()->viewport()->width(), widest) << c.id;
        box->hidePopup();
    }
}

}  // namespace
}  // namespace fancfg::platform::testing
