/*
 * Runs table downloads against a local HTTP server and checks when a table becomes ready, how
 * often it says so and which rows it ends up with. Init starts the work, WaitUntilIdle lets the
 * transfer finish, and Runtime::Step runs the frame in which the answer is handled. A table that
 * does not fetch, or whose address is unusable, is ready before Init returns. The last tests need
 * no frames: they check address resolving and the reading of single cells.
 */
#include "data/tables/RemoteData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "data/tables/BalanceTableKinds.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "support/LocalHttpServer.h"

using Data::BalanceTables::BalanceTableBase;
using Kestrova::Helpers::Utils::RemoteData;

namespace {

class RemoteDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::MarkMainThread();
        token_ = engine::Debug::AddHandler([this](std::string_view m, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.emplace_back(m);
        });
        table.name = "LevelUp";
        // These stand for the asset's own rows, with prices 5 and 7. No lookup follows here, since
        // the first one would settle the rows and hide a later download.
        table.OnData(std::string("\tLevelUp\n1\t5\t6\n2\t7\t8\n"));
        // The flag tells whether downloaded rows arrived: true after a good download, false when
        // the table goes on with the rows it had.
        table.OnDataReady.Add([this](bool fresh) { ready.push_back(fresh); });
    }
    // The handler holds a pointer to the fixture, so it has to go before the fixture does.
    void TearDown() override { engine::Debug::RemoveHandler(token_); }
    // Steps frames until the table is ready; the download on its way ends before each frame, so its answer
    // comes in the next one however busy the machine is.
    void StepUntilReady() {
        // The cap of 15000 frames of 0.02 s, or 300 s of game time, turns a table that never gets
        // ready into a failed check instead of an endless loop.
        for (int frame = 0; frame < 15000 && !table.IsReady; ++frame) {
            ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(0.02);
        }
        ASSERT_TRUE(table.IsReady);
    }
    bool Warned(std::string_view text) const {
        for (const auto& w : warnings)
            if (w.find(text) != std::string::npos) return true;
        return false;
    }

    // Declared before the table, so it is destroyed after it and outlives the table's use of its
    // address.
    testsupport::LocalHttpServer server;
    BalanceTableBase table;
    std::vector<bool> ready;
    std::vector<std::string> warnings;
    int token_ = 0;
};

}  // namespace

TEST_F(RemoteDataTest, TablesThatDoNotFetchAreReadyDuringInit) {
    for (auto behaviour :
         {RemoteData::FetchBehaviour::Manual, RemoteData::FetchBehaviour::AutoIfDevelopmentBuild}) {
        BalanceTableBase t;
        t.fetchBehaviour = behaviour;
        t.dataUrl = server.Url("/LevelUp.tsv");
        std::vector<bool> seen;
        t.OnDataReady.Add([&](bool fresh) { seen.push_back(fresh); });
        t.Init();
        EXPECT_EQ(seen, std::vector<bool>{false});
        // A table that is already ready does not raise its event again.
        t.Init();
        EXPECT_EQ(seen.size(), 1u);
    }
    // A valid address was set both times, so the absence of requests is due to the behaviour
    // setting alone.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RemoteDataTest, ABlankAddressWarnsAndIsReadyWithoutRequest) {
    table.fetchBehaviour = RemoteData::FetchBehaviour::Auto;
    // Spaces alone count as no address.
    table.dataUrl = "   ";
    table.Init();
    EXPECT_EQ(ready, std::vector<bool>{false});
    EXPECT_TRUE(Warned("LevelUp: Data URL is empty"));
}

TEST_F(RemoteDataTest, ADownloadReplacesTheRowsAndTwoInitsRaiseOneEvent) {
    server.Route("GET", "/LevelUp.tsv", {.status = 200, .body = "\tLevelUp\r\n1\t50\t60\r\n2\t70\t80\r\n"});
    table.fetchBehaviour = RemoteData::FetchBehaviour::Auto;
    table.dataUrl = server.Url("/LevelUp.tsv");
    table.Init();
    // Called while the first download is still open. Both calls send a request, but just one ready
    // event may follow.
    table.Init();
    StepUntilReady();
    // The table can be ready before the server has seen the second request, so up to 20 more
    // frames are stepped to let it through.
    for (int i = 0; i < 20 && server.Requests().size() < 2; ++i) {
        ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
        engine::Runtime::Step(0.02);
    }
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(ready, std::vector<bool>{true});
    // This is the first lookup of the table, so it sees the downloaded price of 50 and not the
    // asset's 5.
    EXPECT_DOUBLE_EQ(table.GetPrice("LevelUp", 1), 50);
}

TEST_F(RemoteDataTest, ATableGoneBeforeItsAnswerIsLeftAlone) {
    server.Route("GET", "/LevelUp.tsv", {.status = 200, .body = "\tLevelUp\n1\t50\t60\n2\t70\t80\n"});
    auto gone = std::make_unique<BalanceTableBase>();
    gone->name = "Gone";
    gone->fetchBehaviour = RemoteData::FetchBehaviour::Auto;
    gone->dataUrl = server.Url("/LevelUp.tsv");
    gone->Init();
    // One frame gets the download under way while the table still exists; the table is then
    // destroyed before its answer is handled.
    engine::Runtime::Step(0.02);
    gone.reset();
    std::vector<std::string> afterwards;
    const int token = engine::Debug::AddHandler([&](std::string_view m, engine::LogType) {
        if (m.find("Gone") != std::string_view::npos) afterwards.emplace_back(m);
    });
    // The download routine keeps waiting for its answer, then finds no table to hand it to.
    for (int frame = 0; frame < 20 && server.Requests().empty(); ++frame) {
        ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
        engine::Runtime::Step(0.02);
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    // Leaves the routine a few frames to handle the answer, so that a late log line about the
    // table would show up.
    for (int frame = 0; frame < 5; ++frame) engine::Runtime::Step(0.02);
    engine::Debug::RemoveHandler(token);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(afterwards.empty()) << afterwards.front();
}

TEST_F(RemoteDataTest, FailedOrUnusableDownloadsKeepTheAssetRows) {
    // The 404 body is a well-formed table with price 1, so accepting it would show in the price.
    // The last body is a single byte over the cap. An empty warning means that none is checked
    // for.
    const struct {
        const char* what;
        testsupport::LocalHttpServer::Response response;
        const char* warning;
    } cases[] = {
        {"an HTTP error", {.status = 404, .body = "\tLevelUp\n1\t1\t1\n2\t1\t1\n"}, "Request data error: "},
        {"a body that is no table", {.status = 200, .body = "<html>oops</html>"}, ""},
        {"a body over the size cap",
         {.status = 200, .body = std::string(RemoteData::kMaxBodyBytes + 1, '1')},
         "over the limit"},
    };
    for (const auto& c : cases) {
        // Each case needs a new table, because the price lookup at the end settles the rows for
        // good.
        BalanceTableBase t;
        t.name = "LevelUp";
        t.OnData(std::string("\tLevelUp\n1\t5\t6\n2\t7\t8\n"));
        server.Route("GET", "/t.tsv", c.response);
        t.fetchBehaviour = RemoteData::FetchBehaviour::Auto;
        t.dataUrl = server.Url("/t.tsv");
        // Without this, a warning from an earlier case could satisfy the check below.
        warnings.clear();
        t.Init();
        for (int frame = 0; frame < 15000 && !t.IsReady; ++frame) {
            ASSERT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(0.02);
        }
        ASSERT_TRUE(t.IsReady) << c.what;
        EXPECT_DOUBLE_EQ(t.GetPrice("LevelUp", 2), 7) << c.what;
        if (*c.warning) {
            EXPECT_TRUE(Warned(c.warning)) << c.what;
        }
    }
}

TEST_F(RemoteDataTest, AddressesWithoutASchemeAreFetchedOverHttps) {
    // Outer spaces are trimmed, a missing scheme becomes https, and http stays as written. Other
    // schemes resolve to nothing.
    const struct {
        const char* url;
        std::optional<std::string> resolved;
    } cases[] = {{"tables.example.org/LevelUp.tsv", "https://tables.example.org/LevelUp.tsv"},
                 {" https://a.b/c ", "https://a.b/c"},
                 {"http://127.0.0.1:8/x", "http://127.0.0.1:8/x"},
                 {"file:///etc/passwd", std::nullopt},
                 {"ftp://a.b/c", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(RemoteData::ResolveUrl(c.url), c.resolved) << c.url;
    table.fetchBehaviour = RemoteData::FetchBehaviour::Auto;
    table.dataUrl = "file:///etc/passwd";
    table.Init();
    // A refused address is settled inside Init, with no frame stepped, and the asset's price of 5
    // remains.
    EXPECT_EQ(ready, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(table.GetPrice("LevelUp", 1), 5);
}

TEST(RemoteDataCells, NumberFormsOfTheInvariantCulture) {
    // A cell that cannot be read gives -1. The two readers differ on commas: for whole numbers
    // they group thousands, so "1,000" is 1000 and "1,5" fails; for doubles a single comma is the
    // decimal point, so "1,000" is 1 and "1,000,000" fails. A fraction of zeros is still whole, so
    // "2.000" reads as 2 while "2.5" does not. 2147483648 is one more than an int can hold.
    const struct {
        const char* cell;
        int asInt;
        double asDouble;
    } cases[] = {
        {"42", 42, 42},
        {" 42 ", 42, 42},
        {"-7", -7, -7},
        {"7-", -7, -7},
        {"(3)", -3, -3},
        {"1,000", 1000, 1},
        {"1,000,000", 1000000, -1},
        {"12,34", -1, 12.34},
        {"1,5", -1, 1.5},
        {"2.000", 2, 2},
        {"2.5", -1, 2.5},
        {"1e3", 1000, 1000},
        {"1.5E1", 15, 15},
        {"\xC2\xA4"
         "12",
         12, 12},
        {"", -1, -1},
        {"abc", -1, -1},
        {"1 2", -1, -1},
        {"2147483648", -1, 2147483648.0},
        {"2147483647", 2147483647, 2147483647.0},
        {"+5", 5, 5},
        {"1e400", -1, -1},
        {"0", 0, 0},
        {".5", -1, 0.5},
        {"--1", -1, -1},
        {"1e99999999", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteData::TryGetInt(c.cell), c.asInt) << '"' << c.cell << '"';
        EXPECT_DOUBLE_EQ(RemoteData::TryGetDouble(c.cell), c.asDouble) << '"' << c.cell << '"';
    }
    EXPECT_TRUE(RemoteData::TryGetBool("abc"));
    EXPECT_FALSE(RemoteData::TryGetBool("0"));
    EXPECT_FLOAT_EQ(RemoteData::TryGetFloat("1,25"), 1.25f);
    EXPECT_EQ(RemoteData::TryGetMessageType("ItemEffect"), Data::MessageType::ItemEffect);
    // Message names are matched by case, and an unknown one gives an empty result instead of a
    // default.
    EXPECT_FALSE(RemoteData::TryGetMessageType("itemeffect"));
}
