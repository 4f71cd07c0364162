#pragma once
// The rules the station's page server holds every request to: which Host a loopback station
// answers (a page elsewhere cannot reach it by a name of its own), the origin of a request that
// changes anything, the secrets compared in constant time.

#include <optional>
#include <string>
#include <string_view>

namespace fancfg::station {

// 127.0.0.0/8, ::1 or "localhost": an address only this machine reaches.
bool IsLoopbackAddress(std::string_view host);

// A Host header a station bound to a loopback address answers: a loopback name with its port.
bool LoopbackHostHeader(std::string_view hostHeader, int port);

// Whether an Origin header names the page's own origin (scheme, host and port of `hostHeader`).
bool SameOrigin(std::string_view origin, std::string_view hostHeader);

// 32 hex digits from the system's random source: the run's form token and session.
std::string RandomToken();

// Compares two secrets without leaving their common prefix in the time taken.
bool SameSecret(std::string_view a, std::string_view b);

// A cookie's value from a Cookie header; nothing when it has none of that name.
std::optional<std::string> CookieValue(std::string_view header, std::string_view name);

// A form field's value from an application/x-www-form-urlencoded body, decoded.
std::optional<std::string> FormValue(std::string_view body, std::string_view name);

}  // namespace fancfg::station
