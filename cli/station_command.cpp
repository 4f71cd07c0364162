/*
 * Writes one recipe from the journal to unit after unit, with a thread for each port, until a stop
 * signal comes. RunStation first checks arguments, recipe and ports and refuses before any unit is
 * touched; only then do the HTTP server and the fixture threads start. The server, the fixtures
 * and the hot-plug follower share one Board: a fixture reports what it sees on its port, takes a
 * write from the board when one is due and hands back the result. The threads work on RunStation's
 * locals by reference, so they are joined before it returns.
 */
#include "cli/station_command.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "cli/link_log.h"
#include "cli/port_wait.h"
#include "cli/report.h"
#include "cli/station_recorder.h"
#include "cli/unit_job.h"
#include "config_file/file_meaning.h"
#include "journal/journal_location.h"
#include "journal/recipe_book.h"
#include "journal/station.h"
#include "journal/store_factory.h"
#include "protocol/reply_proof.h"
#include "serial/line_settings.h"
#include "serial/port_factory.h"
#include "station/board.h"
#include "station/http_server.h"
#include "station/label_rule.h"
#include "station/port_lock.h"
#include "station/stop_signal.h"

namespace fancfg::cli {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kProgram = "fancfg-cli";
constexpr std::string_view kDefaultHttp = "127.0.0.1:8470";
// How often a fixture looks at its port while a unit sits waiting for its label (the label
// wakes the fixture at once). Otherwise it looks at the pace of --wait-for-port, quick again after
// each change, so that a unit plugged in or taken away is seen at once.
constexpr std::chrono::milliseconds kLabelPace{1000};
// Right after a change the operator's next step comes at once (the unit taken away, the next
// one plugged in after its label): the first look comes sooner than --wait-for-port's.
constexpr std::chrono::milliseconds kFirstLookAfterChange{5};

struct Refusal {
    std::string text;
};

// The recipe NAME@REV names; for NAME alone, its newest approved revision, or its newest one
// when none is approved.
std::variant<journal::Recipe, Refusal> ChooseRecipe(journal::Store& store,
                                                    const std::string& given) {
    // Set only for NAME@REV. ListRecipes then does the narrowing, and the name test in the loop is
    // skipped, since the given text with its revision would never equal a bare name.
    std::optional<journal::RecipeId> only;
    if (given.find('@') != std::string::npos) {
        only = journal::ParseRecipeId(given);
        if (!only) {
            return Refusal{"'" + given + "' is not NAME@REV"};
        }
    } else if (auto problem = journal::RecipeNameProblem("NAME", given)) {
        return Refusal{*problem};
    }
    std::string error;
    const auto recipes = journal::ListRecipes(store, only, error);
    // Checked before the search, so that a journal that cannot be read is not reported as one
    // without the recipe.
    if (!error.empty()) {
        return Refusal{"cannot read the journal " + store.Name() + ": " + error};
    }
    const journal::Recipe* chosen = nullptr;
    for (const journal::Recipe& r : recipes) {
        if (r.id.name != given && !only) {
            continue;
        }
        // Approval outweighs age: an approved revision released in March beats an unapproved one
        // from May. Between two of the same standing the later release wins, and on a tie the one
        // listed first stays. The choice may still be unapproved, which RunStation deals with.
        const bool better =
            chosen == nullptr || (r.Approved() && !chosen->Approved()) ||
            (r.Approved() == chosen->Approved() && r.releasedAt > chosen->releasedAt);
        if (better) {
            chosen = &r;
        }
    }
    if (chosen == nullptr) {
        return Refusal{"the journal " + store.Name() + " has no recipe " + given +
                       " ('fancfg-cli recipe list' shows those released)"};
    }
    return *chosen;
}

// "127.0.0.1:8470", "[::1]:8470", "0.0.0.0:8470".
std::optional<station::ServerOptions> ParseHttp(const std::string& text) {
    // The last colon is the one before the port, since an IPv6 address has colons of its own.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    station::ServerOptions options;
    options.host = text.substr(0, colon);
    // The two brackets are different characters, so a host that passes has at least two and the
    // length cannot wrap. "[]:80" leaves an empty host, which is refused below.
    if (options.host.front() == '[' && options.host.back() == ']') {
        options.host = options.host.substr(1, options.host.size() - 2);
    }
    int port = 0;
    for (const char c : text.substr(colon + 1)) {
        // Testing the value before it grows keeps it at 655359 or less, so a long row of digits
        // cannot overflow the int. The check after the loop catches a last digit that took it past
        // 65535.
        if (c < '0' || c > '9' || port > 65535) {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    if (port > 65535 || options.host.empty()) {
        return std::nullopt;
    }
    options.port = port;
    return options;
}

// Whether a unit is on the port: the port opens, or fails for a cause other than its absence
// (in use, say: the write then says why).
bool UnitOnPort(const std::string& device) {
    // The port is opened only for this look and closed again at once, so that it is free for the
    // write.
    const auto port = serial::MakePort(device);
    const auto failure = port->Open(serial::LineSettings{}, device);
    if (!failure) {
        port->Close();
        return true;
    }
    return !PortAbsent(*failure);
}

// Why a unit failed, in words.
std::string FailureWords(const Job& job, const UnitReport& report) {
    std::string words =
        report.problem.empty() ? std::string(OutcomeName(report.outcome)) : report.problem;
    if (!report.differences.empty()) {
        words += ": " + DifferencesText(job, report);
    }
    return words;
}

// Fixture threads and the main thread print through one Lines, and the mutex keeps their lines
// whole.
class Lines {
  public:
    explicit Lines(std::FILE* stream) : stream_(stream) {}
    void Say(const std::string& line) {
        std::lock_guard lock(mutex_);
        std::fputs((line + "\n").c_str(), stream_);
        std::fflush(stream_);
    }

  private:
    std::mutex mutex_;
    std::FILE* stream_;
};

// What the fixtures have in common. Apart from the exchange settings it holds references and a
// pointer, so it must not outlive the objects in RunStation. A null record means that no fixture
// gets a link log.
struct Setting {
    const Job& job;
    const ExchangeSettings settings;
    const journal::Recipe& recipe;
    const Arguments& a;
    station::Board& board;
    journal::Journal& journal;
    comm_log::CommLog* record;
    ResultsFile& results;
    Lines& out;
};

// Passes the machine's hot-plug news to the fixtures until stopped; nothing where there is none.
void FollowHotPlug(const port_discovery::PortDiscovery& discovery, station::Board& board,
                   std::stop_token stop) {
#ifdef _WIN32
    // The fixtures look at their ports at their own pace.
    (void)discovery;
    (void)board;
    (void)stop;
#else
    // Without a watcher this thread simply ends, and the fixtures find changes by their own
    // regular looks.
    const auto changes = discovery.WatchChanges();
    if (!changes) {
        return;
    }
    // Woken a few times a second to see whether the station stops.
    constexpr int kStopLookMs = 250;
    while (!stop.stop_requested()) {
        pollfd news{changes->Fd(), POLLIN, 0};
        // The timeout brings the loop back to the stop request, so stopping waits at most about
        // 250 ms for this thread.
        if (::poll(&news, 1, kStopLookMs) > 0 && changes->Take()) {
            board.Wake();
        }
    }
#endif
}

// One fixture's thread: waits for its unit and label, writes the unit, waits for it to go.
void RunFixture(const Setting& s, std::size_t index, const ResolvedPort& port,
                std::stop_token stop) {
    StationRecorder recorder(s.journal, port, s.recipe.file,
                             journal::EntryMaker(kProgram, journal::ThisStation()),
                             s.a.requireJournal);
    // A copy for each fixture, because watcher has to point at this thread's own recorder.
    Job job = s.job;
    job.watcher = &recorder;
    std::optional<LinkLog> link;
    if (s.record != nullptr) {
        link.emplace(*s.record, port.given);
    }
    const std::string name = "fixture " + std::to_string(index + 1) + " (" + port.given + ")";
    std::chrono::milliseconds pace = kFirstLookAfterChange;
    station::TileView seen;
    while (!stop.stop_requested()) {
        const bool present = UnitOnPort(port.device);
        // Reported before the view is read, so that the view can already take this look into
        // account.
        s.board.SeenPresent(index, present);
        // The index is the port's place in the list from which RunStation also built the board's
        // names, so both must keep the same order.
        const station::TileView view = s.board.View().tiles.at(index);
        const bool changed =
            view.present != seen.present || view.phase != seen.phase || view.label != seen.label;
        // A change in presence, phase or label brings the pace back to 5 ms, and without one
        // NextPortLook sets the next pace from the last.
        pace = changed ? kFirstLookAfterChange : NextPortLook(pace);
        seen = view;
        const bool waitsForLabel = present && view.phase == station::Phase::Waiting;
        std::string label;
        // Waits for up to the chosen pace. False means there is nothing to write now, and the loop
        // looks at the stop request and the port again. With true, label holds the unit's label.
        if (!s.board.TakeWrite(index, waitsForLabel ? kLabelPace : pace, stop, label)) {
            continue;
        }
        pace = kFirstLookAfterChange;
        // The recorder watches the job, so it needs this unit's recipe, label and fixture number
        // before RunUnit begins. The number counts from 1, as in the printed name.
        recorder.SetUnit({s.recipe.id.name, s.recipe.id.revision, label, s.a.operatorName,
                          s.a.workOrder, std::to_string(index + 1)});
        const ProgressSink progress = [&](std::string_view step) {
            s.board.Step(index, std::string(step));
        };
        // RunUnit is not given the stop token, so a stop request does not cut a write short; the
        // loop sees it after the result has been reported.
        const UnitReport report =
            RunUnit(job, port.given, port.device, s.settings, progress, link ? &*link : nullptr);
        const bool passed = report.outcome == Outcome::Ok;
        const std::string why = passed ? std::string() : FailureWords(job, report);
        s.board.Finish(index, passed, report.fingerprint, why);
        s.out.Say(name + " " + protocol::PrintableText(label) + ": " +
                  (passed ? "pass " + report.fingerprint : "fail: " + why));
        // The board already has the result by now, so a row that cannot be written is only
        // reported and does not turn a pass into a fail.
        if (s.results.IsOpen()) {
            if (const std::string error = s.results.Append(port, job, report); !error.empty()) {
                s.out.Say(name + ": the results file lacks this unit's row: " + error);
            }
        }
    }
}

}  // namespace

// A start that is refused returns BadUsage with the reason on the error stream. After a normal
// stop the status is 0, even if units failed, since their results went to the board, the output
// and the results file.
int RunStation(const Arguments& a, const std::vector<ResolvedPort>& ports,
               journal::Journal* journal, const CliStreams& streams, comm_log::CommLog* record,
               ResultsFile& results, const port_discovery::PortDiscovery& discovery) {
    const auto usage = [&](const std::string& text) {
        std::fputs((std::string(kProgram) + ": " + text + "\n").c_str(), streams.err);
        return static_cast<int>(ExitStatus::BadUsage);
    };
    if (journal == nullptr) {
        return usage(
            "the station takes its recipe from the journal, and this run keeps none "
            "(--journal none, or a build without one)");
    }
    const auto http = ParseHttp(a.http.empty() ? std::string(kDefaultHttp) : a.http);
    if (!http) {
        return usage("--http: '" + a.http + "' is not ADDRESS:PORT");
    }
    station::ServerOptions serverOptions = *http;
    // Set before the check, so that ServerOptionsProblem sees the address and the token together.
    serverOptions.accessToken = a.token;
    if (auto problem = station::ServerOptionsProblem(serverOptions)) {
        return usage(*problem);
    }
    station::LabelPattern pattern;
    if (auto problem = station::CompileLabelPattern(a.labelPattern, pattern)) {
        return usage(*problem);
    }

    std::string error;
    const auto store = journal::MakeStore(
        journal::ParseJournalLocation(a.journal, journal::ProcessEnvironment()), error);
    if (!store) {
        return usage("--journal: " + error);
    }
    auto chosen = ChooseRecipe(*store, a.recipeId);
    if (const auto* refused = std::get_if<Refusal>(&chosen)) {
        return usage(refused->text);
    }
    // A reference into chosen, which therefore has to live until the threads that read the recipe
    // have been joined.
    const journal::Recipe& recipe = std::get<journal::Recipe>(chosen);
    if (!recipe.Approved() && !a.allowUnapproved) {
        return usage("recipe " + recipe.id.Text() +
                     " is not approved: 'fancfg-cli recipe approve " + recipe.id.Text() +
                     " --by PERSON' (someone other than " + recipe.releasedBy +
                     ") approves it; --allow-unapproved runs it anyway, and the page says so");
    }
    // What is written is what was released: the values the journal holds, never the file.
    const config_file::Meaning meaning = config_file::MeaningOfRecord(recipe.record);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        return usage("recipe " + recipe.id.Text() +
                     " holds a record that cannot be written: " + refused->text);
    }
    Job job;
    job.subcommand = Subcommand::Write;
    job.file = recipe.file.name;
    job.source = recipe.file;
    job.meaning = std::get<config_file::FileMeaning>(meaning);
    job.waitForPort = std::chrono::seconds(a.waitForPortS);

    // The locks are held until RunStation returns. Taking them by canonicalDevice means that two
    // names for one device ask for the same lock. If one is refused, the return drops those
    // already taken.
    std::vector<std::unique_ptr<station::PortLock>> locks;
    for (const ResolvedPort& port : ports) {
        auto lock = station::PortLock::Take(port.canonicalDevice, error);
        if (!lock) {
            return usage("--port " + port.given + ": " + error);
        }
        locks.push_back(std::move(lock));
    }

    std::vector<std::string> names;
    for (const ResolvedPort& port : ports) {
        names.push_back(port.given);
    }
    // Tells the board whether this label already has a successful write in the journal. Failed
    // writes do not count, nor do writes without a recipe, but a pass under a different recipe
    // does. The lambda keeps the journal pointer, so the journal must outlive the board.
    station::Board board(std::move(names), std::move(pattern), [journal](const std::string& label) {
        journal::Query query;
        query.label = label;
        std::string ignored;
        for (const journal::StoredEntry& stored : journal->List(query, ignored)) {
            const journal::Entry& e = stored.entry;
            if (e.kind == journal::EntryKind::Write && e.result == OutcomeName(Outcome::Ok) &&
                !e.unit.recipe.empty()) {
                return true;
            }
        }
        return false;
    });
    station::StationInfo info;
    info.recipe = {recipe.id.name,    recipe.id.revision, recipe.fingerprint, recipe.releasedBy,
                   recipe.releasedAt, recipe.approvedBy,  recipe.approvedAt};
    info.unapprovedAllowed = a.allowUnapproved;
    info.operatorName = a.operatorName;
    info.workOrder = a.workOrder;
    info.station = journal::ThisStation().host;

    // Before any thread starts, so that the signals reach this one only.
    station::StopSignal stopSignal;
    // Declared after the board it refers to, so it is destroyed first.
    station::StationServer server(board, info, serverOptions);
    // Started before the fixtures, so that an address that cannot be used ends the run before a
    // unit is written.
    if (auto problem = server.Start()) {
        return usage(*problem);
    }
    Lines out(streams.out);
    out.Say("station " + recipe.id.Text() + " (fingerprint " + recipe.fingerprint + ") on " +
            std::to_string(ports.size()) + (ports.size() == 1 ? " fixture" : " fixtures") +
            (recipe.Approved() ? "" : ", NOT APPROVED") + ": the page is at " + server.Address());
    const Setting setting{job,    {std::chrono::milliseconds(a.timeoutMs), a.retries},
                          recipe, a,
                          board,  *journal,
                          record, results,
                          out};
    {
        // Leaving this block destroys the jthreads, which asks each to stop and waits for it to
        // end. The block has to close before server.Stop and before the locals above go away.
        std::vector<std::jthread> fixtures;
        fixtures.emplace_back([&](std::stop_token stop) { FollowHotPlug(discovery, board, stop); });
        for (std::size_t i = 0; i < ports.size(); ++i) {
            // The index is captured by value because the loop goes on changing it while the
            // threads start.
            fixtures.emplace_back(
                [&, i](std::stop_token stop) { RunFixture(setting, i, ports[i], stop); });
        }
        stopSignal.Wait();
        // Said before the block closes, because the wait there can last as long as a write that is
        // under way.
        out.Say("station stopping: the units being written are finished first");
    }
    // Only now, so that the page can still show the last units' results while the fixtures finish.
    server.Stop();
    return 0;
}

}  // namespace fancfg::cli
