#pragma once
// Released recipes: a whole configuration under a name and a revision, kept in the journal
// beside the entries (SQLite or PostgreSQL, one code for both), so that what a line writes is
// what an engineer released and a second person approved. A released recipe never changes: its
// row is never updated, an approval is a row of its own, and a new revision is a new recipe.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/entry.h"
#include "journal/store.h"
#include "protocol/config_record.h"

namespace fancfg::journal {

// NAME@REV.
struct RecipeId {
    std::string name;
    std::string revision;

    std::string Text() const { return name + "@" + revision; }
    bool operator==(const RecipeId&) const = default;
};

// "fan-a@3" into its name and revision; nothing for text that is not one '@' between two
// names RecipeNameProblem accepts.
std::optional<RecipeId> ParseRecipeId(std::string_view text);
// Why a name or revision cannot be used (empty, an '@', a control character, blanks at either
// end); nothing when it can. `what` names it in the answer ("--name").
std::optional<std::string> RecipeNameProblem(std::string_view what, std::string_view text);

struct Recipe {
    RecipeId id;
    protocol::ConfigRecord record;  // the file's values; the reserved bytes stay each unit's own
    std::string fingerprint;        // of `record` (config_file/fingerprint.h)
    SourceFile file;                // the file it was released from, with its SHA-256
    std::string releasedBy;
    std::string releasedAt;  // UTC, as entries carry it
    std::string approvedBy;  // empty until approved
    std::string approvedAt;

    bool Approved() const { return !approvedBy.empty(); }
};

// What a release or an approval came to: done, refused (nothing was changed; why, in words), or
// the store could not be reached (why).
struct RecipeAnswer {
    std::string refused;
    std::string failed;

    bool Done() const { return refused.empty() && failed.empty(); }
};

// Stores a new recipe; refused when its NAME@REV is released already.
RecipeAnswer ReleaseRecipe(Store& store, const Recipe& recipe);
// Approves a released recipe; refused when there is no such recipe, when it is approved
// already, or when `by` is the person who released it (compared without regard to letter case).
RecipeAnswer ApproveRecipe(Store& store, const RecipeId& id, std::string_view by,
                           std::string_view at);
// Every recipe by name and revision, or just `only`; fills `error` when the store cannot be
// read.
std::vector<Recipe> ListRecipes(Store& store, const std::optional<RecipeId>& only,
                                std::string& error);

}  // namespace fancfg::journal
