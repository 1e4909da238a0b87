#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ConsentAnswer.h"
#include "app/GameBoot.h"
#include "app/RunGuard.h"
#include "app/SavedGame.h"
#include "app/ScriptedTouch.h"
#include "app/StreamerChoice.h"
#include "app/TimeServer.h"
#include "core/SynchronizedTime.h"
#include "engine/Application.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/ui/UiDump.h"
#include "platform/ConsentService.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kReportScene = "ReportScene";
constexpr int64_t kFramesPerSecond = 60;
// The longest a frame waits for the game's own local servers to answer (they answer in a few milliseconds).
constexpr double kLocalAnswerWait = 2.0;

// A run's clock moves with its frames, so a run played faster than real time ends ahead of the machine's
// clock: the next run on the same save goes on from its last save's time at the earliest, never back in time.
// A clock set on the command line is left as it was set.
void NotBeforeTheLastSave(const Options& options) {
    if (options.clockStart) return;
    const SavedGame saved = ReadSavedGame();
    if (!saved.stored || !saved.loads()) return;
    const nlohmann::json record = nlohmann::json::parse(saved.json, nullptr, false);
    const auto stamp = record.is_object() ? record.find("LastSaveSynchronizedTime") : record.end();
    if (stamp == record.end() || !stamp->is_number()) return;
    const double seconds = stamp->get<double>();
    if (!std::isfinite(seconds) || seconds <= 0.0 || seconds > 1e11) return;
    const auto saveTime = engine::DeviceClock::TimePoint(std::chrono::seconds(std::llround(seconds)));
    const auto now = engine::DeviceClock::TrueUtcNow();
    const std::optional<engine::DeviceClock::TimePoint> base = engine::DeviceClock::PinnedBase();
    if (base && saveTime > now) engine::DeviceClock::FollowFrames(*base + (saveTime - now));
}

}  // namespace

void Tapper::BeforeFrame() {
    if (perFrame_ <= 0.0) return;
    const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    if (down_) {
        engine::Input::QueuePointerUp(centre);
        down_ = false;
        return;
    }
    owed_ += perFrame_;
    if (owed_ >= 1.0) {
        owed_ -= 1.0;
        engine::Input::QueuePointerDown(centre);
        down_ = true;
    }
}

std::string FormatStatus(int64_t frame) {
    const auto* resources = PlayerData::ResourcesWrapper();
    const auto* progress = PlayerData::ProgressWrapper();
    if (!PlayerData::IsInited() || resources == nullptr || progress == nullptr) return {};
    char line[200];
    std::snprintf(
        line, sizeof line, "status: soft %.0f, level %d, viewers %.0f, subscribers %.0f, frame %lld",
        resources->SoftCurrency(), progress->Level(), progress->GetAudienceCount(Data::AudienceType::Viewers),
        progress->GetAudienceCount(Data::AudienceType::Subscribers), static_cast<long long>(frame));
    return line;
}

namespace {

void PrintStatus(int64_t frame) {
    const std::string line = FormatStatus(frame);
    if (line.empty()) return;
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

RunSummary RunHeadless(const Options& options, const FrameHooks& hooks) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (options.dataDir) engine::Application::SetPersistentDataPath(*options.dataDir);
    if (options.seed) engine::Random::Seed(*options.seed);
    // The device's clock and the intervals the game measures move with the frames, and a local server's
    // answer comes in the frame after its request: the same seed and script play the same game however
    // busy the machine is.
    const engine::ClockFollowsFrames clock(StartOfClock(options), ClockFollowsFramesIn(options));
    InstallStopSignals();
    // A game never plays on a store it cannot save to: one no backup could restore ends the run here.
    RunSummary summary;
    std::string prefsError;
    if (!engine::Preferences::OpenDefault(&prefsError)) {
        summary.exitCode = 1;
        summary.error = prefsError;
        return summary;
    }
    NotBeforeTheLastSave(options);

    // Nobody can answer a consent form in a headless run, and the stand-in service answers on the wall clock,
    // which a run far faster than real time would race. Headless, the service stays silent, so the SDK always
    // decides, after its wait, from the stored consent and its own rules, and every run starts the same way.
    platform::ConsentService::SetBehaviour(
        {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
    std::string bootError;
    if (!RegisterGameScenes(&bootError)) {
        summary.exitCode = 1;
        summary.error = bootError;
        engine::Preferences::Close();
        return summary;
    }
    engine::SceneManager::LoadScene(0);

    // Whole frames, so "--seconds 2" is exactly 120 frames.
    const bool scripted = static_cast<bool>(hooks.before);
    const int64_t frameLimit = options.seconds ? static_cast<int64_t>(std::llround(*options.seconds * 60.0))
                                               : (options.dumpUi && !scripted ? 1 : -1);
    Tapper tapper(options.tapsPerSecond.value_or(0.0));
    std::optional<ConsentAnswerer> answerer;
    if (options.consent) answerer.emplace(*options.consent, options.verbose);
    std::optional<WaitingDialogNotice> notice;
    std::optional<DefaultStreamerChoice> streamerChoice;
    if (!scripted) streamerChoice.emplace();
    if (!options.consent && !scripted) notice.emplace();
    FrameTimes times;
    while (!engine::Runtime::hasQuit() && !StopRequested() &&
           (frameLimit < 0 || summary.frames < frameLimit)) {
        // Game time runs as fast as the machine allows, but during start-up not past a request still on the
        // wire: the country and consent answers (or their time-outs) come after the real time they take, as
        // on a phone, instead of a short run ending before the game has started.
        if (!PlayerData::IsInited()) engine::WebRequest::WaitForNetwork(kFrame);
        if (answerer) answerer->BeforeFrame(summary.frames + 1);
        if (scripted && !hooks.before()) break;
        tapper.BeforeFrame();
        engine::WebRequest::WaitForLocalAnswers(kLocalAnswerWait);
        const auto stepStart = std::chrono::steady_clock::now();
        engine::Runtime::Step(kFrame);
        times.Add(
            summary.frames + 1,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count());
        ++summary.frames;
        ScriptedTouch::AfterFrame();
        if (hooks.after) hooks.after();
        if (notice) notice->AfterFrame(summary.frames);
        if (streamerChoice) streamerChoice->AfterFrame();
        if (!scripted && !options.dumpUi && summary.frames % kFramesPerSecond == 0)
            PrintStatus(summary.frames);
        if (engine::SceneManager::GetActiveScene().name == kReportScene) {
            summary.exitCode = 3;
            const std::string& why = PlayerData::LoadFailure();
            summary.error = "the game could not start and opened its report scene: " +
                            (why.empty() ? std::string("no reason was given") : why);
            break;
        }
    }
    times.Fill(summary);
    if (options.dumpUi) std::fputs(engine::ui::DumpUi().c_str(), stdout);
    engine::Runtime::Quit();
    engine::Preferences::Close();
    summary.gameSeconds = static_cast<double>(summary.frames) * kFrame;
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

bool ClockFollowsFramesIn(const Options& options) {
    return options.clockStart || TimeIsToldByThisRun();
}

std::optional<engine::DeviceClock::TimePoint> StartOfClock(const Options& options) {
    if (!options.clockStart) return std::nullopt;
    return engine::DeviceClock::TimePoint(std::chrono::seconds(*options.clockStart));
}

void FrameTimes::Add(int64_t frame, double milliseconds) {
    if (serverTimeFrame_ == 0 && SynchronizedTime::IsTimeSynced) {
        serverTimeFrame_ = frame;
        serverTimeWallSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    if (milliseconds > slowest_ || slowestFrame_ == 0) {
        slowest_ = milliseconds;
        slowestFrame_ = frame;
    }
    if (milliseconds_.size() < 10'000'000) milliseconds_.push_back(static_cast<float>(milliseconds));
}

void FrameTimes::Fill(RunSummary& summary) {
    summary.slowestFrameMs = slowest_;
    summary.slowestFrame = slowestFrame_;
    summary.serverTimeFrame = serverTimeFrame_;
    summary.serverTimeWallSeconds = serverTimeWallSeconds_;
    if (milliseconds_.empty()) return;
    std::vector<float> sorted = milliseconds_;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    summary.medianFrameMs = *middle;
}

std::string FormatFrameStats(const RunSummary& s) {
    char line[240];
    char serverTime[80] = ", no server time";
    if (s.serverTimeFrame > 0)
        std::snprintf(serverTime, sizeof serverTime, ", server time at frame %lld (%.2f s)",
                      static_cast<long long>(s.serverTimeFrame), s.serverTimeWallSeconds);
    std::snprintf(line, sizeof line, "tapcast: slowest frame %.2f ms (frame %lld), median %.3f ms%s",
                  s.slowestFrameMs, static_cast<long long>(s.slowestFrame), s.medianFrameMs, serverTime);
    return line;
}

std::string FormatSummary(const RunSummary& s) {
    char line[160];
    std::snprintf(line, sizeof line, "tapcast: %lld frames, %.3f game seconds, %.3f wall seconds",
                  static_cast<long long>(s.frames), s.gameSeconds, s.wallSeconds);
    return line;
}

}  // namespace app
