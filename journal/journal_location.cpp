/*
 * Works out where the journal is kept from an option text and environment variables. The
 * environment comes in as a function, so a caller can supply its own values.
 */
#include "journal/journal_location.h"

#include <cstdlib>

namespace fancfg::journal {

EnvironmentReader ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr || *value == '\0') {
            return std::nullopt;
        }
        return std::string(value);
    };
}

std::string DefaultJournalPath(const EnvironmentReader& environment) {
    std::string base;
    // A relative value such as "data" is passed over; with HOME=/home/u the base is then
    // /home/u/.local/share.
    if (const auto data = environment("XDG_DATA_HOME"); data && data->front() == '/') {
        base = *data;
    } else if (const auto home = environment("HOME"); home) {
        base = *home + "/.local/share";
    } else {
        return {};
    }
    return base + "/fancfg/journal.sqlite3";
}

JournalLocation ParseJournalLocation(std::string_view option, const EnvironmentReader& environment) {
    // Exact match only: a file of that name can still be given as "./none".
    if (option == "none") {
        return {StoreKind::None, {}};
    }
    if (option.starts_with("postgresql://") || option.starts_with("postgres://")) {
        return {StoreKind::Postgresql, std::string(option)};
    }
    if (option.empty()) {
        // The target may be empty here, when neither variable gives a base.
        return {StoreKind::SqliteFile, DefaultJournalPath(environment)};
    }
    return {StoreKind::SqliteFile, std::string(option)};
}

}  // namespace fancfg::journal
