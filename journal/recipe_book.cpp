/*
 * Keeps released recipes and their approvals in two tables of the journal. Releasing and approving
 * each run in one transaction that first looks the recipe up and then either inserts one row or
 * refuses; listing goes through the same lookup. Nothing here updates or deletes a row, so a
 * recipe's state is its release row joined with its approval row, if there is one. Placeholders
 * come from the session, which keeps the statements the same for both databases.
 */
#include "journal/recipe_book.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace fancfg::journal {

namespace {

// Must match the column list in Select and the indexes 0 to 9 in FromRow; a new column has to be
// added in all three.
constexpr std::size_t kRecipeColumns = 10;

// The left join keeps recipes nobody has approved: their approval columns come back NULL, Text
// makes those empty strings, and Approved() is then false. Revisions are text, so the order puts
// "10" before "9".
std::string Select(const SqlSession& s, bool one) {
    std::string sql =
        "SELECT r.name, r.revision, r.record, r.fingerprint, r.file_name, r.file_sha256, "
        "r.released_by, r.released_at, a.approved_by, a.approved_at FROM recipes r "
        "LEFT JOIN recipe_approvals a ON a.name = r.name AND a.revision = r.revision";
    if (one) {
        sql += " WHERE r.name = " + s.Placeholder(1) + " AND r.revision = " + s.Placeholder(2);
    }
    return sql + " ORDER BY r.name, r.revision";
}

std::string Text(const Field& field) {
    return field.value_or(std::string());
}

Recipe FromRow(const Row& row) {
    Recipe recipe;
    recipe.id = {Text(row[0]), Text(row[1])};
    recipe.record = ParseRecordHex(Text(row[2])).value_or(protocol::ConfigRecord{});
    recipe.fingerprint = Text(row[3]);
    recipe.file = {Text(row[4]), Text(row[5])};
    recipe.releasedBy = Text(row[6]);
    recipe.releasedAt = Text(row[7]);
    recipe.approvedBy = Text(row[8]);
    recipe.approvedAt = Text(row[9]);
    return recipe;
}

// An empty result means "no such recipe" only while `error` is empty, because a failed Run gives
// no rows either; callers test `error` first.
std::vector<Recipe> Find(SqlSession& session, const std::optional<RecipeId>& only,
                         std::string& error) {
    std::vector<Field> parameters;
    if (only) {
        parameters = {only->name, only->revision};
    }
    std::vector<Recipe> found;
    for (const Row& row :
         session.Run(Select(session, only.has_value()), parameters, kRecipeColumns, error)) {
        found.push_back(FromRow(row));
    }
    return found;
}

std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Runs `work` in one transaction; a refusal rolls it back like a failure but is answered as
// what it is.
RecipeAnswer Transact(Store& store,
                      const std::function<std::string(SqlSession&, std::string&)>& work) {
    RecipeAnswer answer;
    const std::string why = store.InTransaction([&](SqlSession& session) {
        std::string failed = work(session, answer.refused);
        // A non-empty answer is what makes InTransaction roll back, so a refusal is returned in
        // the same way as an error.
        return !failed.empty() ? failed : answer.refused;
    });
    // After a refusal `why` only repeats it; without one, `why` holds a failed statement, a failed
    // commit or a store that did not open.
    if (answer.refused.empty()) {
        answer.failed = why;
    }
    return answer;
}

}  // namespace

std::optional<std::string> RecipeNameProblem(std::string_view what, std::string_view text) {
    if (text.empty()) {
        return std::string(what) + " is empty";
    }
    if (text.find('@') != std::string_view::npos) {
        return std::string(what) + " '" + std::string(text) +
               "' holds an '@', which parts a recipe's name from its revision";
    }
    // Runs before the blank test, so a tab at either end is reported as a control character, in an
    // answer that does not repeat the text.
    for (const char c : text) {
        if (std::iscntrl(static_cast<unsigned char>(c)) != 0) {
            return std::string(what) + " holds a control character";
        }
    }
    if (std::isspace(static_cast<unsigned char>(text.front())) != 0 ||
        std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        return std::string(what) + " '" + std::string(text) + "' starts or ends with a blank";
    }
    return std::nullopt;
}

std::optional<RecipeId> ParseRecipeId(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // Cut at the first '@': "fan-a@3@4" gives the revision "3@4", which RecipeNameProblem then
    // turns down, and "@3" fails on its empty name.
    RecipeId id{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
    if (RecipeNameProblem("name", id.name) || RecipeNameProblem("revision", id.revision)) {
        return std::nullopt;
    }
    return id;
}

RecipeAnswer ReleaseRecipe(Store& store, const Recipe& recipe) {
    return Transact(store, [&](SqlSession& session, std::string& refused) {
        std::string error;
        const auto existing = Find(session, recipe.id, error);
        if (!error.empty()) {
            return error;
        }
        // The primary key would stop a duplicate too, but as a failed insert; looking first lets
        // the answer be a refusal that says who released it and when.
        if (!existing.empty()) {
            refused = recipe.id.Text() + " is released already (by " + existing.front().releasedBy +
                      " at " + existing.front().releasedAt +
                      "); a released recipe never changes: release a new revision";
            return std::string();
        }
        // The order must follow the column list of the insert below. Only file_name may be NULL,
        // so an empty name becomes NULL while the other values go in as they are. The approval
        // fields of `recipe` are not stored.
        const std::vector<Field> values{
            recipe.id.name,
            recipe.id.revision,
            RecordHex(recipe.record),
            recipe.fingerprint,
            recipe.file.name.empty() ? Field() : Field(recipe.file.name),
            recipe.file.sha256,
            recipe.releasedBy,
            recipe.releasedAt};
        std::string insert =
            "INSERT INTO recipes (name, revision, record, fingerprint, "
            "file_name, file_sha256, released_by, released_at) VALUES (";
        for (std::size_t i = 1; i <= values.size(); ++i) {
            insert += (i == 1 ? "" : ", ") + session.Placeholder(static_cast<int>(i));
        }
        session.Run(insert + ")", values, 0, error);
        return error;
    });
}

RecipeAnswer ApproveRecipe(Store& store, const RecipeId& id, std::string_view by,
                           std::string_view at) {
    return Transact(store, [&](SqlSession& session, std::string& refused) {
        std::string error;
        const auto existing = Find(session, id, error);
        if (!error.empty()) {
            return error;
        }
        if (existing.empty()) {
            refused = "there is no recipe " + id.Text() + " to approve";
            return std::string();
        }
        const Recipe& recipe = existing.front();
        if (recipe.Approved()) {
            refused = id.Text() + " is approved already (by " + recipe.approvedBy + " at " +
                      recipe.approvedAt + ")";
            return std::string();
        }
        // Both sides are folded, so "Ann" cannot approve what "ann" released.
        if (Folded(recipe.releasedBy) == Folded(by)) {
            refused = id.Text() + " was released by " + recipe.releasedBy +
                      ", who cannot also approve it: a second person must";
            return std::string();
        }
        const std::vector<Field> values{id.name, id.revision, std::string(by), std::string(at)};
        session.Run(
            "INSERT INTO recipe_approvals (name, revision, approved_by, approved_at) "
            "VALUES (" +
                session.Placeholder(1) + ", " + session.Placeholder(2) + ", " +
                session.Placeholder(3) + ", " + session.Placeholder(4) + ")",
            values, 0, error);
        return error;
    });
}

std::vector<Recipe> ListRecipes(Store& store, const std::optional<RecipeId>& only,
                                std::string& error) {
    std::vector<Recipe> found;
    error = store.InTransaction([&](SqlSession& session) {
        std::string why;
        found = Find(session, only, why);
        return why;
    });
    // The transaction can still fail at its commit, after the rows were read; clearing them means
    // a caller never gets recipes together with an error.
    if (!error.empty()) {
        found.clear();
    }
    return found;
}

}  // namespace fancfg::journal
