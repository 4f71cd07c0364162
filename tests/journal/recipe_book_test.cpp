// Released recipes in a journal file: released once per NAME@REV, approved by a second person as
// a row of its own, listed as they were released.
#include "journal/recipe_book.h"

#include <gtest/gtest.h>

#include <string>

#include "../config_file/temp_dir.h"
#include "journal/sqlite_store.h"

namespace fancfg::journal {
namespace {

using config_file::testing::TempDir;

// These tests take recipes through ReleaseRecipe, ApproveRecipe and ListRecipes on a SqliteStore
// in a temporary folder. A refusal is read from the words in refused and a success from Done().
// FanA builds the same recipe on every call, so a test can change one copy and compare what was
// stored with a fresh one.
Recipe FanA() {
    Recipe recipe;
    recipe.id = {"fan-a", "3"};
    recipe.record.bytes.fill(7);
    recipe.fingerprint = "0123456789ab";
    recipe.file = {"/srv/fan a.QMT", std::string(64, 'c')};
    recipe.releasedBy = "Anna";
    recipe.releasedAt = "2027-01-03T06:00:00.000Z";
    return recipe;
}

TEST(RecipeBook, ARecipeIsReleasedOnceAndApprovedByASecondPerson) {
    TempDir dir;
    SqliteStore store((dir / "journal.sqlite3").string());
    const Recipe recipe = FanA();
    ASSERT_TRUE(ReleaseRecipe(store, recipe).Done());
    EXPECT_NE(ReleaseRecipe(store, recipe).refused.find("is released already"), std::string::npos);
    // Names are compared without regard to case, so "ANNA" cannot approve what "Anna" released.
    EXPECT_NE(ApproveRecipe(store, recipe.id, "ANNA", "t").refused.find("cannot also approve"),
              std::string::npos);
    // Revision 9 was never released, so there is nothing to approve.
    EXPECT_NE(ApproveRecipe(store, RecipeId{"fan-a", "9"}, "Ben", "t").refused, "");
    ASSERT_TRUE(ApproveRecipe(store, recipe.id, "Ben", "2027-01-03T06:01:00.000Z").Done());
    EXPECT_NE(ApproveRecipe(store, recipe.id, "Carl", "t").refused.find("approved already"),
              std::string::npos);

    std::string error;
    const auto found = ListRecipes(store, recipe.id, error);
    ASSERT_EQ(found.size(), 1u) << error;
    EXPECT_EQ(found[0].record, recipe.record);
    EXPECT_EQ(found[0].fingerprint, recipe.fingerprint);
    EXPECT_EQ(found[0].file, recipe.file);
    EXPECT_EQ(found[0].releasedBy, "Anna");
    EXPECT_EQ(found[0].approvedBy, "Ben");
    EXPECT_EQ(found[0].approvedAt, "2027-01-03T06:01:00.000Z");
    // No match is not an error: the list and the error are both empty.
    EXPECT_TRUE(ListRecipes(store, RecipeId{"fan-a", "4"}, error).empty());
    EXPECT_EQ(error, "");
}

TEST(RecipeBook, ANewRevisionIsANewRecipeAndTheOldOneStaysAsItWas) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    Recipe next = FanA();
    // Only the revision changes; the same name with another revision must count as a recipe of its
    // own.
    next.id.revision = "4";
    next.record.bytes.fill(9);
    {
        SqliteStore store(path);
        ASSERT_TRUE(ReleaseRecipe(store, FanA()).Done());
        ASSERT_TRUE(ReleaseRecipe(store, next).Done());
    }
    // The first store is closed by now, so what is listed comes from the file.
    SqliteStore reopened(path);
    std::string error;
    const auto all = ListRecipes(reopened, std::nullopt, error);
    ASSERT_EQ(all.size(), 2u) << error;
    EXPECT_EQ(all[0].id, FanA().id);
    EXPECT_EQ(all[0].record, FanA().record);
    // Releasing a revision approves nothing by itself.
    EXPECT_FALSE(all[0].Approved());
    EXPECT_EQ(all[1].id, next.id);
    EXPECT_EQ(all[1].record, next.record);
}

}  // namespace
}  // namespace fancfg::journal
