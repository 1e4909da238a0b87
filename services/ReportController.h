#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The issue reporter: collects the recent log lines and hands the player's mail program a report
// carrying them and the saved data.
class ReportController {
  public:
    // Where reports go.
    static inline std::string reportAddress = "support@tapcast.example";
    // The largest saved data a report carries, so the mail link stays within what mail programs take.
    static constexpr std::size_t kMaxSaveBytes = 48 * 1024;
    // The log lines a report carries (the most recent ones).
    static constexpr std::size_t kMaxLogLines = 100;

    // Starts collecting log lines (once per process).
    static void SubscribeToCorvelLog();
    // Opens a mail link with the recent log lines and the saved data (Base64) in its body; returns the link.
    static std::string SendReport(const std::vector<uint8_t>& saveBytes);
    static std::vector<std::string> CollectedLines();

  private:
    static inline std::mutex mutex_;
    static inline std::deque<std::string> lines_;
    static inline bool subscribed_ = false;
};
