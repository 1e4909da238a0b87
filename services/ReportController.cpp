/*
 * Builds the text of a bug report or feedback mail and hands it to EmailSender. Once
 * SubscribeToCorvelLog has run, error lines from any thread gather in a bounded queue guarded by
 * mutex_. SendReport and SendFeedback both go through CreateReportMessage, which joins those
 * lines, the attached bytes and the device facts in base64, and then through OpenMail. Building a
 * message empties the queue, while Preview only counts its lines.
 */
#include "services/ReportController.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "services/EmailSender.h"

namespace {

constexpr const char* kPreamble = "--- Please enter your report here ---";
// Written before and after the encoded part, so both ends can be found whatever the player types
// around it.
constexpr const char* kMarker = ">>> System information for debugging purposes, please do not delete <<<";

std::string Base64(const std::vector<uint8_t>& bytes) {
    return engine::Crypto::Base64Encode(engine::Bytes(bytes.begin(), bytes.end()));
}

std::string Base64(const std::string& text) {
    return engine::Crypto::Base64Encode(engine::Bytes(text.begin(), text.end()));
}

// Zero means "not known": a missing file, text that is no number, and zero or negative values all
// give it. The cap at 2.0e9 keeps the conversion within int, where a larger double would be
// undefined. For example, 3600000 kHz with scale 1000 gives 3600.
int ReadNumber(const std::string& path, double scale) {
    std::ifstream in(path);
    double value = 0.0;
    if (!(in >> value) || !std::isfinite(value) || value <= 0) return 0;
    return static_cast<int>(std::min(value / scale, 2.0e9));
}

}  // namespace

namespace Kestrova::IssueReporter {

void ReportController::SubscribeToCorvelLog() {
    {
        // The lock ends with this block, before the handler is added, so mutex_ is not held during
        // a call into the log, whose handler takes the same mutex.
        std::lock_guard lock(mutex_);
        if (logQueue) return;
        logQueue.emplace();
        // The handler outlives the queue: after ResetForTests a new subscription makes a new queue
        // but adds no second handler, which would store each error twice.
        if (handlerAdded_) return;
        handlerAdded_ = true;
    }
    // Log lines may come from any thread; this log has no stack traces.
    engine::Debug::AddThreadedHandler(
        [](std::string_view message, engine::LogType type) { LogHandler(message, {}, type); });
}

void ReportController::ResetForTests() {
    std::lock_guard lock(mutex_);
    logQueue.reset();
}

void ReportController::LogHandler(std::string_view logString, std::string_view stackTrace,
                                  engine::LogType type) {
    if (type != engine::LogType::Error) return;
    std::string entry = std::string(logString) + " " + std::string(stackTrace);
    if (entry.size() > kMaxLineLength) entry.resize(kMaxLineLength);
    std::lock_guard lock(mutex_);
    // The handler stays registered after a reset, so lines may arrive with no queue to hold them;
    // they are dropped.
    if (!logQueue) return;
    // The new line goes in first and the oldest leave from the front, so the queue keeps the
    // latest kMaxLogLines errors.
    logQueue->push_back(std::move(entry));
    while (logQueue->size() > kMaxLogLines) logQueue->pop_front();
}

std::vector<std::string> ReportController::CollectedLines() {
    std::lock_guard lock(mutex_);
    if (!logQueue) return {};
    return {logQueue->begin(), logQueue->end()};
}

std::string ReportController::CollectLogInfo() {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(mutex_);
        if (!logQueue) return {};
        // Swapping takes the lines out, so the next report holds just the errors logged since.
        // Joining and encoding then happen outside the lock, and logging threads need not wait for
        // them.
        taken.swap(*logQueue);
    }
    std::string block;
    for (const std::string& line : taken) block += line + "\n";
    return Base64(block) + "\n\n";
}

int ReportController::GraphicsMemorySize() {
    // Cards whose driver reports their memory (bytes) in the display subsystem's folder.
    for (int card = 0; card < 8; ++card) {
        // Bytes to megabytes: 8589934592 / 1048576 gives 8192. A card without the file reads as 0
        // and the next is tried.
        const int mb = ReadNumber(
            "/sys/class/drm/card" + std::to_string(card) + "/device/mem_info_vram_total", 1048576.0);
        if (mb > 0) return mb;
    }
    return 0;
}

int ReportController::ProcessorFrequency() {
    // The highest frequency of the first core (kHz), else what the processor list says (MHz).
    if (const int mhz = ReadNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", 1000.0); mhz > 0)
        return mhz;
    std::ifstream cpus("/proc/cpuinfo");
    for (std::string line; std::getline(cpus, line);) {
        // rfind with position 0 tests whether the line begins with the text, without searching the
        // rest of it.
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        double mhz = 0.0;
        if (value >> mhz && std::isfinite(mhz) && mhz > 0) return static_cast<int>(std::min(mhz, 2.0e9));
    }
    return 0;
}

std::string ReportController::DeviceFacts() {
    utsname uts{};
    const bool named = ::uname(&uts) == 0;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it can't give, which becomes 0 here. The product is formed in
    // long long because a 32-bit long would overflow: 4194304 pages of 4096 bytes are 16384 MB.
    const long long memoryMb =
        pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
    std::string facts;
    facts += "\ngraphicsMemorySize: " + std::to_string(GraphicsMemorySize());
    facts += "\nprocessorFrequency: " + std::to_string(ProcessorFrequency());
    facts += "\nsystemMemorySize: " + std::to_string(memoryMb);
    facts += "\noperatingSystem: " +
             (named ? std::string(uts.sysname) + " " + uts.release : std::string("unknown"));
    // hardware_concurrency may return 0 when the count is not known.
    facts += "\nprocessorCount: " + std::to_string(std::thread::hardware_concurrency());
    // uname's machine field is the hardware type, such as x86_64, not a product name.
    facts += "\ndeviceModel: " + (named ? std::string(uts.machine) : std::string("unknown"));
    facts += "\nversion: " + engine::Application::version();
    return facts;
}

std::string ReportController::CollectDeviceInfo() {
    return "\n\n" + Base64(DeviceFacts());
}

std::string ReportController::CreateReportMessage(const std::vector<uint8_t>& additionalData) {
    std::string text = std::string(kPreamble) + "\n\n" + kMarker + "\n";
    // The log block ends with a blank line and the device block begins with one, which sets the
    // attached bytes apart between them. With nothing attached the middle is empty, and without a
    // subscription the log block is missing as well.
    text += CollectLogInfo();
    text += Base64(additionalData);
    text += CollectDeviceInfo() + kMarker + "\n";
    return text;
}

std::string ReportController::Preview(const std::vector<uint8_t>& saveBytes) {
    std::string text = "The mail holds: the last " + std::to_string(CollectedLines().size()) +
                       " error lines of the game's log; ";
    // These cases use the same limit as SendReport, where a save of exactly kMaxSaveBytes is still
    // attached. Change them together, and the closing sentence with DeviceFacts, or the player is
    // told something else than what is sent.
    if (saveBytes.empty()) {
        text += "no saved game; ";
    } else if (saveBytes.size() > kMaxSaveBytes) {
        text += "not your saved game (it is too large to attach); ";
    } else {
        text +=
            "your saved game (" + std::to_string(saveBytes.size()) + " bytes: progress, money, settings); ";
    }
    return text +
           "the system, memory, graphics memory, processor count and frequency and the game's version. No "
           "device or player id.";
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
    // The note follows the closing marker as plain text, so a missing save can be told from one
    // the player chose not to attach.
    if (attachSave && saveBytes.size() > kMaxSaveBytes)
        report += "(saved data too large to attach: " + std::to_string(saveBytes.size()) + " bytes)\n";
    return OpenMail(BugReportSubject(), report);
}

std::string ReportController::SendFeedback(const std::string& message,
                                           const std::vector<uint8_t>& additionalData) {
    // The player's words come first and the full report follows, so feedback also empties the
    // error queue.
    const std::string body = message + " \n \n \n " + CreateReportMessage(additionalData);
    const std::string subject = "What can we improve?  \u2014 " + engine::Application::identifier() + "  " +
                                engine::Application::platform() + " \u2014 " + engine::Application::version();
    return OpenMail(subject, body);
}

}  // namespace Kestrova::IssueReporter
