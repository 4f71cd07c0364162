/*
 * Releases, approves and shows recipes kept in the journal. Each Run function passes its action to
 * OnStore, which opens the store and calls the action with it, so no action runs without one. The
 * actions check the arguments first, then call the journal, and turn the outcome into one message
 * and an exit status. Release and Approve end in Answered, while list and show share Show.
 */
#include "cli/recipe_commands.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/console.h"
#include "cli/file_input.h"
#include "cli/json_text.h"
#include "cli/recipe_check.h"
#include "config_file/fingerprint.h"
#include "journal/journal_location.h"
#include "journal/recipe_book.h"
#include "journal/store_factory.h"
#include "protocol/record_words.h"

namespace fancfg::cli {
namespace {

// The status picks the stream: Ok goes to the output as it is, anything else to the error stream
// behind "fancfg-cli: ". Returning the status as int lets a caller report and leave in one
// statement.
int Say(const CliStreams& streams, ExitStatus status, const std::string& text) {
    Print(status == ExitStatus::Ok ? streams.out : streams.err,
          (status == ExitStatus::Ok ? "" : "fancfg-cli: ") + text + "\n");
    return static_cast<int>(status);
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

// One recipe as one JSON line. File name and approval may be empty and then become null, so a
// script can tell an unapproved recipe by approved_by being null.
std::string RecipeJson(const journal::Recipe& r) {
    return JsonLine({{"name", r.id.name},
                     {"revision", r.id.revision},
                     {"fingerprint", r.fingerprint},
                     {"record", journal::RecordHex(r.record)},
                     {"record_words", protocol::RecordWords(r.record)},
                     {"file", TextOrNull(r.file.name)},
                     {"file_sha256", r.file.sha256},
                     {"released_by", r.releasedBy},
                     {"released_at", r.releasedAt},
                     {"approved_by", TextOrNull(r.approvedBy)},
                     {"approved_at", TextOrNull(r.approvedAt)}});
}

// Six columns separated by tabs. An empty approval is written as "-", so the column count stays
// the same for approved and unapproved recipes.
std::string RecipeLine(const journal::Recipe& r) {
    return r.id.Text() + "\t" + r.fingerprint + "\t" + r.releasedBy + "\t" + r.releasedAt + "\t" +
           OrDash(r.approvedBy) + "\t" + OrDash(r.approvedAt) + "\n";
}

std::string RecipeText(const journal::Recipe& r) {
    return r.id.Text() + "\n  fingerprint: " + r.fingerprint +
           "\n  values: " + protocol::RecordWords(r.record) + "\n  file: " + OrDash(r.file.name) +
           " (SHA-256 " + r.file.sha256 + ")\n  released: by " + r.releasedBy + " at " +
           r.releasedAt + "\n  approved: " +
           (r.Approved() ? "by " + r.approvedBy + " at " + r.approvedAt : std::string("not yet")) +
           "\n";
}

// The store the journal's location names; recipes are kept nowhere else.
std::variant<std::unique_ptr<journal::Store>, std::string> OpenStore(const Arguments& a) {
    const journal::JournalLocation location =
        journal::ParseJournalLocation(a.journal, journal::ProcessEnvironment());
    // This has to be caught before MakeStore, so that the user reads why recipes need a journal.
    if (location.kind == journal::StoreKind::None) {
        return std::string("recipes are kept in the journal; --journal none keeps none");
    }
    std::string error;
    auto store = journal::MakeStore(location, error);
    if (!store) {
        return "--journal: " + error;
    }
    return store;
}

// The empty case comes first to give its own message; any other name is held to the same rule as
// recipe names and revisions.
std::optional<std::string> PersonProblem(const std::string& by) {
    if (by.empty()) {
        return std::string("--by PERSON is required: who signs for it");
    }
    return journal::RecipeNameProblem("--by", by);
}

// Turns the journal's answer into a message and status. A refusal is the user's to correct and
// gives BadUsage; a failed write gives PortError. The text in done is built by the caller
// beforehand but shown only when both fields are empty.
int Answered(const CliStreams& streams, const journal::RecipeAnswer& answer,
             const journal::Store& store, const std::string& done) {
    if (!answer.refused.empty()) {
        return Say(streams, ExitStatus::BadUsage, answer.refused);
    }
    if (!answer.failed.empty()) {
        return Say(streams, ExitStatus::PortError,
                   "cannot write the journal " + store.Name() + ": " + answer.failed);
    }
    return Say(streams, ExitStatus::Ok, done);
}

// Checks name, revision, signer and file in that order and stops at the first problem, so nothing
// reaches the store until all of them have passed.
int Release(const Arguments& a, journal::Store& store, const CliStreams& streams) {
    // The pairs hold references to the arguments, and each flag's name goes along for use in the
    // message.
    for (const auto& [what, text] :
         {std::pair<std::string_view, const std::string&>{"--name", a.recipeName},
          {"--revision", a.recipeRevision}}) {
        if (const auto problem = journal::RecipeNameProblem(what, text)) {
            return Say(streams, ExitStatus::BadUsage, *problem);
        }
    }
    if (const auto problem = PersonProblem(a.recipeBy)) {
        return Say(streams, ExitStatus::BadUsage, *problem);
    }
    auto read = ReadInputFile(a.file);
    if (const auto* problem = std::get_if<InputProblem>(&read)) {
        return Say(streams, ExitStatus::BadUsage, problem->text + "; nothing was released");
    }
    const InputFile& file = std::get<InputFile>(read);
    if (const auto problem = RecipeFileProblem(file.lines)) {
        return Say(streams, ExitStatus::BadUsage,
                   a.file + ": " + *problem + "; nothing was released");
    }
    journal::Recipe recipe;
    recipe.id = {a.recipeName, a.recipeRevision};
    // Dereferenced without a test because RecipeFileProblem has already refused a file with a line
    // that gives no value. Keep that check ahead of this line.
    recipe.record = *config_file::WholeFileRecord(file.lines);
    // Taken from the record and not from the file's text, which file.source describes separately.
    recipe.fingerprint = config_file::Fingerprint(recipe.record);
    recipe.file = file.source;
    recipe.releasedBy = a.recipeBy;
    recipe.releasedAt = journal::UtcNow();
    return Answered(streams, journal::ReleaseRecipe(store, recipe), store,
                    "released " + recipe.id.Text() + " (fingerprint " + recipe.fingerprint +
                        ") by " + recipe.releasedBy + "; it needs another person's approval");
}

// Reports a malformed id itself, so a caller that gets nothing only has to return BadUsage and
// must not print again.
std::optional<journal::RecipeId> IdOrSay(const Arguments& a, const CliStreams& streams) {
    auto id = journal::ParseRecipeId(a.recipeId);
    if (!id) {
        Say(streams, ExitStatus::BadUsage,
            "'" + a.recipeId + "' names no recipe: NAME@REV, as recipe list shows it");
    }
    return id;
}

int Approve(const Arguments& a, journal::Store& store, const CliStreams& streams) {
    const auto id = IdOrSay(a, streams);
    if (!id) {
        return static_cast<int>(ExitStatus::BadUsage);
    }
    if (const auto problem = PersonProblem(a.recipeBy)) {
        return Say(streams, ExitStatus::BadUsage, *problem);
    }
    // The store decides whether the approval stands; what ApproveRecipe refuses reaches the user
    // through Answered.
    return Answered(streams, journal::ApproveRecipe(store, *id, a.recipeBy, journal::UtcNow()),
                    store, "approved " + id->Text() + " by " + a.recipeBy);
}

// Serves both list and show. With all set, only stays empty and the listing is not narrowed;
// otherwise it holds the one id asked for.
int Show(const Arguments& a, journal::Store& store, const CliStreams& streams, bool all) {
    std::optional<journal::RecipeId> only;
    if (!all) {
        only = IdOrSay(a, streams);
        if (!only) {
            return static_cast<int>(ExitStatus::BadUsage);
        }
    }
    std::string error;
    const auto recipes = journal::ListRecipes(store, only, error);
    // The error text, not an empty result, is the sign of a failed read: a journal without recipes
    // also gives an empty list.
    if (!error.empty()) {
        return Say(streams, ExitStatus::PortError,
                   "cannot read the journal " + store.Name() + ": " + error);
    }
    // An empty list is a fair answer to recipe list, which then prints nothing and returns 0, but
    // for show it means the id is unknown. only holds a value here because all is false.
    if (!all && recipes.empty()) {
        return Say(streams, ExitStatus::BadUsage,
                   "the journal " + store.Name() + " has no recipe " + only->Text());
    }
    std::string text;
    for (const auto& recipe : recipes) {
        // --json wins over both text forms and gives one object a line for each recipe, not one
        // array.
        text += a.json ? RecipeJson(recipe) : all ? RecipeLine(recipe) : RecipeText(recipe);
    }
    Print(streams.out, text);
    return 0;
}

}  // namespace

namespace {

using RecipeAction = int (*)(const Arguments& a, journal::Store& store, const CliStreams& streams);

// Runs one action on the journal --journal names.
int OnStore(const CommandContext& context, RecipeAction action) {
    auto opened = OpenStore(context.arguments);
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        return Say(context.streams, ExitStatus::BadUsage, *problem);
    }
    // opened owns the store until this call returns, so an action may use the reference but must
    // not keep it.
    return action(context.arguments, *std::get<std::unique_ptr<journal::Store>>(opened),
                  context.streams);
}

}  // namespace

int RunRecipeRelease(const CommandContext& context) {
    return OnStore(context, &Release);
}

int RunRecipeApprove(const CommandContext& context) {
    return OnStore(context, &Approve);
}

int RunRecipeList(const CommandContext& context) {
    // The lambda captures nothing, so it converts to the plain function pointer OnStore takes; it
    // is there to fix the last argument of Show.
    return OnStore(context,
                   [](const Arguments& a, journal::Store& store, const CliStreams& streams) {
                       return Show(a, store, streams, true);
                   });
}

int RunRecipeShow(const CommandContext& context) {
    return OnStore(context,
                   [](const Arguments& a, journal::Store& store, const CliStreams& streams) {
                       return Show(a, store, streams, false);
                   });
}

}  // namespace fancfg::cli
