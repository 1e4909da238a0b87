#include "services/ReportController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Crypto.h"
#include "engine/Debug.h"

namespace {

TEST(ReportController, AReportKeepsOnlyTheRecentLinesAndLeavesOutAnOversizedSave) {
    ReportController::SubscribeToCorvelLog();
    for (int i = 0; i < 300; ++i) engine::Debug::Log("line " + std::to_string(i));
    const auto lines = ReportController::CollectedLines();
    ASSERT_EQ(lines.size(), ReportController::kMaxLogLines);
    EXPECT_EQ(lines.back(), "line 299");
    const std::string url =
        ReportController::SendReport(std::vector<uint8_t>(ReportController::kMaxSaveBytes + 1, 'x'));
    EXPECT_NE(url.find(engine::Encoding::UrlEncode("too large to attach")), std::string::npos);
    EXPECT_EQ(url.find(engine::Encoding::UrlEncode("line 199\n")), std::string::npos);
}

}  // namespace
