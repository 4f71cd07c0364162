// Released recipes in a journal file: release, a second person's approval, list and show, and
// everything that is refused with nothing changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli_fixture.h"
#include "config_file/config_reader.h"
#include "config_file/fingerprint.h"
#include "config_file/sha256.h"
#include "journal/entry.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

class Recipes : public ::testing::Test {
  protected:
    // Declared first because the journal path and the recipe file below are both made from this
    // folder, and members are initialized in the order of their declaration.
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();
    // The space in the name checks that a path with one is taken as a single argument.
    std::string file_ = dir_.Write("fan a.QMT", kAnalogFile).string();

    // Takes the arguments by value so it can put "recipe" in front and the test's own journal at
    // the end. Successive calls in one test thus see the recipes released and approved before.
    CliRun Recipe(std::vector<std::string> args) const {
        args.insert(args.begin(), "recipe");
        args.insert(args.end(), {"--journal", journal_});
        return RunTool(args);
    }
    CliRun Release(const std::string& file, const std::string& name, const std::string& revision,
                   const std::string& by) const {
        return Recipe({"release", file, "--name", name, "--revision", revision, "--by", by});
    }
};

// Follows one recipe from release through approval to show, then releases a second revision to see
// that the approval of the first doesn't carry over.
TEST_F(Recipes, AReleasedRecipeKeepsTheFilesValuesAndIsApprovedByASecondPerson) {
    const CliRun release = Release(file_, "fan-a", "3", "Anna Berg");
    ASSERT_EQ(release.status, 0) << release.err;
    const auto read = config_file::ReadConfigFile(file_);
    // The expected fingerprint is worked out from the lines read back from the file, so the test
    // doesn't depend on a fixed text. Dereferencing the result needs a file that gives a
    // fingerprint, which this complete one does.
    const std::string fingerprint = *config_file::FileFingerprint(read.lines);
    EXPECT_THAT(release.out, HasSubstr("released fan-a@3 (fingerprint " + fingerprint + ")"));

    // Not approved yet.
    EXPECT_THAT(Recipe({"list"}).out, HasSubstr("fan-a@3\t" + fingerprint + "\tAnna Berg\t"));
    // The last two columns, the approver and the time, hold a dash until the recipe is approved.
    EXPECT_THAT(Recipe({"list"}).out, ::testing::EndsWith("\t-\t-\n"));

    const CliRun approve = Recipe({"approve", "fan-a@3", "--by", "Ben Ode"});
    ASSERT_EQ(approve.status, 0) << approve.err;

    const CliRun show = Recipe({"show", "fan-a@3", "--json"});
    ASSERT_EQ(show.status, 0) << show.err;
    const std::string bytes(kAnalogFile);
    // The hash covers the raw bytes of the file, unlike the fingerprint, which is made from the
    // lines read from it.
    const std::string sha256 = config_file::Sha256Hex(std::as_bytes(std::span(bytes)));
    EXPECT_THAT(show.out, HasSubstr("\"fingerprint\":\"" + fingerprint + "\""));
    EXPECT_THAT(show.out,
                HasSubstr("\"record\":\"" +
                          journal::RecordHex(*config_file::WholeFileRecord(read.lines)) + "\""));
    EXPECT_THAT(show.out, HasSubstr("\"file_sha256\":\"" + sha256 + "\""));
    EXPECT_THAT(show.out, HasSubstr("\"released_by\":\"Anna Berg\""));
    EXPECT_THAT(show.out, HasSubstr("\"approved_by\":\"Ben Ode\""));
    const CliRun words = Recipe({"show", "fan-a@3"});
    EXPECT_THAT(words.out, HasSubstr("  values: Motor Start (50% Speed) = 110 Degrees; "));
    EXPECT_THAT(words.out, HasSubstr("  approved: by Ben Ode at "));

    // A new revision is a new recipe, released and approved on its own.
    ASSERT_EQ(Release(file_, "fan-a", "4", "Anna Berg").status, 0);
    const CliRun list = Recipe({"list"});
    // Both revisions come from the same file, so they share one fingerprint: it depends on the
    // values and not on the revision.
    EXPECT_THAT(list.out, HasSubstr("fan-a@3\t" + fingerprint + "\tAnna Berg\t"));
    EXPECT_THAT(list.out, HasSubstr("fan-a@4\t" + fingerprint + "\tAnna Berg\t"));
    EXPECT_THAT(Recipe({"show", "fan-a@4"}).out, HasSubstr("  approved: not yet\n"));
}

// One refused command; "says" is a part of the error text, so times that change from run to run
// can be left out of it.
struct Refusal {
    const char* name;
    std::vector<std::string> args;  // after "recipe"; FILE stands for the good file
    const char* says;
};

class RecipeRefusals : public Recipes, public ::testing::WithParamInterface<Refusal> {};

// The cases rely on the recipes the test releases first: fan-a@3 without approval and fan-a@2
// approved by Ben. In the first case "anna berg" must count as Anna Berg, so the releaser can't
// approve by changing the case of the name.
INSTANTIATE_TEST_SUITE_P(
    NothingChanges, RecipeRefusals,
    ::testing::Values(
        Refusal{"approved_by_the_releaser",
                {"approve", "fan-a@3", "--by", "anna berg"},
                "fan-a@3 was released by Anna Berg, who cannot also approve it"},
        Refusal{"released_again",
                {"release", "FILE", "--name", "fan-a", "--revision", "3", "--by", "Carl"},
                "fan-a@3 is released already (by Anna Berg at "},
        Refusal{"approved_twice",
                {"approve", "fan-a@2", "--by", "Dora"},
                "fan-a@2 is approved already (by Ben at "},
        Refusal{"no_such_recipe",
                {"approve", "fan-b@3", "--by", "Ben"},
                "there is no recipe fan-b@3 to approve"},
        Refusal{"no_releaser",
                {"release", "FILE", "--name", "fan-a", "--revision", "5"},
                "--by PERSON is required"},
        Refusal{"at_in_the_name",
                {"release", "FILE", "--name", "fan@a", "--revision", "5", "--by", "Anna"},
                "--name 'fan@a' holds an '@'"},
        Refusal{"not_a_recipe_id", {"show", "fan-a"}, "'fan-a' names no recipe: NAME@REV"},
        Refusal{"value_outside_its_list",
                {"release", "bad-list.QMT", "--name", "fan-c", "--revision", "1", "--by", "Anna"},
                "line 2 (InputSelection) is 9, which names no item of its list"},
        Refusal{"line_missing",
                {"release", "short.QMT", "--name", "fan-c", "--revision", "1", "--by", "Anna"},
                "the file has 10 of 11 lines"},
        Refusal{
            "threshold_not_given",
            {"release", "no-threshold.QMT", "--name", "fan-c", "--revision", "1", "--by", "Anna"},
            "line 9 (StartThreshold) gives no value"}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) {
        return std::string(refusal.param.name);
    });

// Sets up the files and recipes each case needs, runs the refused command and compares the whole
// recipe list before and after.
TEST_P(RecipeRefusals, AreSaidAndChangeNothing) {
    dir_.Write("bad-list.QMT", "1\r\n9\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n");
    dir_.Write("short.QMT", "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n");
    dir_.Write("no-threshold.QMT", "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n-1\r\n10\r\n4\r\n");
    ASSERT_EQ(Release(file_, "fan-a", "3", "Anna Berg").status, 0);
    ASSERT_EQ(Release(file_, "fan-a", "2", "Anna Berg").status, 0);
    ASSERT_EQ(Recipe({"approve", "fan-a@2", "--by", "Ben"}).status, 0);
    // JSON shows the recipes in full, so a changed approval or an added recipe makes the later
    // comparison fail.
    const std::string before = Recipe({"list", "--json"}).out;

    std::vector<std::string> args = GetParam().args;
    // The case table is built before the scratch folder exists, so its file names are turned into
    // full paths here. Other arguments pass unchanged.
    for (auto& arg : args) {
        if (arg == "FILE") {
            arg = file_;
        } else if (arg.ends_with(".QMT")) {
            arg = (dir_.Path() / arg).string();
        }
    }
    const CliRun refused = Recipe(args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr(GetParam().says));
    EXPECT_THAT(refused.out, IsEmpty());
    EXPECT_EQ(Recipe({"list", "--json"}).out, before);
}

TEST_F(Recipes, NeedAJournal) {
    // With "none" as the journal there is nowhere to keep recipes, so even the listing is refused
    // with status 2.
    const CliRun run = RunTool({"recipe", "list", "--journal", "none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("recipes are kept in the journal"));
}

}  // namespace
}  // namespace fancfg::cli::test
