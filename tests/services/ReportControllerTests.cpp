#include "services/ReportController.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"

namespace {

TEST(ReportController, AReportKeepsTheRecentErrorsOnlyAndLeavesOutAnOversizedSave) {
    engine::Application::ResetForTests();
    EXPECT_EQ(ReportController::CollectLogInfo(), "") << "nothing before the log is subscribed";
    ReportController::SubscribeToCorvelLog();
    engine::Debug::Log("a plain line");
    engine::Debug::LogWarning("a warning");
    // Errors from two threads at once: every one is kept whole or dropped as the oldest.
    std::thread other([] {
        for (int i = 0; i < 100; ++i) engine::Debug::LogError("other " + std::to_string(i));
    });
    for (int i = 0; i < 100; ++i) engine::Debug::LogError("main " + std::to_string(i));
    other.join();
    for (int i = 0; i < 12; ++i) engine::Debug::LogError("line " + std::to_string(i));
    const auto lines = ReportController::CollectedLines();
    ASSERT_EQ(lines.size(), ReportController::kMaxLogLines);
    EXPECT_EQ(lines.front(), "error: line 2");
    EXPECT_EQ(lines.back(), "error: line 11");

    const std::string url =
        ReportController::SendReport(std::vector<uint8_t>(ReportController::kMaxSaveBytes + 1, 'x'));
    EXPECT_NE(url.find(engine::Encoding::UrlEncode("too large to attach")), std::string::npos);
    EXPECT_NE(url.find(engine::Encoding::UrlEncode("error: line 11\n")), std::string::npos);
    EXPECT_EQ(url.find("warning"), std::string::npos);
    EXPECT_EQ(url.find(engine::Encoding::UrlEncode("line 1\n")), std::string::npos);
    EXPECT_TRUE(ReportController::CollectedLines().empty()) << "a report takes the lines it sends";
    EXPECT_EQ(ReportController::CollectLogInfo(), "\n\n");
}

TEST(ReportController, TheSaveGoesOnlyWhenThePlayerAgreesAndNoIdentifierEverGoes) {
    engine::Application::ResetForTests();
    const std::vector<uint8_t> save = {'{', '"', 'a', '"', ':', '1', '}'};
    const std::string withSave = ReportController::SendReport(save, true);
    const std::string withoutSave = ReportController::SendReport(save, false);
    const std::string encoded =
        engine::Encoding::UrlEncode(engine::Crypto::Base64Encode(engine::Bytes(save.begin(), save.end())));
    EXPECT_NE(withSave.find(encoded), std::string::npos);
    EXPECT_EQ(withoutSave.find(encoded), std::string::npos);
    for (const std::string& url : {withSave, withoutSave}) {
        EXPECT_EQ(url.find(engine::Encoding::UrlEncode(engine::Application::deviceUniqueIdentifier())),
                  std::string::npos);
        EXPECT_EQ(url.find("deviceName"), std::string::npos);
        EXPECT_EQ(
            url.rfind("mailto:" + ReportController::reportAddress + "?subject=Bug%20Report%20%E2%80%94%20",
                      0),
            0u);
    }
    EXPECT_NE(ReportController::Preview(save).find("saved game (7 bytes"), std::string::npos);
    EXPECT_NE(ReportController::Preview({}).find("no saved game"), std::string::npos);
    for (const std::string& logged : engine::Application::openedURLs()) EXPECT_FALSE(logged.empty());
}

}  // namespace
