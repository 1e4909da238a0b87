#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Debug.h"

namespace Kestrova::IssueReporter {

// The issue reporter: keeps the last error lines of the log and hands the player's mail program a report
// carrying them, a few facts about the machine and, when the player agreed, the saved game. The player
// sees the whole mail in the mail program before sending it, and is told beforehand what it holds.
class ReportController {
  public:
    // Where reports go (a setting).
    static inline std::string reportAddress = "support@tapcast.example";
    // The largest saved data a report carries, so the mail link stays within what mail programs take.
    static constexpr std::size_t kMaxSaveBytes = 48 * 1024;
    // The error lines a report carries (the most recent ones), each cut to kMaxLineLength.
    static constexpr std::size_t kMaxLogLines = 10;
    static constexpr std::size_t kMaxLineLength = 300;

    // Starts collecting error lines (once per process). Failed checks and caught exceptions are logged as
    // errors, so they are kept too; warnings and plain messages are not.
    static void SubscribeToCorvelLog();
    // The log's callback, from any thread: an error line is queued (cut to kMaxLineLength), the oldest
    // dropped beyond kMaxLogLines.
    // Forgets the queue as if the log was never subscribed (tests).
    static void ResetForTests();
    static void LogHandler(std::string_view logString, std::string_view stackTrace, engine::LogType type);
    // The kept lines, oldest first, without taking them.
    static std::vector<std::string> CollectedLines();
    // The log block: Base64 of every kept line, oldest first, each ending in a line break, then two line
    // breaks; the lines are taken, so the next report starts empty. Empty when the log was never subscribed.
    static std::string CollectLogInfo();
    // Facts about the machine that help to reproduce a fault, as two line breaks and their Base64; no
    // identifier of the device or the player.
    static std::string CollectDeviceInfo();
    // The facts themselves, one per line.
    static std::string DeviceFacts();
    // Graphics memory and processor frequency in megabytes and megahertz where the machine tells; else 0.
    static int GraphicsMemorySize();
    static int ProcessorFrequency();
    // The report text: preamble, log block, the saved data and the device block, the last three Base64.
    static std::string CreateReportMessage(const std::vector<uint8_t>& additionalData);
    // What a report would hold, in words the player reads before sending.
    static std::string Preview(const std::vector<uint8_t>& saveBytes);
    // Opens the mail; the saved data goes only when attachSave (the player agreed). Returns the link, or
    // empty when nothing opened. The report itself is never written to the log.
    static std::string SendReport(const std::vector<uint8_t>& saveBytes, bool attachSave = true);
    static std::string SendFeedback(const std::string& message, const std::vector<uint8_t>& additionalData);
    static std::string BugReportSubject();
    static std::string EscapeURL(const std::string& url);

  private:
    static std::string OpenMail(const std::string& subject, const std::string& body);

    static inline std::mutex mutex_;
    // The recent error lines; absent until the log is subscribed.
    static inline std::optional<std::deque<std::string>> logQueue;
    static inline bool handlerAdded_ = false;
};

}  // namespace Kestrova::IssueReporter

using Kestrova::IssueReporter::ReportController;
