/*
 * Drives the main scene: Start initializes the controllers under its object and gives them a
 * second pass once all are set up, and Update then runs them each frame, with the metronome last.
 * Init also attaches the event handlers and starts the banner, save and launch routines;
 * RemoveHandlers takes the handlers off on destruction. The player data is saved at a fixed
 * interval and also on pause, loss of focus and quit.
 */
#include "core/MainController.h"

#include "core/BaseController.h"
#include "core/Metronome.h"
#include "data/older/DataWrapper.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/RemoteConfig.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "ui/widgets/UILocationElement.h"
#include "services/AdsBehaviour.h"
#include "services/Analitics.h"
#include "services/AnaliticsSettings.h"
#include "services/developer/CheatPopup.h"
#include "ui/UIController.h"

namespace {
constexpr const char* kMoneyBoxTimer = "moneybox";
constexpr double kSaveInterval = 5.0;
// Kept at file scope so that it outlives a scene: the controller of the next location finds it
// already set.
bool launchReported = false;
}  // namespace

void MainController::Start() {
    Init();
    PostInitControllers();
}

void MainController::Init() {
    // The tick's money-box restart is added first, so it runs before every scene controller's handler.
    if (!subscribed_) {
        UILocationElement::OnChangeLocationEvent.Add(this, &MainController::OnChangeLocationHandler);
        Metronome::TactPassedEvent.Add(this, &MainController::StartMoneyBoxTimer);
#if defined(TAPCAST_DEVELOPER_BUILD)
        CheatPopup::ReloadEvent.Add(this, &MainController::ReloadGame);
#endif
        if (auto* progressData = PlayerData::ProgressWrapper()) {
            // A lambda cannot be removed by object and method, so its token and the wrapper it was
            // added to are kept for RemoveHandlers.
            resetToken_ = progressData->OnResetedEvent.Add([this] { ReloadGameForNewPrestige(); });
            resetSource_ = progressData;
        }
        subscribed_ = true;
    }
    if (auto* progressData = PlayerData::ProgressWrapper()) currentLocation_ = progressData->Location();
    InitPreloader();
    if (useBanner) (void)StartRoutine(BannerRoutine());
    InitControllers();
    Data::DataWrapper::Instance().SetUpdateDataVersion(Data::UpdateDataType::update_0_45);
    if (metronome) metronome->Activate();
    AdsBehaviour::Init();
    CheckAnalytics();
    InitFirstSession();
    (void)StartRoutine(SaveRoutine());
    // The launch events go once per run of the game, not at every location change.
    if (!launchReported) {
        launchReported = true;
        (void)StartRoutine(LaunchRoutine());
    }
    if (!isAnalyticSettingsSubscribed) {
        AnaliticsSettings::EnsureInstance()->Subscribe();
        isAnalyticSettingsSubscribed = true;
    }
    if (auto* progressData = PlayerData::ProgressWrapper()) progressData->Prestige().Init();
    // Set last, so Update leaves the controllers alone until all of Init has run.
    isInited_ = true;
}

void MainController::InitControllers() {
    controllers_.clear();
    for (BaseController* controller : gameObject()->GetComponentsInChildren<BaseController>(false)) {
        controllers_.emplace_back(controller);
    }
    // A separate copy, because Update thins framed_ while PostInitControllers still needs the full
    // list.
    framed_ = controllers_;
    for (auto& controller : controllers_) {
        if (controller) controller->Init();
    }
}

// Runs after every controller's Init, so a PostInit can rely on what the others set up there.
void MainController::PostInitControllers() {
    for (auto& controller : controllers_) {
        if (controller) controller->PostInit();
    }
}

void MainController::Update() {
    if (!isInited_) return;
    bool idle = false;
    for (auto& controller : framed_) {
        if (BaseController* c = controller.get()) c->CustomeUpdate();
        // The reference is read again because the update just made may have destroyed the
        // controller. The question comes after the update, so a controller without frame work
        // still gets one call.
        if (BaseController* c = controller.get(); c != nullptr && !c->HasFrameWork()) idle = true;
    }
    // Erasing waits until the loop is over, since removing entries during it would invalidate the
    // iteration. Empty references stay in the list and are skipped.
    if (idle)
        std::erase_if(framed_, [](const engine::Ref<BaseController>& c) { return c && !c->HasFrameWork(); });
    if (metronome) metronome->CustomUpdate();
}

void MainController::CheckAnalytics() {
    if (isStarted) return;
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddSessionCount(1);
    Analitics::SessionStart();
    engine::Debug::LogWarning("Start session event");
    isStarted = true;
}

void MainController::InitFirstSession() {
    auto* progressData = PlayerData::ProgressWrapper();
    // Cleared after InitControllers, so the controllers' Init can still see that this is a first
    // session.
    if (progressData != nullptr && progressData->IsFirstSession()) progressData->IsFirstSession(false);
}

// Restarts the money-box timer on each tick, except while a scene change started by this object is
// under way.
void MainController::StartMoneyBoxTimer() {
    if (isSceneChanging) {
        // The scene that started the change keeps the timer still; a tick in the next scene means the
        // change is over, whatever the money box's own set-up did with the flag.
        if (changeStartedHere_) return;
        isSceneChanging = false;
    }
    MyTimer::RestartCustomeTimer(kMoneyBoxTimer);
}

void MainController::SaveGame() {
    // Guards all the save triggers, since a pause or loss of focus can come before the player data
    // is ready.
    if (!PlayerData::IsInited()) return;
    (void)PlayerData::Save();
}

engine::Routine MainController::SaveRoutine() {
    for (;;) {
        // Waiting first puts the first timed save five seconds after Init rather than in the
        // middle of start-up.
        co_await engine::WaitForSeconds(kSaveInterval);
        SaveGame();
    }
}

engine::Routine MainController::LaunchRoutine() {
    co_await engine::WaitForSeconds(2.0);
    Analitics::AppsFlyer();
}

// The remote value is both switch and threshold: 0 or less turns the banner off, and 5 asks for
// level 5, so level 4 gets none. Being offline, having made purchases or having ads removed also
// rules it out.
bool MainController::IsBannerWanted() const {
    const int showBanner = RemoteConfig::RemoteConfig::GetValue("show_banner");
    if (showBanner <= 0) return false;
    const auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr || progressData->Level() < showBanner) return false;
    const auto reach = engine::Reachability::internetReachability();
    if (reach == engine::Reachability::NetworkReachability::NotReachable) return false;
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) {
        if (settings->HadPurchases() || settings->NoAdsAll()) return false;
    }
    return true;
}

// Decides again every second, so a purchase, a lost connection or a new level takes effect without
// an event. The offset is applied on each pass, but the banner is requested only when none is
// active.
engine::Routine MainController::BannerRoutine() {
    co_await engine::NextFrame();
    for (;;) {
        if (UIController* ui = UIController::instance) {
            if (IsBannerWanted()) {
                ui->ShowBannerBottomOffset();
                if (!AdsBehaviour::IsBannerActive()) AdsBehaviour::ShowBanner();
            } else {
                ui->ResetBannerOffset();
                AdsBehaviour::HideBanner();
            }
        }
        co_await engine::WaitForSeconds(1.0);
    }
}

void MainController::RemoveHandlers() {
    if (!subscribed_) return;
    UILocationElement::OnChangeLocationEvent.Remove(this, &MainController::OnChangeLocationHandler);
    Metronome::TactPassedEvent.Remove(this, &MainController::StartMoneyBoxTimer);
#if defined(TAPCAST_DEVELOPER_BUILD)
    CheatPopup::ReloadEvent.Remove(this, &MainController::ReloadGame);
#endif
    // The wrapper is rebuilt when the save reloads; only the one still in use is touched.
    if (resetSource_ != nullptr && resetSource_ == PlayerData::ProgressWrapper()) {
        // Reached only when the address matches the current wrapper, so a pointer to a replaced
        // one is compared but never followed.
        resetSource_->OnResetedEvent.Remove(resetToken_);
    }
    resetSource_ = nullptr;
    subscribed_ = false;
}

void MainController::OnDestroy() {
    RemoveHandlers();
}

void MainController::OnApplicationPause(bool paused) {
    // The system may end a paused app without another call, so waiting for the timed save could
    // lose up to five seconds of play.
    if (paused) SaveGame();
}

void MainController::OnApplicationFocus(bool focused) {
    if (!focused) SaveGame();
}

void MainController::OnApplicationQuit() {
    SaveGame();
}
