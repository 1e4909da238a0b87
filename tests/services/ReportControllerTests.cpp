/*
 * Checks the bug report that ReportController builds as text and sends as a mail link: which log
 * lines, save data and device facts it carries, and what stays out. The tests log through
 * engine::Debug, ask for a report or a URL, then decode the blocks or search the URL for their
 * encoded form. The collected log is static state shared between tests, so the tests that look at
 * it reset the controller first, and those that want lines subscribe before they log. Making a
 * report empties the collected lines, so the order of calls inside a test matters.
 */
#include "services/ReportController.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"

namespace {

constexpr const char* kMarker = ">>> System information for debugging purposes, please do not delete <<<";

// A block that does not decode becomes a readable text instead of an empty string, so it cannot
// pass for a block that is rightly empty.
std::string Decoded(std::string_view base64) {
    const auto bytes = engine::Crypto::Base64Decode(base64);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(not Base64)");
}

// The report's three blocks between its two markers: log, extra data and device facts, each decoded.
struct Blocks {
    std::string log, data, device;
};

// The report must hold the marker twice, the first time followed by a line break, and the text
// between must hold all three blocks.
Blocks Split(const std::string& report) {
    const std::string head = std::string(kMarker) + "\n";
    const auto start = report.find(head) + head.size();
    // Searching from the back finds the closing marker; a search from the front would stop at the
    // opening one.
    const auto end = report.rfind(kMarker);
    const std::string middle = report.substr(start, end - start);
    // Log block: Base64 then two line breaks; the data follows, then two line breaks and the device block.
    const auto logEnd = middle.find("\n\n");
    // The last pair of line breaks opens the device block. For "AAA\n\nBBB\n\nCCC", logEnd is 3
    // and deviceStart is 8, so the data starts at 5 and is 8 - 3 - 2 = 3 characters long.
    const auto deviceStart = middle.rfind("\n\n");
    Blocks b;
    b.log = Decoded(middle.substr(0, logEnd));
    b.data = Decoded(middle.substr(logEnd + 2, deviceStart - logEnd - 2));
    b.device = Decoded(middle.substr(deviceStart + 2));
    return b;
}

TEST(ReportController, TheLogDataAndDeviceBlocksAreBase64AndTheMachineFactsAreRead) {
    ReportController::ResetForTests();
    ReportController::SubscribeToCorvelLog();
    for (int i = 0; i < 12; ++i) engine::Debug::LogError("line " + std::to_string(i));
    const std::string save = "{\"a\":1}";
    const Blocks b =
        Split(ReportController::CreateReportMessage(std::vector<uint8_t>(save.begin(), save.end())));
    std::string expected;
    for (int i = 2; i < 12; ++i) expected += "line " + std::to_string(i) + " \n";
    EXPECT_EQ(b.log, expected) << "the last ten, oldest first, each ending with a line break";
    EXPECT_EQ(b.data, save);
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" check.
    EXPECT_EQ(b.device.rfind("\ngraphicsMemorySize: ", 0), 0u) << b.device;
    for (const char* label : {"processorFrequency: ", "systemMemorySize: ", "operatingSystem: ",
                              "processorCount: ", "deviceModel: "})
        EXPECT_NE(b.device.find(std::string("\n") + label), std::string::npos) << label;
    EXPECT_EQ(b.device.find("deviceName"), std::string::npos) << "no name of the player's machine";
    EXPECT_EQ(b.device.find("Amplitude"), std::string::npos) << "no analytics id";
    // The real values depend on the machine running the test, so only the sign is checked.
    EXPECT_GE(ReportController::GraphicsMemorySize(), 0);
    EXPECT_GE(ReportController::ProcessorFrequency(), 0);
    // A second report right away has an empty log: Base64 of nothing, then the two line breaks.
    EXPECT_EQ(ReportController::CollectLogInfo(), "\n\n");
}

TEST(ReportController, AReportBeforeTheLogIsSubscribedHasNoLogBlock) {
    ReportController::ResetForTests();
    const std::string report = ReportController::CreateReportMessage({});
    // The three line breaks are the marker's own and the two that end the empty data block. A
    // subscribed but empty log would add two more.
    EXPECT_EQ(report.rfind("--- Please enter your report here ---\n\n" + std::string(kMarker) + "\n\n\n", 0),
              0u)
        << report;
}

TEST(ReportController, AReportKeepsTheRecentErrorsOnlyAndLeavesOutAnOversizedSave) {
    engine::Application::ResetForTests();
    ReportController::ResetForTests();
    EXPECT_EQ(ReportController::CollectLogInfo(), "") << "nothing before the log is subscribed";
    ReportController::SubscribeToCorvelLog();
    engine::Debug::Log("a plain line");
    engine::Debug::LogWarning("a warning");
    // Errors from two threads at once: every one is kept whole or dropped as the oldest.
    std::thread other([] {
        for (int i = 0; i < 100; ++i) engine::Debug::LogError("other " + std::to_string(i));
    });
    for (int i = 0; i < 100; ++i) engine::Debug::LogError("main " + std::to_string(i));
    // Joining before the last twelve errors means no "other" line can land among them, so the kept
    // ones are known: 2 to 11.
    other.join();
    for (int i = 0; i < 12; ++i) engine::Debug::LogError("line " + std::to_string(i));
    // The lines are copied now, because SendReport below empties the collection. Reading them here
    // does not remove them.
    const auto lines = ReportController::CollectedLines();
    ASSERT_EQ(lines.size(), ReportController::kMaxLogLines);
    EXPECT_EQ(lines.front(), "line 2 ");
    EXPECT_EQ(lines.back(), "line 11 ");

    // One byte over the limit is the smallest save that must be left out.
    const std::string url =
        ReportController::SendReport(std::vector<uint8_t>(ReportController::kMaxSaveBytes + 1, 'x'));
    EXPECT_NE(url.find(engine::Encoding::UrlEncode("too large to attach")), std::string::npos);
    // Rebuilds the log block the way the report does: every line with its line break, joined first
    // and only then encoded as Base64 and for the URL.
    std::string kept;
    for (const std::string& line : lines) kept += line + "\n";
    EXPECT_NE(url.find(engine::Encoding::UrlEncode(
                  engine::Crypto::Base64Encode(engine::Bytes(kept.begin(), kept.end())))),
              std::string::npos)
        << "the kept lines travel as one Base64 block";
    EXPECT_TRUE(ReportController::CollectedLines().empty()) << "a report takes the lines it sends";
    EXPECT_EQ(ReportController::CollectLogInfo(), "\n\n");
}

TEST(ReportController, TheSaveGoesOnlyWhenThePlayerAgreesAndNoIdentifierEverGoes) {
    engine::Application::ResetForTests();
    const std::vector<uint8_t> save = {'{', '"', 'a', '"', ':', '1', '}'};
    // The same save is sent with and without the player's consent, so its encoded text must turn
    // up in the first URL alone.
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
        // The percent codes %E2%80%94 are the UTF-8 bytes of a long dash, so the subject begins
        // "Bug Report — ".
        EXPECT_EQ(
            url.rfind("mailto:" + ReportController::reportAddress + "?subject=Bug%20Report%20%E2%80%94%20",
                      0),
            0u);
    }
    // The size is that of the raw save, {"a":1}, which is seven bytes, not that of its longer
    // Base64 text.
    EXPECT_NE(ReportController::Preview(save).find("saved game (7 bytes"), std::string::npos);
    EXPECT_NE(ReportController::Preview({}).find("no saved game"), std::string::npos);
    for (const std::string& logged : engine::Application::openedURLs()) EXPECT_FALSE(logged.empty());
}

}  // namespace
