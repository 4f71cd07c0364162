#include "journal/journal_location.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "posix/path_calls.h"
#ifdef _WIN32
#include "win32/wide_text.h"
#endif

namespace fancfg::journal {

// The journal's paths are UTF-8 on every system, as every path of the tree.
using posix::PathOf;
using posix::TextOf;

EnvironmentReader ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
#ifdef _WIN32
        // In UTF-8, as every path of the journal is, whatever the code page.
        const wchar_t* value = ::_wgetenv(win32::Widen(name).c_str());
        if (value == nullptr || *value == L'\0') {
            return std::nullopt;
        }
        return win32::Narrow(value);
#else
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr || *value == '\0') {
            return std::nullopt;
        }
        return std::string(value);
#endif
    };
}

std::string DefaultJournalPath(const EnvironmentReader& environment) {
#ifdef _WIN32
    // A relative one would move with the working folder.
    const auto local = environment("LOCALAPPDATA");
    if (!local || !PathOf(*local).is_absolute()) {
        return {};
    }
    return TextOf(PathOf(*local) / "fancfg" / "journal.sqlite3");
#else
    std::string base;
    if (const auto data = environment("XDG_DATA_HOME"); data && data->front() == '/') {
        base = *data;
    } else if (const auto home = environment("HOME"); home) {
        base = *home + "/.local/share";
    } else {
        return {};
    }
    return base + "/fancfg/journal.sqlite3";
#endif
}

namespace {

// FNV-1a: a stable short name for a target, the same in every build and run.
constexpr std::uint64_t NameHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::string SpoolPath(const std::string& defaultJournal, std::string_view target) {
    if (defaultJournal.empty() || target.empty()) {
        return {};
    }
    std::string key(target);
    if (!key.starts_with("postgresql://") && !key.starts_with("postgres://")) {
        // One file named two ways (relative, with "..") is one journal.
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(PathOf(key), ignored);
        if (!absolute.empty()) {
            key = TextOf(absolute.lexically_normal());
        }
    }
    constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "spool-";
    const std::uint64_t hash = NameHash(key);
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += kDigits[(hash >> shift) & 0xf];
    }
    return TextOf(PathOf(defaultJournal).parent_path() / (name + ".sqlite3"));
}

JournalLocation ParseJournalLocation(std::string_view option, const EnvironmentReader& environment) {
    if (option == "none") {
        return {StoreKind::None, {}, {}};
    }
    const std::string defaultJournal = DefaultJournalPath(environment);
    JournalLocation location{StoreKind::SqliteFile, std::string(option), {}};
    if (option.starts_with("postgresql://") || option.starts_with("postgres://")) {
        location.kind = StoreKind::Postgresql;
    } else if (option.empty()) {
        location.target = defaultJournal;
    }
    location.spool = SpoolPath(defaultJournal, location.target);
    return location;
}

}  // namespace fancfg::journal
