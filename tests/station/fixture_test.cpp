/*
 * Drives a Fixture by hand through presence reports, labels, BeginWrite and Finish, with no device
 * or thread behind it, and reads the phase back. The tests fix the order the calls need: a write
 * waits for both unit and label, and a result counts only after BeginWrite. A result then outlasts
 * further presence reports until the unit is taken away.
 */
#include "station/fixture.h"

#include <gtest/gtest.h>

namespace fancfg::station {
namespace {

TEST(Fixture, AUnitIsWrittenOnceItIsThereAndItsLabelIsInInEitherOrder) {
    Fixture labelFirst("/dev/ttyUSB0");
    labelFirst.SetLabel("SN-1", false);
    EXPECT_FALSE(labelFirst.ReadyToWrite());
    labelFirst.SeenPresent(true);
    EXPECT_TRUE(labelFirst.ReadyToWrite());

    Fixture unitFirst("/dev/ttyUSB1");
    unitFirst.SeenPresent(true);
    EXPECT_FALSE(unitFirst.ReadyToWrite());
    unitFirst.SetLabel("SN-2", false);
    EXPECT_TRUE(unitFirst.ReadyToWrite());
}

TEST(Fixture, AResultStaysUntilTheUnitIsTakenAwayAndThenTheTileIsReset) {
    Fixture f("/dev/ttyUSB0");
    f.SeenPresent(true);
    f.SetLabel("SN-1", true);
    f.BeginWrite();
    EXPECT_EQ(f.State(), Phase::Writing);
    EXPECT_FALSE(f.TakesLabel());
    // A scan during the write is ignored, so it cannot rename the unit being written.
    f.SetLabel("SN-9", false);
    EXPECT_EQ(f.Label(), "SN-1");
    f.Finish(false, "f220d037351f", "the controller does not hold what was written");
    EXPECT_EQ(f.State(), Phase::Failed);
    EXPECT_EQ(f.Reason(), "the controller does not hold what was written");
    // Seeing the same unit again is no new arrival. The label is still set, so clearing the
    // failure here would make the fixture ready to write again at once.
    f.SeenPresent(true);
    EXPECT_EQ(f.State(), Phase::Failed);
    EXPECT_FALSE(f.ReadyToWrite());
    f.SeenPresent(false);
    EXPECT_EQ(f.State(), Phase::Waiting);
    EXPECT_EQ(f.Label(), "");
    EXPECT_FALSE(f.Rework());
    EXPECT_EQ(f.Reason(), "");
    EXPECT_EQ(f.Fingerprint(), "");
}

TEST(Fixture, ALabelScannedBeforeTheUnitLeftUnwrittenStaysForTheNextOne) {
    Fixture f("/dev/ttyUSB0");
    f.SeenPresent(true);
    f.SeenPresent(false);
    f.SetLabel("SN-1", false);
    f.SeenPresent(true);
    // This unit leaves before BeginWrite, so its label was never used up and is kept, unlike a
    // label that already has a result.
    f.SeenPresent(false);
    EXPECT_EQ(f.Label(), "SN-1");
    EXPECT_EQ(f.State(), Phase::Waiting);
}

TEST(Fixture, AFinishWithoutAWriteChangesNothing) {
    Fixture f("/dev/ttyUSB0");
    f.Finish(true, "66104baea9bf", "");
    EXPECT_EQ(f.State(), Phase::Waiting);
    f.BeginWrite();
    EXPECT_EQ(f.State(), Phase::Waiting);
}

}  // namespace
}  // namespace fancfg::station
