#include "services/ReportController.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "services/EmailSender.h"

namespace {

constexpr const char* kPreamble = "--- Please enter your report here ---";
constexpr const char* kMarker = ">>> System information for debugging purposes, please do not delete <<<";

std::string Base64(const std::vector<uint8_t>& bytes) {
    return engine::Crypto::Base64Encode(engine::Bytes(bytes.begin(), bytes.end()));
}

}  // namespace

void ReportController::SubscribeToCorvelLog() {
    {
        std::lock_guard lock(mutex_);
        if (subscribed_) return;
        subscribed_ = true;
    }
    // Log lines may come from any thread.
    engine::Debug::AddThreadedHandler([](std::string_view message, engine::LogType type) {
        if (type != engine::LogType::Error) return;
        std::lock_guard lock(mutex_);
        lines_.push_back("error: " + std::string(message.substr(0, kMaxLineLength)));
        while (lines_.size() > kMaxLogLines) lines_.pop_front();
    });
}

std::vector<std::string> ReportController::CollectedLines() {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::string ReportController::CollectLogInfo() {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(mutex_);
        if (!subscribed_) return {};
        taken.swap(lines_);
    }
    std::string block;
    for (const std::string& line : taken) block += line + "\n";
    return block + "\n\n";
}

std::string ReportController::CollectDeviceInfo() {
    utsname uts{};
    const bool named = ::uname(&uts) == 0;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    const long long memoryMb =
        pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
    std::string facts;
    facts += "\ngraphicsMemorySize: 0";
    facts += "\nprocessorFrequency: 0";
    facts += "\nsystemMemorySize: " + std::to_string(memoryMb);
    facts += "\noperatingSystem: " +
             (named ? std::string(uts.sysname) + " " + uts.release : std::string("unknown"));
    facts += "\nprocessorCount: " + std::to_string(std::thread::hardware_concurrency());
    facts += "\ndeviceModel: " + (named ? std::string(uts.machine) : std::string("unknown"));
    facts += "\nversion: " + engine::Application::version();
    return facts;
}

std::string ReportController::CreateReportMessage(const std::vector<uint8_t>& additionalData) {
    std::string text = std::string(kPreamble) + "\n\n" + kMarker + "\n";
    text += CollectLogInfo();
    if (!additionalData.empty()) text += "Saved game (Base64):\n" + Base64(additionalData);
    text += "\n\n" + CollectDeviceInfo() + "\n" + kMarker + "\n";
    return text;
}

std::string ReportController::Preview(const std::vector<uint8_t>& saveBytes) {
    std::string text = "The mail holds: the last " + std::to_string(CollectedLines().size()) +
                       " error lines of the game's log; ";
    if (saveBytes.empty()) {
        text += "no saved game; ";
    } else if (saveBytes.size() > kMaxSaveBytes) {
        text += "not your saved game (it is too large to attach); ";
    } else {
        text +=
            "your saved game (" + std::to_string(saveBytes.size()) + " bytes: progress, money, settings); ";
    }
    return text + "the system, memory, processor count and the game's version. No device or player id.";
}

std::string ReportController::BugReportSubject() {
    return "Bug Report \u2014 " + engine::Application::identifier() + "  " + engine::Application::platform() +
           " \u2014 " + engine::Application::version();
}

std::string ReportController::EscapeURL(const std::string& url) {
    return EmailSender::MyEscapeURL(url);
}

std::string ReportController::OpenMail(const std::string& subject, const std::string& body) {
    // Only the size goes to the log: the report carries the saved game.
    engine::Debug::Log("ReportController: opening a report of " + std::to_string(body.size()) + " bytes");
    return EmailSender::SendEmail(reportAddress, subject, body);
}

std::string ReportController::SendReport(const std::vector<uint8_t>& saveBytes, bool attachSave) {
    std::vector<uint8_t> attached;
    if (attachSave && saveBytes.size() <= kMaxSaveBytes) attached = saveBytes;
    std::string report = CreateReportMessage(attached);
    if (attachSave && saveBytes.size() > kMaxSaveBytes)
        report += "(saved data too large to attach: " + std::to_string(saveBytes.size()) + " bytes)\n";
    return OpenMail(BugReportSubject(), report);
}

std::string ReportController::SendFeedback(const std::string& message,
                                           const std::vector<uint8_t>& additionalData) {
    const std::string body = message + " \n \n \n " + CreateReportMessage(additionalData);
    const std::string subject = "What can we improve?  \u2014 " + engine::Application::identifier() + "  " +
                                engine::Application::platform() + " \u2014 " + engine::Application::version();
    return OpenMail(subject, body);
}
