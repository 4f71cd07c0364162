// Control operations by id, on the real widgets of a small template.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include "tests/platform/recording_dialog.h"
#include "tests/platform/sample_template.h"

namespace fancfg::platform::testing {
namespace {

// Drives a dialog built from a small template through operations by control id, and checks what
// the real Qt widgets then hold. The fixture makes a new dialog for each test, so selections and
// texts do not carry over. The dialog records control events, and TearDown fails a test that left
// one behind, so each fixture test also checks that its calls stay silent. The picture tests stand
// apart: they make their own dialogs and look at the banner and the icons.
class DialogOperations : public ::testing::Test {
  protected:
    RecordingDialog dialog{kSampleTemplate};

    void TearDown() override {
        // Nothing a program does to its controls may look like the user's doing.
        EXPECT_TRUE(dialog.events.empty());
    }
};

TEST_F(DialogOperations, SelectingAnIndexThatNamesNoItemLeavesNoSelection) {
    struct Case {
        int index, selected;
        const char* text;
    };
    for (const int id : {kEditable, kDropList}) {
        // The lists hold four items, so 0 to 3 select and 4, 99 and -1 must clear both the
        // selection and the text.
        for (const Case& c : {Case{1, 1, "apricot"}, Case{3, 3, "avocado"}, Case{4, -1, ""},
                              Case{0, 0, "Apple"}, Case{-1, -1, ""}, Case{99, -1, ""}}) {
            // Starts each case from a real selection; otherwise the cases expecting -1 could pass
            // because nothing had been selected before.
            dialog.SelectIndex(id, 2);
            dialog.SelectIndex(id, c.index);
            EXPECT_EQ(dialog.SelectedIndex(id), c.selected) << id << " index " << c.index;
            EXPECT_EQ(dialog.GetText(id), c.text) << id << " index " << c.index;
        }
    }
}

TEST_F(DialogOperations, TemplateItemsAreOfferedWithNothingSelected) {
    for (const int id : {kEditable, kDropList}) {
        // An assertion that ends the test, since the item texts below mean nothing if the count is
        // wrong.
        ASSERT_EQ(dialog.ItemCount(id), 4);
        EXPECT_EQ(dialog.SelectedIndex(id), -1);
        EXPECT_EQ(dialog.ItemText(id, 0), "Apple");
        EXPECT_EQ(dialog.ItemText(id, 3), "avocado");
        // Positions just outside 0 to 3 give an empty text instead of failing.
        EXPECT_EQ(dialog.ItemText(id, 4), "");
        EXPECT_EQ(dialog.ItemText(id, -1), "");
    }
}

TEST_F(DialogOperations, RefilledListSelectsNothingAndKeepsWhatWasTyped) {
    dialog.ResetList(kDropList);
    EXPECT_EQ(dialog.ItemCount(kDropList), 0);
    dialog.AddItem(kDropList, "one");
    dialog.AddItem(kDropList, "two");
    EXPECT_EQ(dialog.ItemCount(kDropList), 2);
    // A plain QComboBox makes the first item added to an empty list current; here the list must
    // stay unselected until SelectIndex is called.
    EXPECT_EQ(dialog.SelectedIndex(kDropList), -1);
    dialog.SelectIndex(kDropList, 1);
    // Adding behind the selected item must not move the selection from 1.
    dialog.AddItem(kDropList, "three");
    EXPECT_EQ(dialog.SelectedIndex(kDropList), 1);

    dialog.ResetList(kEditable);
    EXPECT_EQ(dialog.GetText(kEditable), "");
    // This text matches no item, so it must outlast the adding of one, and the selection stays at
    // -1.
    dialog.SetText(kEditable, "/dev/ttyUSB0");
    dialog.AddItem(kEditable, "COM1");
    EXPECT_EQ(dialog.SelectedIndex(kEditable), -1);
    EXPECT_EQ(dialog.GetText(kEditable), "/dev/ttyUSB0");
}

TEST_F(DialogOperations, ChecksTextsAndStates) {
    EXPECT_FALSE(dialog.IsChecked(kTick));
    dialog.SetChecked(kTick, true);
    EXPECT_TRUE(dialog.IsChecked(kTick));
    dialog.SetChecked(kTick, false);
    EXPECT_FALSE(dialog.IsChecked(kTick));

    for (const int id : {kLabel, kResult, kPress, kTick, kGroup}) {
        // The two leading blanks must survive in every kind of control listed.
        dialog.SetText(id, "  0 Percent");
        EXPECT_EQ(dialog.GetText(id), "  0 Percent") << id;
    }
    dialog.SetText(kResult, "<b>");  // shown as it is, never as markup
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(kResult))->textFormat(), Qt::PlainText);

    EXPECT_TRUE(dialog.IsControlEnabled(kPress));
    dialog.EnableControl(kPress, false);
    EXPECT_FALSE(dialog.IsControlEnabled(kPress));
    EXPECT_FALSE(dialog.IsControlEnabled(kDisabledButton));
    // Asks isHidden and not isVisible: the dialog is not shown in this test, so isVisible would be
    // false for both buttons.
    EXPECT_TRUE(dialog.Control(kHiddenButton)->isHidden());
    EXPECT_FALSE(dialog.Control(kPress)->isHidden());
    // An id the template does not have gives a null pointer.
    EXPECT_EQ(dialog.Control(12345), nullptr);
}

TEST_F(DialogOperations, TrackbarPositionStaysInItsRange) {
    dialog.SetTrackbarRange(kSlider, 0, 100);
    struct Case {
        int pos, expected;
    };
    // Positions beyond the range land on its nearer end: 150 becomes 100 and -3 becomes 0.
    for (const Case& c : {Case{0, 0}, Case{37, 37}, Case{100, 100}, Case{150, 100}, Case{-3, 0}}) {
        dialog.SetTrackbarPos(kSlider, c.pos);
        EXPECT_EQ(dialog.TrackbarPos(kSlider), c.expected) << c.pos;
    }
    // Position 5 lies below the new range of 10 to 20, so setting the range must itself move the
    // slider to 10.
    dialog.SetTrackbarPos(kSlider, 5);
    dialog.SetTrackbarRange(kSlider, 10, 20);
    EXPECT_EQ(dialog.TrackbarMin(kSlider), 10);
    EXPECT_EQ(dialog.TrackbarMax(kSlider), 20);
    EXPECT_EQ(dialog.TrackbarPos(kSlider), 10);
}

TEST_F(DialogOperations, EditableListTakesTypingWithoutAddingItems) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* box = qobject_cast<QComboBox*>(dialog.Control(kEditable));
    // Only an editable QComboBox has a line edit, so this also proves the kind of control.
    ASSERT_NE(box->lineEdit(), nullptr);
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), "Cherry");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.GetText(kEditable), "Cherry");
    // An editable QComboBox by default adds the typed text as an item on Return; the count staying
    // at 4 shows that this is turned off.
    EXPECT_EQ(dialog.ItemCount(kEditable), 4);
    EXPECT_EQ(dialog.SelectedIndex(kEditable), -1);
    // Enter is counted apart from events, which must still be empty when TearDown looks.
    EXPECT_EQ(dialog.okCount, 1);  // Enter reached the dialog
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogPictures, BannerAndIconAreShipped) {
    RecordingDialog dialog{kSampleTemplate};
    EXPECT_EQ(BannerPixmap().size(), kBannerSize);
    const QIcon icon = ApplicationIcon();
    for (const int size : {16, 32, 48}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    EXPECT_FALSE(dialog.windowIcon().isNull());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto* picture = qobject_cast<QLabel*>(dialog.ControlAt(0));
    ASSERT_NE(picture, nullptr);
    const QPixmap shown = picture->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Converts device pixels to the units of widget sizes: a pixmap 200 pixels wide at a device
    // pixel ratio of 2 counts as 100.
    const QSize logical = shown.deviceIndependentSize().toSize();
    EXPECT_LE(logical.width(), picture->width());
    EXPECT_LE(logical.height(), picture->height());
    // Scaled with its proportions kept: it fills the rectangle in one direction.
    EXPECT_TRUE(logical.width() >= picture->width() - 1 ||
                logical.height() >= picture->height() - 1);
}

// The application's icon is read once: a dialog made while the application has one shows that
// one instead of reading its own.
TEST(DialogPictures, ADialogShowsTheApplicationsIcon) {
    const QIcon own = ApplicationIcon();
    QGuiApplication::setWindowIcon(own);
    {
        RecordingDialog dialog{kSampleTemplate};
        // Copies of a QIcon share their cache key, while an icon read anew gets another; equal
        // keys therefore mean the very same icon, not just the same picture.
        EXPECT_EQ(dialog.windowIcon().cacheKey(), own.cacheKey());
    }
    // The window icon belongs to the whole application, so it is cleared for later tests, and the
    // next dialog has to find an icon by itself.
    QGuiApplication::setWindowIcon(QIcon());
    RecordingDialog dialog{kSampleTemplate};
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(48, 48)));
}

}  // namespace
}  // namespace fancfg::platform::testing
