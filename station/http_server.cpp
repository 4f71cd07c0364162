/*
 * Serves the station's page over HTTP and turns its requests into calls on the Board. Start checks
 * the options, binds the address and runs the library's server on a thread of its own; Guard sees
 * each request before the routes do. The page reads the state from /api/state, follows changes
 * through the long-lived /events stream and sends scanned labels to /api/label, while /session
 * exchanges the access token for a cookie. Stop has to wake the event streams before it joins the
 * thread.
 */
#include "station/http_server.h"

#ifdef _WIN32
#include <winsock2.h>
#endif
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <stop_token>
#include <thread>

#include "station/page_files.h"
#include "station/request_guard.h"
#include "station/state_json.h"

namespace fancfg::station {
namespace {

constexpr std::string_view kSessionCookie = "fancfg_station_session";
// A live update is sent at least this often, so that a page whose link broke finds out.
constexpr std::chrono::milliseconds kKeepAlive{15'000};
// A label is a few bytes: nothing larger is read.
constexpr std::size_t kLargestBody = 4096;

void Refuse(httplib::Response& res, int status, std::string_view why) {
    res.status = status;
    res.set_content(std::string(why) + "\n", "text/plain; charset=utf-8");
}

void SecurityHeaders(httplib::Response& res) {
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'; "
                   "form-action 'self'; base-uri 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    // Not no-referrer: under it a form sends "Origin: null", which the origin check refuses.
    res.set_header("Referrer-Policy", "same-origin");
    res.set_header("Cache-Control", "no-store");
}

}  // namespace

std::optional<std::string> ServerOptionsProblem(const ServerOptions& options) {
    if (!IsLoopbackAddress(options.host) && options.accessToken.empty()) {
        return "--http " + options.host + ":" + std::to_string(options.port) +
               " is reachable from other machines: it needs --token, which the page then asks "
               "for";
    }
    return std::nullopt;
}

struct StationServer::Impl {
    Board& board;
    StationInfo info;
    ServerOptions options;
    std::string formToken = RandomToken();
    std::string session = RandomToken();
    httplib::Server server;
    std::stop_source stopping;
    std::jthread thread;
    bool loopback = IsLoopbackAddress(options.host);

    Impl(Board& b, StationInfo i, ServerOptions o)
        : board(b), info(std::move(i)), options(std::move(o)) {}

    // An empty access token lets everyone in; Start has by then refused to serve such options on
    // anything but a loopback address. Otherwise the session cookie or a bearer token is enough,
    // and a cookie left from an earlier run falls through to the header check.
    bool Authorized(const httplib::Request& req) const {
        if (options.accessToken.empty()) {
            return true;
        }
        if (const auto cookie = CookieValue(req.get_header_value("Cookie"), kSessionCookie)) {
            if (SameSecret(*cookie, session)) {
                return true;
            }
        }
        const std::string bearer = req.get_header_value("Authorization");
        return bearer.starts_with("Bearer ") &&
               SameSecret(std::string_view(bearer).substr(7), options.accessToken);
    }

    // Holds every request to the rules before it is routed; Unhandled lets it through.
    httplib::Server::HandlerResponse Guard(const httplib::Request& req, httplib::Response& res) {
        SecurityHeaders(res);
        const std::string host = req.get_header_value("Host");
        // A web page from elsewhere can have its own name resolve to this machine, but the browser
        // still sends that name as Host. options.port is the port really bound, since Start stores
        // it before the server thread begins.
        if (loopback && !LoopbackHostHeader(host, options.port)) {
            Refuse(res, 403, "this station answers only under its loopback address");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST" && !SameOrigin(req.get_header_value("Origin"), host)) {
            Refuse(res, 403, "a change must come from the station's own page");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Handing in the token cannot require the token, so this one request skips authorisation;
        // the host and origin checks above still apply to it.
        const bool openToAll = req.path == "/session" && req.method == "POST";
        if (!openToAll && !Authorized(req)) {
            if (req.method == "GET" && (req.path == "/" || req.path == "/index.html")) {
                const PageFile* page = FindPageFile("/token.html");
                res.status = 401;
                res.set_content(std::string(page->body), std::string(page->contentType));
            } else {
                Refuse(res, 401, "this station needs its token");
            }
            return httplib::Server::HandlerResponse::Handled;
        }
        // The form token is given out with the state, so a client has to have read the state
        // before it can send a change. This holds even when no access token is set.
        if (req.method == "POST" && req.path.starts_with("/api/") &&
            !SameSecret(req.get_header_value("X-Station-Token"), formToken)) {
            Refuse(res, 403, "the request does not carry this run's form token");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void Routes() {
        server.set_payload_max_length(kLargestBody);
        // A tile's news is a few hundred bytes: sent at once, not held back to fill a packet.
        server.set_tcp_nodelay(true);
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return Guard(req, res);
        });
        server.Get(R"(/(index\.html|station\.js|station\.css)?)", [](const httplib::Request& req,
                                                                     httplib::Response& res) {
            const PageFile* file = FindPageFile(req.path == "/" ? "/index.html" : req.path);
            res.set_content(std::string(file->body), std::string(file->contentType));
        });
        server.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(StateJson(info, board.View(), formToken), "application/json");
        });
        server.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Accel-Buffering", "no");
            // The library calls the provider again and again until it returns false, and `seen`
            // lives on in the closure, one for each stream. It starts at 0 and the board's version
            // at 1, so a new page gets the state at once; later calls sleep in WaitForChange until
            // something changes.
            res.set_chunked_content_provider(
                "text/event-stream",
                [this, seen = std::uint64_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    const std::uint64_t now =
                        board.WaitForChange(seen, kKeepAlive, stopping.get_token());
                    if (stopping.stop_requested()) {
                        sink.done();
                        return false;
                    }
                    std::string event;
                    // An unchanged version means that the wait timed out. A line starting with a
                    // colon is a comment in an event stream: the browser drops it, but the write
                    // shows whether the link still stands.
                    if (now == seen) {
                        event = ": still here\n\n";
                    } else {
                        // View is taken after the wait and may be newer than `now`; the next call
                        // then sends the state once more, so a change may be repeated but is not
                        // lost.
                        seen = now;
                        event = "data: " + StateJson(info, board.View(), formToken) + "\n\n";
                    }
                    return sink.write(event.data(), event.size());
                });
        });
        server.Post("/api/label", [this](const httplib::Request& req, httplib::Response& res) {
            using nlohmann::json;
            json answer;
            // With exceptions off, bad JSON yields a discarded value, which is not an object and
            // so is refused below. There contains has to come before [], which must not be used on
            // a const json with a missing key; is_number_unsigned turns away -1 and 1.5.
            const json asked = json::parse(req.body, nullptr, false);
            if (!asked.is_object() || !asked.contains("fixture") ||
                !asked["fixture"].is_number_unsigned() || !asked.contains("label") ||
                !asked["label"].is_string()) {
                res.status = 400;
                answer = {{"ok", false}, {"refused", "the request names no fixture and label"}};
            } else {
                const bool rework = asked.value("rework", false);
                const auto refused = board.ScanLabel(asked["fixture"].get<std::size_t>(),
                                                     asked["label"].get<std::string>(), rework);
                // A refusal by the board is an ordinary answer with the reason in `refused`;
                // status 400 is kept for a malformed request.
                answer = refused ? json{{"ok", false}, {"refused", *refused}} : json{{"ok", true}};
            }
            res.set_content(answer.dump(-1, ' ', false, json::error_handler_t::replace),
                            "application/json");
        });
        server.Post("/session", [this](const httplib::Request& req, httplib::Response& res) {
            const auto given = FormValue(req.body, "token");
            if (!options.accessToken.empty() &&
                !(given && SameSecret(*given, options.accessToken))) {
                const PageFile* page = FindPageFile("/token.html");
                res.status = 401;
                res.set_content(std::string(page->body), std::string(page->contentType));
                return;
            }
            // Browsers share one session value, made anew with each server, so after a restart the
            // token is asked for again. The 303 makes the browser fetch the page with GET instead
            // of repeating the POST.
            res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session +
                                             "; Path=/; HttpOnly; SameSite=Strict");
            res.set_redirect("/", 303);
        });
    }
};

StationServer::StationServer(Board& board, StationInfo info, ServerOptions options)
    : impl_(std::make_unique<Impl>(board, std::move(info), std::move(options))) {
    impl_->Routes();
}

StationServer::~StationServer() {
    Stop();
}

std::optional<std::string> StationServer::Start() {
    if (auto problem = ServerOptionsProblem(impl_->options)) {
        return problem;
    }
    // A second station on the same address must be refused: the library's default would share
    // the port with it (SO_REUSEPORT), each taking some of the page's requests.
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                     sizeof yes);
#else
        // Only so that a station started again at once may bind while its old links linger.
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    const int asked = impl_->options.port;
    // Port 0: any free port, which Address then names.
    if (asked == 0) {
        const int port = impl_->server.bind_to_any_port(impl_->options.host);
        if (port > 0) {
            impl_->options.port = port;
        }
    } else if (!impl_->server.bind_to_port(impl_->options.host, impl_->options.port)) {
        impl_->options.port = -1;
    }
    // Both failures end here: a failed bind_to_any_port leaves the port at 0, a failed
    // bind_to_port has set it to -1. `asked` keeps the requested number for the message.
    if (impl_->options.port <= 0) {
        return "cannot serve the page at " + impl_->options.host + ":" + std::to_string(asked) +
               ": the address is in use (another station?) or not this machine's";
    }
    impl_->thread = std::jthread([this] { impl_->server.listen_after_bind(); });
    // A stop asked for before the server runs would be lost (the library only stops a running
    // server), leaving Stop waiting for it for ever; it runs within moments of its thread.
    while (!impl_->server.is_running()) {
        std::this_thread::yield();
    }
    return std::nullopt;
}

std::string StationServer::Address() const {
    const std::string& host = impl_->options.host;
    // An IPv6 host holds colons itself, so brackets keep them apart from the one before the port.
    const bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->options.port) +
           "/";
}

void StationServer::Stop() {
    if (!impl_ || !impl_->thread.joinable()) {
        return;
    }
    // Event streams may be asleep in WaitForChange for up to 15 seconds; waking them first keeps
    // the join from waiting that out. A later call finds the thread no longer joinable and
    // returns, so the destructor may follow an explicit Stop.
    impl_->stopping.request_stop();
    impl_->server.stop();
    impl_->thread.join();
}

}  // namespace fancfg::station
