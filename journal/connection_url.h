#pragma once
// What the journal needs to know of a server's connection URL ("postgresql://user:pw@host/db?..."),
// read as libpq reads it: where its password is, so that no text ever shows it, and the value of
// one of its parameters.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fancfg::journal {

// What a hidden password is shown as.
inline constexpr std::string_view kPasswordMask = "***";

// The URL with every password in it (after the user name, "?password=", in any percent-encoding)
// shown as "***". A text that is no server URL is given back as it is.
std::string MaskedUrl(std::string_view url);

// `text` (a message of the client library, a line for the user) with `url` and every form of its
// password replaced by their masked forms: the client library may quote the URL, or a password it
// could not decode, in its messages.
std::string MaskSecrets(std::string_view text, std::string_view url);

// Whether the URL itself carries a password (rather than ~/.pgpass or PGPASSWORD).
bool CarriesPassword(std::string_view url);

// Said, on one line, when --journal gives a URL that carries a password.
inline constexpr std::string_view kVisiblePasswordWarning =
    "warning: the --journal URL carries a password, which other users of this computer can see in "
    "the process list; keep it in ~/.pgpass (or the file PGPASSFILE names) or in PGPASSWORD "
    "instead";

// The percent-decoded value of the URL's parameter `key` ("?connect_timeout=3"); nullopt when it
// has none.
std::optional<std::string> UrlParameter(std::string_view url, std::string_view key);

// How long the server is given to answer, when connecting and for each statement: the URL's
// connect_timeout in seconds, else 5 s. Never for ever (libpq's 0), so that a server that does
// not answer can never stop the work.
std::chrono::seconds AnswerBound(std::string_view url);

// What a store says of a server that did not answer within `bound`, and how that is told apart
// from its other reasons.
std::string NoAnswerText(std::chrono::seconds bound);
bool SaysNoAnswer(std::string_view why);

}  // namespace fancfg::journal
