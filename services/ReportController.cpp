#include "services/ReportController.h"

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"

void ReportController::SubscribeToCorvelLog() {
    if (subscribed_) return;
    subscribed_ = true;
    // Log lines may come from any thread.
    engine::Debug::AddThreadedHandler([](std::string_view message, engine::LogType type) {
        const char* kind = type == engine::LogType::Error     ? "error: "
                           : type == engine::LogType::Warning ? "warning: "
                                                              : "";
        std::lock_guard lock(mutex_);
        lines_.push_back(kind + std::string(message.substr(0, 300)));
        if (lines_.size() > kMaxLogLines) lines_.pop_front();
    });
}

std::vector<std::string> ReportController::CollectedLines() {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::string ReportController::SendReport(const std::vector<uint8_t>& saveBytes) {
    std::string body = "Please describe what happened:\n\n\nRecent log:\n";
    for (const std::string& line : CollectedLines()) body += line + "\n";
    if (saveBytes.size() > kMaxSaveBytes) {
        body += "(saved data too large to attach: " + std::to_string(saveBytes.size()) + " bytes)\n";
    } else {
        body += "Saved data:\n" +
                engine::Crypto::Base64Encode(engine::Bytes(saveBytes.begin(), saveBytes.end())) + "\n";
    }
    const std::string url = "mailto:" + reportAddress +
                            "?subject=" + engine::Encoding::UrlEncode("Tapcast report") +
                            "&body=" + engine::Encoding::UrlEncode(body);
    engine::Application::OpenURL(url);
    return url;
}
