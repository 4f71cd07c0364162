#include "journal/connection_url.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "protocol/hex_digit.h"

namespace fancfg::journal {
namespace {

constexpr std::chrono::seconds kDefaultAnswerBound{5};
constexpr std::string_view kNoAnswer = "the journal server did not answer within ";

constexpr std::array<std::string_view, 2> kSchemes{"postgresql://", "postgres://"};

// Where a part of the URL lies: [begin, end).
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A "%xx" that does not decode is kept as written, as it is what the client library quotes back.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = protocol::HexDigitValue(text[i + 1]);
            const int low = protocol::HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

// Where the part after the scheme starts; npos when `url` is no server URL.
std::size_t AfterScheme(std::string_view url) {
    for (const std::string_view scheme : kSchemes) {
        if (url.starts_with(scheme)) {
            return scheme.size();
        }
    }
    return std::string_view::npos;
}

// The password after "user:", up to the '@' that ends the user's part. As libpq reads it, that
// part runs to the first '@' before any '/'; the password starts after the user name's first
// ':' and may hold more of them.
std::optional<Span> UserPassword(std::string_view url, std::size_t start) {
    const std::size_t at = url.find_first_of("@/", start);
    if (at == std::string_view::npos || url[at] != '@') {
        return std::nullopt;
    }
    const std::size_t colon = url.find(':', start);
    if (colon == std::string_view::npos || colon > at) {
        return std::nullopt;
    }
    return Span{colon + 1, at};
}

struct Parameter {
    Span key;
    Span value;
};

// The "key=value" pairs after the '?' (which comes after the user's part, if there is one).
std::vector<Parameter> Parameters(std::string_view url, std::size_t start) {
    std::vector<Parameter> found;
    const std::optional<Span> password = UserPassword(url, start);
    const std::size_t question = url.find('?', password ? password->end : start);
    if (question == std::string_view::npos) {
        return found;
    }
    std::size_t begin = question + 1;
    while (begin <= url.size()) {
        std::size_t end = url.find('&', begin);
        if (end == std::string_view::npos) {
            end = url.size();
        }
        const std::size_t equals = url.find('=', begin);
        if (equals != std::string_view::npos && equals < end) {
            found.push_back({{begin, equals}, {equals + 1, end}});
        }
        begin = end + 1;
    }
    return found;
}

std::string_view Part(std::string_view url, Span span) {
    return url.substr(span.begin, span.end - span.begin);
}

// Every span of `url` that holds a password, in order.
std::vector<Span> PasswordSpans(std::string_view url) {
    std::vector<Span> spans;
    const std::size_t start = AfterScheme(url);
    if (start == std::string_view::npos) {
        return spans;
    }
    if (const auto password = UserPassword(url, start)) {
        spans.push_back(*password);
    }
    for (const Parameter& parameter : Parameters(url, start)) {
        if (PercentDecoded(Part(url, parameter.key)) == "password") {
            spans.push_back(parameter.value);
        }
    }
    return spans;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) {
        return;
    }
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

std::string MaskedUrl(std::string_view url) {
    std::string masked;
    std::size_t copied = 0;
    for (const Span& span : PasswordSpans(url)) {
        masked.append(url.substr(copied, span.begin - copied));
        masked.append(kPasswordMask);
        copied = span.end;
    }
    masked.append(url.substr(copied));
    return masked;
}

std::string MaskSecrets(std::string_view text, std::string_view url) {
    std::string masked(text);
    ReplaceAll(masked, url, MaskedUrl(url));
    // The longest first, so that no part of a longer form is left behind a shorter one.
    std::vector<std::string> secrets;
    for (const Span& span : PasswordSpans(url)) {
        secrets.emplace_back(Part(url, span));
        secrets.push_back(PercentDecoded(Part(url, span)));
    }
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& secret : secrets) {
        // The mask itself is no secret: a URL already masked stays as it is.
        if (secret != kPasswordMask) {
            ReplaceAll(masked, secret, kPasswordMask);
        }
    }
    return masked;
}

bool CarriesPassword(std::string_view url) {
    const std::vector<Span> spans = PasswordSpans(url);
    return std::any_of(spans.begin(), spans.end(),
                       [](const Span& span) { return span.end > span.begin; });
}

std::optional<std::string> UrlParameter(std::string_view url, std::string_view key) {
    const std::size_t start = AfterScheme(url);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    for (const Parameter& parameter : Parameters(url, start)) {
        if (PercentDecoded(Part(url, parameter.key)) == key) {
            value = PercentDecoded(Part(url, parameter.value));
        }
    }
    return value;
}

}  // namespace fancfg::journal

namespace fancfg::journal {

std::chrono::seconds AnswerBound(std::string_view url) {
    const std::optional<std::string> given = UrlParameter(url, "connect_timeout");
    if (!given) {
        return kDefaultAnswerBound;
    }
    int seconds = 0;
    const char* end = given->data() + given->size();
    const auto [stop, error] = std::from_chars(given->data(), end, seconds);
    return error == std::errc() && stop == end && seconds > 0 ? std::chrono::seconds(seconds)
                                                              : kDefaultAnswerBound;
}

std::string NoAnswerText(std::chrono::seconds bound) {
    return std::string(kNoAnswer) + std::to_string(bound.count()) + " s";
}

bool SaysNoAnswer(std::string_view why) {
    return why.starts_with(kNoAnswer);
}

}  // namespace fancfg::journal
