/*
 * Checks currency conversion to US dollars, first from rates handed in as JSON and then from a
 * download. Init answers from bundled rates until the reply arrives, so the second test runs
 * frames until the converted amount changes. Rates are static and outlive a test, hence the Reset
 * at each start.
 */
#include "sdk/Scripts/CurrencyConverter.h"

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "engine/DeviceClock.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "support/LocalHttpServer.h"

using Kestrova::CurrencyConverter;

TEST(CurrencyConverter, OnlyPositiveRatesAreKeptAndUnknownCodesGiveZero) {
    CurrencyConverter::Reset();
    EXPECT_EQ(CurrencyConverter::ConvertToUSD("USD", 10.0), 0.0);  // nothing loaded yet
    // Rates are units per one unit of a common base, so an amount is divided by its own rate and
    // multiplied by the dollar's: 200 / 100 * 1.25 = 2.5.
    ASSERT_TRUE(CurrencyConverter::ReadRates(
        R"({"rates": {"USD": 1.25, "RUB": 100, "XXX": 0, "YYY": -2, "ZZZ": "1"}})"));
    EXPECT_DOUBLE_EQ(CurrencyConverter::ConvertToUSD("usd", 10.0), 10.0);
    EXPECT_DOUBLE_EQ(CurrencyConverter::ConvertToUSD("RUB", 200.0), 2.5);
    // Missing, zero, negative and text rates all end as unknown, and an unknown code gives 0
    // instead of an error.
    for (const char* code : {"EUR", "XXX", "YYY", "ZZZ", ""})
        EXPECT_EQ(CurrencyConverter::ConvertToUSD(code, 5.0), 0.0) << code;
    EXPECT_FALSE(CurrencyConverter::ReadRates(R"({"rates": "none"})"));
    EXPECT_DOUBLE_EQ(CurrencyConverter::ConvertToUSD("RUB", 200.0), 2.5);  // a bad reply changes nothing
}

TEST(CurrencyConverter, DownloadsYesterdaysRatesWithTheKeyFromTheSettings) {
    sdktest::SdkTestEnvironment env;
    CurrencyConverter::Reset();
    testsupport::LocalHttpServer server;
    // Noon of 15 June in UTC: the rates asked for are those of the 14th.
    engine::DeviceClock::SetTimeZoneForTests("UTC");
    engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(1781524800)));
    int asked = 0;
    server.Route("GET", "/currency/2026-06-14/", [&](const testsupport::LocalHttpServer::Request& r) {
        ++asked;
        EXPECT_EQ(r.params.at("access_key"), Kestrova::KestrovaSettings::Get().currencyAccessKey);
        EXPECT_EQ(r.params.at("base"), "EUR");
        return testsupport::LocalHttpServer::Response{.status = 200,
                                                      .body = R"({"rates": {"USD": 2, "RUB": 100}})"};
    });
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    settings.apiServerUrl = server.Url("");
    if (settings.apiServerUrl.back() == '/') settings.apiServerUrl.pop_back();
    Kestrova::KestrovaSettings::Set(settings);
    CurrencyConverter::Init();
    EXPECT_NEAR(CurrencyConverter::ConvertToUSD("USD", 1.0), 1.0,
                1e-9);  // the bundled rates answer meanwhile
    // Stops once the downloaded rates are in use: 100 / 100 * 2 = 2. The limit of 300 frames ends
    // the loop if they never arrive.
    for (int i = 0; i < 300 && CurrencyConverter::ConvertToUSD("RUB", 100.0) != 2.0; ++i) {
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
        engine::Runtime::Step(0.02);
    }
    EXPECT_DOUBLE_EQ(CurrencyConverter::ConvertToUSD("RUB", 100.0), 2.0);
    EXPECT_EQ(asked, 1);
    // The clock is shared by the whole process, so the fixed time must not stay for later tests.
    engine::DeviceClock::UseSystemClock();
}
