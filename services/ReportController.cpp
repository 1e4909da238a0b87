#include "services/ReportController.h"

#include "engine/Application.h"
#include "engine/Crypto.h"

std::string ReportController::SendReport(const std::vector<uint8_t>& saveBytes) {
    std::string body = "Please describe what happened:\n\n\n";
    if (saveBytes.size() > kMaxSaveBytes) {
        body += "(saved data too large to attach: " + std::to_string(saveBytes.size()) + " bytes)\n";
    } else {
        body += "Saved data:\n" + engine::Crypto::Base64Encode(engine::Bytes(saveBytes.begin(), saveBytes.end())) + "\n";
    }
    const std::string url = "mailto:" + reportAddress + "?subject=" + engine::Encoding::UrlEncode("Tapcast report") +
                            "&body=" + engine::Encoding::UrlEncode(body);
    engine::Application::OpenURL(url);
    return url;
}
