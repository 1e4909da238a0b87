#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/GameBoot.h"
#include "app/RunGuard.h"
#include "engine/Application.h"
#include "data/PlayerData.h"
#include "data/ProgressDataWrapper.h"
#include "data/ResourcesDataWrapper.h"
#include "engine/Debug.h"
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

// Presses the screen centre in one frame and releases it in the next, K times a game second.
class Tapper {
  public:
    explicit Tapper(double tapsPerSecond) : perFrame_(tapsPerSecond / 60.0) {}
    void BeforeFrame() {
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

  private:
    double perFrame_ = 0.0;
    double owed_ = 0.0;
    bool down_ = false;
};

}  // namespace

std::string FormatStatus(int64_t frame) {
    const auto* resources = PlayerData::ResourcesWrapper();
    const auto* progress = PlayerData::ProgressWrapper();
    if (!PlayerData::IsInited() || resources == nullptr || progress == nullptr) return {};
    char line[200];
    std::snprintf(line, sizeof line, "status: soft %.0f, level %d, viewers %.0f, subscribers %.0f, frame %lld",
                  resources->SoftCurrency(), progress->Level(),
                  progress->GetAudienceCount(Data::AudienceType::Viewers),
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

RunSummary RunHeadless(const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (options.dataDir) engine::Application::SetPersistentDataPath(*options.dataDir);
    if (options.seed) engine::Random::Seed(*options.seed);
    // The game keeps working on an unusable store (in memory); saving then reports the failure.
    std::string prefsError;
    if (!engine::Preferences::OpenDefault(&prefsError)) {
        engine::Debug::LogError("The preference store couldn't be opened: " + prefsError);
    }

    ClearStopRequest();
    InstallStopSignals();

    // Nobody can answer a consent form in a headless run, and the stand-in service answers on the wall clock,
    // which a run far faster than real time would race. Headless, the service stays silent, so the SDK always
    // decides, after its wait, from the stored consent and its own rules, and every run starts the same way.
    platform::ConsentService::SetBehaviour(
        {platform::ConsentService::Reply::Never, platform::ConsentService::Reply::Never, 0});
    RunSummary summary;
    std::string bootError;
    if (!RegisterGameScenes(&bootError)) {
        summary.exitCode = 1;
        summary.error = bootError;
        engine::Preferences::Close();
        return summary;
    }
    engine::SceneManager::LoadScene(0);

    // Whole frames, so "--seconds 2" is exactly 120 frames.
    const int64_t frameLimit = options.seconds ? static_cast<int64_t>(std::llround(*options.seconds * 60.0))
                                               : (options.dumpUi ? 1 : -1);
    Tapper tapper(options.tapsPerSecond.value_or(0.0));
    while (!engine::Runtime::hasQuit() && !StopRequested() &&
           (frameLimit < 0 || summary.frames < frameLimit)) {
        // Game time runs as fast as the machine allows, but during start-up not past a request still on the
        // wire: the country and consent answers (or their time-outs) come after the real time they take, as
        // on a phone, instead of a short run ending before the game has started.
        if (!PlayerData::IsInited()) engine::WebRequest::WaitForNetwork(kFrame);
        tapper.BeforeFrame();
        engine::Runtime::Step(kFrame);
        ++summary.frames;
        if (!options.dumpUi && summary.frames % kFramesPerSecond == 0) PrintStatus(summary.frames);
        if (engine::SceneManager::GetActiveScene().name == kReportScene) {
            summary.exitCode = 3;
            const std::string& why = PlayerData::LoadFailure();
            summary.error = "the game could not start and opened its report scene: " +
                            (why.empty() ? std::string("no reason was given") : why);
            break;
        }
    }
    if (options.dumpUi) std::fputs(engine::ui::DumpUi().c_str(), stdout);
    engine::Runtime::Quit();
    engine::Preferences::Close();
    summary.gameSeconds = static_cast<double>(summary.frames) * kFrame;
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

std::string FormatSummary(const RunSummary& s) {
    char line[160];
    std::snprintf(line, sizeof line, "tapcast: %lld frames, %.3f game seconds, %.3f wall seconds",
                  static_cast<long long>(s.frames), s.gameSeconds, s.wallSeconds);
    return line;
}

}  // namespace app
