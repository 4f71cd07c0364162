/*
 * Runs a real StationServer on loopback and talks to it with an HTTP client, checking both the
 * answers and what reached the Board behind it. Start must come first, because it fills in the
 * port and origin that the requests are built from. A label post needs the page's own Origin and
 * the form token read from the state. When the station has a token of its own, requests also need
 * the session cookie or a bearer header.
 */
#include "station/http_server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

namespace fancfg::station {
namespace {

using nlohmann::json;

StationInfo Info() {
    StationInfo info;
    info.recipe = {"fan-a",
                   "3",
                   "66104baea9bf",
                   "Anna",
                   "2027-01-03T06:00:00.000Z",
                   "Bob",
                   "2027-01-03T06:05:00.000Z"};
    // Markup on purpose: the state must carry it unchanged as data, and the page's script is
    // checked for innerHTML, through which a browser would read it as markup.
    info.operatorName = "<script>alert(1)</script>";
    info.workOrder = "WO-17";
    return info;
}

int PortOf(const std::string& address) {
    return std::stoi(address.substr(address.rfind(':') + 1));
}

class StationServerTest : public testing::Test {
  protected:
    // Tests pass port 0, which lets the system pick a free port, so the real port and the origin
    // are known only once the server has started. The function returns void because ASSERT_EQ
    // leaves with a bare return.
    void Start(ServerOptions options) {
        server_ = std::make_unique<StationServer>(board_, Info(), std::move(options));
        ASSERT_EQ(server_->Start(), std::nullopt);
        port_ = PortOf(server_->Address());
        origin_ = "http://" + host_ + ":" + std::to_string(port_);
    }

    // A new client for each call, so requests share no connection; what must carry over from one
    // to the next goes through headers_.
    httplib::Client Client() const { return httplib::Client(host_, port_); }

    // Sends headers_ so that a session cookie kept there goes along. A request that fails is
    // recorded as a test failure and gives an empty token instead of a crash on the missing body.
    std::string FormToken() {
        auto state = Client().Get("/api/state", headers_);
        EXPECT_TRUE(state);
        return state ? json::parse(state->body)["csrf"].get<std::string>() : std::string();
    }

    // Posts for fixture 0, which is why the tests look at tiles[0] afterwards.
    httplib::Result PostLabel(const httplib::Headers& headers, const std::string& label) {
        return Client().Post("/api/label", headers, json{{"fixture", 0}, {"label", label}}.dump(),
                             "application/json");
    }

    // Declared before server_ and so destroyed after it: the server puts labels into this very
    // board.
    Board board_{{"/dev/ttyUSB0", "/dev/ttyUSB1"}, {}, nullptr};
    std::string host_ = "127.0.0.1";
    httplib::Headers headers_;
    std::unique_ptr<StationServer> server_;
    int port_ = 0;
    std::string origin_;
};

TEST_F(StationServerTest, ServesThePageItsStateAndTakesALabelFromItsOwnOrigin) {
    Start({host_, 0, ""});
    auto page = Client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("station.js"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
    auto script = Client().Get("/station.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script->body.find("innerHTML"), std::string::npos);

    auto state = Client().Get("/api/state");
    ASSERT_TRUE(state);
    const json parsed = json::parse(state->body);
    EXPECT_EQ(parsed["recipe"]["name"], "fan-a");
    EXPECT_EQ(parsed["operator"], "<script>alert(1)</script>");
    EXPECT_EQ(parsed["fixtures"].size(), 2u);

    auto taken = PostLabel({{"Origin", origin_}, {"X-Station-Token", FormToken()}}, "SN-1");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    EXPECT_EQ(json::parse(taken->body)["ok"], true);
    EXPECT_EQ(board_.View().tiles[0].label, "SN-1");

    // Origin and token are right this time, so the refusal comes from the empty label, and its
    // reason is in the JSON body.
    auto refused = PostLabel({{"Origin", origin_}, {"X-Station-Token", FormToken()}}, "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(json::parse(refused->body)["refused"], "no label was scanned");
}

TEST_F(StationServerTest, AChangeFromAnotherOriginOrWithoutTheFormTokenIsRefused) {
    Start({host_, 0, ""});
    const std::string token = FormToken();
    // Each case breaks one condition: no Origin, a foreign Origin, no token, and a token one
    // character too long. The last would pass a comparison that stopped at the end of the real
    // token.
    for (const httplib::Headers& headers :
         {httplib::Headers{{"X-Station-Token", token}},
          httplib::Headers{{"Origin", "http://evil.example"}, {"X-Station-Token", token}},
          httplib::Headers{{"Origin", origin_}},
          httplib::Headers{{"Origin", origin_}, {"X-Station-Token", token + "0"}}}) {
        auto answer = PostLabel(headers, "SN-1");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
    }
    // The status alone would not show that the board was left untouched.
    EXPECT_EQ(board_.View().tiles[0].label, "");
    auto get = Client().Get("/api/label");
    ASSERT_TRUE(get);
    EXPECT_NE(get->status, 200) << "a change is never a GET";
}

TEST_F(StationServerTest, ALoopbackStationRefusesAnotherHostName) {
    Start({host_, 0, ""});
    // The connection still goes to loopback and the port is right; only the name in the Host
    // header is foreign. A browser sends such a header when a foreign name resolves to this
    // machine.
    auto answer =
        Client().Get("/api/state", {{"Host", "rebound.example:" + std::to_string(port_)}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403);
}

TEST_F(StationServerTest, WithATokenEveryRequestNeedsItAndThePageAsksForItOnce) {
    Start({host_, 0, "line-3-secret"});
    auto page = Client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 401);
    EXPECT_NE(page->body.find("Station token"), std::string::npos);
    for (const char* path : {"/api/state", "/events", "/station.js"}) {
        auto answer = Client().Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401) << path;
        EXPECT_EQ(answer->body.find("line-3-secret"), std::string::npos);
    }
    // The posted value is only the beginning of the configured token, so a match by prefix would
    // wrongly open a session here.
    auto wrong = Client().Post("/session", {{"Origin", origin_}}, "token=line-3",
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_EQ(wrong->get_header_value("Set-Cookie"), "");

    auto right = Client().Post("/session", {{"Origin", origin_}}, "token=line-3-secret",
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 303);
    const std::string cookie = right->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_EQ(cookie.find("line-3-secret"), std::string::npos);
    // Set-Cookie holds the name and value first and its attributes after a semicolon, while a
    // Cookie header takes the pair alone: "s=abc; HttpOnly" is sent back as "s=abc".
    headers_ = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
    auto state = Client().Get("/api/state", headers_);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);

    auto bearer = Client().Get("/api/state", {{"Authorization", "Bearer line-3-secret"}});
    ASSERT_TRUE(bearer);
    EXPECT_EQ(bearer->status, 200);
}

TEST(StationServerOptions, AnAddressOffLoopbackNeedsAToken) {
    EXPECT_NE(ServerOptionsProblem({"0.0.0.0", 8470, ""}), std::nullopt);
    EXPECT_EQ(ServerOptionsProblem({"0.0.0.0", 8470, "t"}), std::nullopt);
    EXPECT_EQ(ServerOptionsProblem({"127.0.0.1", 8470, ""}), std::nullopt);
}

TEST_F(StationServerTest, ASecondServerOnTheSameAddressIsRefused) {
    Start({host_, 0, ""});
    // Uses the port the first server was really given. Port 0 would get another free port and
    // never clash.
    StationServer second(board_, Info(), {host_, port_, ""});
    const auto refused = second.Start();
    ASSERT_NE(refused, std::nullopt);
    EXPECT_NE(refused->find("in use"), std::string::npos);
}

TEST_F(StationServerTest, TheLiveUpdatesCarryEachChange) {
    Start({host_, 0, ""});
    std::atomic<bool> sawLabel{false};
    std::jthread reader([&] {
        httplib::Client client(host_, port_);
        std::string received;
        // A chunk may end in the middle of the label, so the search goes over everything received
        // so far. Returning false ends the Get and with it the thread.
        client.Get("/events", [&](const char* data, std::size_t size) {
            received.append(data, size);
            if (received.find("\"label\":\"SN-5\"") != std::string::npos) {
                sawLabel = true;
                return false;
            }
            return true;
        });
    });
    // The label goes in once the stream has sent its first state; a later one carries it.
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return board_.ScanLabel(1, "SN-5", false) == std::nullopt; }));
    EXPECT_TRUE(test_support::WaitUntil([&] { return sawLabel.load(); }));
    // The reader is joined when the test body ends, before the server_ member is destroyed.
    // Without this stop, a reader that never saw the label could wait in its Get for good.
    server_->Stop();
}

}  // namespace
}  // namespace fancfg::station
