// The panel on a laptop screen whose available area (1366x768 less a 48-pixel panel bar) is
// smaller than the template: the controls sit in a scroll area, unmoved relative to one another,
// and the window fits the screen. The executable runs on such a screen only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "panel/control_ids.h"
#include "panel_core/dialog_template.h"
#include "platform/dialog_units.h"
#include "tests/platform/recording_dialog.h"

namespace fancfg::platform::testing {
namespace {

using panel_core::PanelTemplate;

class SmallScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 720))
            << "this test needs its own screen; see tests/platform/CMakeLists.txt";
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    QSize TemplatePixels() const {
        const QSize base = dialog.BaseUnits();
        const platform::BaseUnits units{base.width(), base.height()};
        return {UnitsToPixelsX(PanelTemplate().cx, units),
                UnitsToPixelsY(PanelTemplate().cy, units)};
    }

    RecordingDialog dialog{PanelTemplate()};
};

TEST_F(SmallScreen, WindowFitsAndThePanelScrolls) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(TemplatePixels().height(), available.height()) << "the template fits anyway";

    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << "frame " << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height()
        << " at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    // The window gives the panel what the screen has, less room for its frame.
    EXPECT_GE(dialog.height(), available.height() - 60);

    QScrollArea* scroller = dialog.Scroller();
    ASSERT_NE(scroller, nullptr);
    QWidget* page = scroller->widget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->size().height(), TemplatePixels().height());
    EXPECT_GE(page->size().width(), TemplatePixels().width());
    EXPECT_EQ(dialog.Control(panel::id::kStatus)->parentWidget(), page);
}

TEST_F(SmallScreen, EveryControlKeepsItsTemplatePlaceAndCanBeScrolledTo) {
    QScrollArea* scroller = dialog.Scroller();
    ASSERT_NE(scroller, nullptr);
    const QWidget* viewport = scroller->viewport();
    for (const panel_core::ControlSpec& c : PanelTemplate().controls) {
        if (c.id == panel_core::kNoId || c.kind == panel_core::ControlKind::EditableDropDown ||
            c.kind == panel_core::ControlKind::DropDownList) {
            continue;  // lists are one line high, whatever their dropped-down height
        }
        EXPECT_EQ(dialog.ControlRectUnits(c.id), QRect(c.x, c.y, c.cx, c.cy)) << c.id;

        QWidget* control = dialog.Control(c.id);
        scroller->ensureWidgetVisible(control, 0, 0);
        const QRect onScreen(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(viewport->rect().contains(onScreen)) << c.id << " cannot be scrolled into view";
    }
    // The scroll bar reaches exactly the bottom of the panel.
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(),
              scroller->widget()->height() - viewport->height());
}

TEST_F(SmallScreen, TabbingScrollsTheFocusedControlIntoView) {
    // In the template's tab order "Get" (near the top) is followed by "On" (near the bottom).
    QScrollArea* scroller = dialog.Scroller();
    ASSERT_NE(scroller, nullptr);
    QWidget* get = dialog.Control(panel::id::kGetFirmwareVersion);
    QWidget* on = dialog.Control(panel::id::kAuxRelayOn);
    get->setEnabled(true);
    on->setEnabled(true);
    QApplication::setActiveWindow(&dialog);
    get->setFocus(Qt::TabFocusReason);
    scroller->verticalScrollBar()->setValue(0);

    QTest::keyClick(get, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), on);
    const QWidget* viewport = scroller->viewport();
    const QRect onScreen(on->mapTo(viewport, QPoint(0, 0)), on->size());
    EXPECT_TRUE(viewport->rect().contains(onScreen));
}

}  // namespace
}  // namespace fancfg::platform::testing
