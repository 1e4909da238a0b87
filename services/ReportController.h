#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The issue reporter: hands the player's mail program a report carrying the saved data.
class ReportController {
public:
    // Where reports go.
    static inline std::string reportAddress = "support@tapcast.example";
    // The largest saved data a report carries, so the mail link stays within what mail programs take.
    static constexpr std::size_t kMaxSaveBytes = 48 * 1024;

    // Opens a mail link with the saved data (Base64) in its body; returns the link.
    static std::string SendReport(const std::vector<uint8_t>& saveBytes);
};
